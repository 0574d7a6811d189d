// 入户时间推算: the path month by month (its sentence, chart and table, all the module's),
// kept up to date as a view of the sheet (web/page/bind.js): near the screen after the
// frame that shows each action, elsewhere when the page is idle, so that typing is never
// slowed by it and the sentence is in the page's text whether or not the section was
// reached. F2 and the menu bring it into view. Part of bind(core, form).

const pathParts = ['path', 'path-sentence', 'path-chart', 'path-table'].map((id) =>
    document.getElementById(id));
const [pathSection, pathSentence, pathChart, pathTable] = pathParts;
let pathShown = '';
// A table's rows set to ROWS (arrays of texts), changing only the cells that differ.
function setRows(table, rows) {
    const body = table.tBodies[0];
    changes += Math.abs(body.rows.length - rows.length);
    while (body.rows.length > rows.length)
        body.lastChild.remove();
    rows.forEach((row, i) => {
        const line = body.rows[i] || body.insertRow();
        row.forEach((cell, j) => {
            setText(line.cells[j] || line.insertCell(), cell);
        });
    });
    if (table.hidden !== (rows.length === 0))
        table.hidden = rows.length === 0;
}
function showPath() {
    const latest = text(core._pelmora_path(isPhone() ? 1 : 0));
    if (latest === pathShown)
        return; // an action that moves nothing on the path touches nothing here
    const [before, shown] = [pathShown && JSON.parse(pathShown), JSON.parse(latest)];
    pathShown = latest;
    if (shown.sentence !== before.sentence) {
        setText(pathSentence, shown.sentence);
        // The chart is heard by its sentence when it is reached, not as it changes.
        pathChart.setAttribute('aria-label', shown.sentence);
    }
    if (shown.svg !== before.svg)
        pathChart.innerHTML = shown.svg;
    // A focus stop once it has a size: heard by its sentence, the chart's text alternative.
    pathChart.tabIndex = 0;
    setRows(pathTable, shown.rows);
    if (root.style.transform)
        fit(); // the scaled form's room grows with the section
}
const pathView = view(pathSection, showPath);
// F2 and the menu's second command: the section in view, worked out now, its chart focused.
function openPath() {
    pathSection.scrollIntoView({block: 'start'});
    withRest(() => {
        pathView.stale = false;
        showPath();
        pathChart.focus({preventScroll: true});
    });
}
document.addEventListener('keydown', (event) => {
    if (event.key === 'F2' && !event.ctrlKey && !event.altKey && !event.metaKey) {
        event.preventDefault();
        openPath();
    }
});
