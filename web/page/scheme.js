// 评分标准: the scheme's table, in the page from its build; its marks follow the sheet,
// and F3 and the menu bring it into view. Part of bind(core, form).

const scheme = document.getElementById('scheme');
const schemeTable = scheme && scheme.querySelector('table');
const schemeRows = scheme ? [...scheme.querySelectorAll('tbody tr')] : [];
function markScheme() {
    const marks = text(core._pelmora_scheme_marks()).split('\n');
    schemeRows.forEach((row, i) => {
        const mark = marks[i] || '';
        const cell = row.cells[row.cells.length - 1];
        if (cell.textContent !== mark) {
            setText(cell, mark);
            row.classList.toggle('marked', mark !== '');
        }
    });
}
// A view of the sheet (web/page/bind.js): a table's layout after the action's frame would
// otherwise slow every key.
const schemeView = scheme && view(scheme, markScheme);
// F3 and the menu bring the table into view, as the desktop's open its window, and focus
// it: heard by its caption and its size, as the desktop's table is.
function showScheme() {
    if (!scheme)
        return;
    scheme.scrollIntoView({block: 'start'});
    schemeTable.focus({preventScroll: true});
    if (schemeView.stale)
        bringUp(schemeView);
}
document.addEventListener('keydown', (event) => {
    if (event.key === 'F3') {
        event.preventDefault();
        showScheme();
    }
});
