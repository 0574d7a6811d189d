// 评分标准: the scheme's table, in the page from its build; its marks follow the sheet,
// and F3 and the menu bring it into view. Part of bind(core, form).

const scheme = document.getElementById('scheme');
const schemeRows = scheme ? [...scheme.querySelectorAll('tbody tr')] : [];
// After the frame that shows the action: a table's layout would slow every key.
let marksQueued = false;
function queueMarks() {
    if (marksQueued)
        return;
    marksQueued = true;
    requestAnimationFrame(() => setTimeout(() => withRest(markScheme), 0));
}
function markScheme() {
    marksQueued = false;
    if (!scheme)
        return;
    const marks = text(core._pelmora_scheme_marks()).split('\n');
    schemeRows.forEach((row, i) => {
        const mark = marks[i] || '';
        const cell = row.cells[row.cells.length - 1];
        if (cell.textContent !== mark) {
            cell.textContent = mark;
            row.classList.toggle('marked', mark !== '');
        }
    });
}
// F3 and the menu bring the table into view, as the desktop's open its window.
function showScheme() {
    if (!scheme)
        return;
    scheme.scrollIntoView({block: 'start'});
    scheme.focus({preventScroll: true});
}
document.addEventListener('keydown', (event) => {
    if (event.key === 'F3') {
        event.preventDefault();
        showScheme();
    }
});
