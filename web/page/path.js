// 入户时间推算: the path month by month and the plan on it (their sentences, chart and
// table, all the module's), kept up to date as a view of the sheet (web/page/bind.js): near
// the screen after the frame that shows each action, elsewhere when the page is idle, so
// that typing is never slowed by it and the sentence is in the page's text whether or not
// the section was reached. F2 and the menu bring it into view. The plan's controls: a
// change and a month to add, each change's month to move it, a command to take it out, and
// the verdict's suggestions, one put in this month in one step; each heard once, by the
// plan's new sentence. Part of bind(core, form).

const pathParts = ['path', 'path-sentence', 'plan-sentence', 'path-chart', 'path-table', 'plan',
    'plan-items', 'plan-change', 'plan-month', 'plan-add', 'plan-item',
    'plan-suggest', 'plan-suggestion', 'plan-add-suggestion'].map((id) =>
    document.getElementById(id));
const [pathSection, pathSentence, planSentence, pathChart, pathTable, planBox, planItems,
    planChange, planMonth, planAdd, planItem, planSuggest, planSuggestion,
    planAddSuggestion] = pathParts;
let pathShown = '';
// A table's rows set to ROWS (arrays of texts), changing only the cells that differ.
function setRows(table, rows) {
    const body = table.tBodies[0];
    changes += Math.abs(body.rows.length - rows.length);
    while (body.rows.length > rows.length)
        body.lastChild.remove();
    rows.forEach((row, i) => {
        const line = body.rows[i] || body.insertRow();
        while (line.cells.length > row.length)
            line.lastChild.remove();
        row.forEach((cell, j) => {
            setText(line.cells[j] || line.insertCell(), cell);
        });
    });
    if (table.hidden !== (rows.length === 0))
        table.hidden = rows.length === 0;
}
function showPath() {
    fillPlanChoices();
    showSuggestions();
    const latest = text(core._pelmora_path(isPhone() ? 1 : 0));
    if (latest === pathShown)
        return; // an action that moves nothing on the path touches nothing here
    const [before, shown] = [pathShown && JSON.parse(pathShown), JSON.parse(latest)];
    pathShown = latest;
    if (shown.sentence !== before.sentence || shown.planSentence !== before.planSentence) {
        setText(pathSentence, shown.sentence);
        setText(planSentence, shown.planSentence);
        // The chart is heard by its sentences when it is reached, not as it changes.
        pathChart.setAttribute('aria-label',
            shown.planSentence ? shown.sentence + '\n' + shown.planSentence : shown.sentence);
    }
    if (shown.svg !== before.svg)
        pathChart.innerHTML = shown.svg;
    // A focus stop once it has a size: heard by its sentence, the chart's text alternative.
    pathChart.tabIndex = 0;
    showPlanItems(shown.items, before.items || []);
    if (String(shown.columns) !== String(before.columns)) {
        pathTable.tHead.rows[0].replaceChildren(...shown.columns.map((heading) => {
            const cell = document.createElement('th');
            cell.scope = 'col';
            cell.textContent = heading;
            return cell;
        }));
    }
    setRows(pathTable, shown.rows);
    if (root.style.transform)
        fit(); // the scaled form's room grows with the section
}
const pathView = view(pathSection, showPath);

// ---- The plan ----

// Its lists' items, once, from the module's second part: the months are this month's on.
function fillPlanChoices() {
    if (!planBox.hidden)
        return;
    const choices = json(core._pelmora_plan_choices());
    planChange.replaceChildren(...choices.changes.map((t) => new Option(t)));
    planMonth.replaceChildren(...choices.months.map((t) => new Option(t)));
    planBox.hidden = false;
}
// The plan's changes in the order added, each with its month: the list rebuilt only when a
// change comes or goes, so that a month being picked keeps its focus.
function showPlanItems(items, before) {
    const same = items.length === before.length &&
        items.every((item, i) => item.text === before[i].text);
    if (!same) {
        planItems.replaceChildren(...items.map((item, i) => {
            const line = planItem.content.firstElementChild.cloneNode(true);
            const [words, month, remove] = line.children;
            words.id = 'plan-item-' + i;
            words.textContent = item.text;
            month.setAttribute('aria-labelledby', words.id);
            month.append(...[...planMonth.options].map((o) => new Option(o.text)));
            month.addEventListener('change', () => planned(core._pelmora_plan_redate(i,
                month.selectedIndex)));
            remove.id = 'plan-remove-' + i;
            remove.setAttribute('aria-labelledby', remove.id + ' ' + words.id);
            remove.addEventListener('click', () => {
                planned(core._pelmora_plan_remove(i));
                // The focus stays in the plan: on the change that took its place, or on the
                // new change's list.
                (document.getElementById(remove.id) || planChange).focus();
            });
            return line;
        }));
        changes += items.length + before.length;
    }
    items.forEach((item, i) => {
        const month = planItems.children[i].children[1];
        if (month.selectedIndex !== item.month)
            month.selectedIndex = item.month;
    });
}
// The verdict's suggestions, to put one into the plan this month in one step: as many as
// the sheet has (none once it passes).
function showSuggestions() {
    const actions = json(core._pelmora_plan_suggestions());
    if (String(actions) === String([...planSuggestion.options].map((o) => o.text)))
        return;
    planSuggestion.replaceChildren(...actions.map((t) => new Option(t)));
    planSuggest.hidden = actions.length === 0;
    changes += actions.length;
}
// After an edit of the plan: the section shown anew at once (it is where the user is), then
// its new sentence, or why not, heard once.
function planned(pointer) {
    const result = json(pointer);
    pathView.stale = false;
    showPath();
    say(result.said);
}
planAdd.addEventListener('click', () => withRest(() =>
    planned(core._pelmora_plan_add(planChange.selectedIndex, planMonth.selectedIndex))));
planAddSuggestion.addEventListener('click', () => withRest(() =>
    planned(core._pelmora_plan_add_suggestion(planSuggestion.selectedIndex))));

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
