// 入户时间推算: the path month by month (its sentence, chart and table, all the module's),
// worked out near the screen or when asked for (F2, the menu). Part of bind(core, form).

// Worked out only once the section comes near the viewport, and then after the frame
// that shows each action, so that typing is never slowed by it. Its chart and table
// are the module's; the chart is heard by its sentence when it is reached, not as it
// changes.
const pathParts = ['path', 'path-sentence', 'path-chart', 'path-table'].map((id) =>
    document.getElementById(id));
const [pathSection, pathSentence, pathChart, pathTable] = pathParts;
let pathNear = false;
let pathQueued = false;
let pathShown = '';
function showPath() {
    pathQueued = false;
    const latest = text(core._pelmora_path(isPhone() ? 1 : 0));
    if (latest === pathShown)
        return; // an action that moves nothing on the path touches nothing here
    pathShown = latest;
    const shown = JSON.parse(latest);
    pathSentence.textContent = shown.sentence;
    pathChart.setAttribute('aria-label', shown.sentence);
    pathChart.innerHTML = shown.svg;
    pathTable.tBodies[0].replaceChildren(...shown.rows.map((row) => {
        const line = document.createElement('tr');
        for (const cell of row) {
            const td = document.createElement('td');
            td.textContent = cell;
            line.append(td);
        }
        return line;
    }));
    pathTable.hidden = shown.rows.length === 0;
    if (root.style.transform)
        fit(); // the scaled form's room grows with the section
}
function queuePath() {
    if (!pathNear || pathQueued || replaying)
        return;
    pathQueued = true;
    requestAnimationFrame(() => setTimeout(() => withRest(showPath), 0));
}
new IntersectionObserver((entries) => {
    if (!pathNear && entries.some((entry) => entry.isIntersecting)) {
        pathNear = true;
        queuePath();
    }
}, {rootMargin: '200px'}).observe(pathSection);
// F2 and the menu's second command: the section, worked out now, its chart focused.
function openPath() {
    pathNear = true;
    withRest(showPath);
    pathSection.scrollIntoView({block: 'start'});
    pathChart.focus({preventScroll: true});
}
document.addEventListener('keydown', (event) => {
    if (event.key === 'F2' && !event.ctrlKey && !event.altKey && !event.metaKey) {
        event.preventDefault();
        openPath();
    }
});
