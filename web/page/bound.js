// Bound: what the user did before the module ran, replayed through the live events'
// paths, then the result shown and heard once. Runs last in the body of bind(core, form),
// once everything above is in place.

// What the user did before the module ran, each through the path of its live event, as
// if the module had been there: a typed insertion through the box's filter (a refused
// character is dropped, and the later edits of that box keep to the characters left),
// pasted, dropped or deleted text as it is, picks, the check box, clicks and the kept keys.
// True when the sheet may have changed.
function replay(log) {
    // For each box edited, its characters (UTF-16 codes) in order: each shown to the user
    // or not, kept by the filter or not. A typed character the filter refuses is shown,
    // not kept; what such a key replaced is kept, not shown, as a live box still holds it
    // (selected, so that the next edit there replaces it).
    const boxesSeen = new Map();
    const shownOf = (chars) => chars.filter((ch) => ch.shown).map((ch) => ch.code).join('');
    const keptOf = (chars) => chars.filter((ch) => ch.kept).map((ch) => ch.code).join('');
    let changed = false;
    for (const entry of log) {
        const c = form.controls.find((o) => o.name === entry.id);
        const element = document.getElementById(entry.id);
        if (entry.kind === 'edit' && c) {
            const chars = boxesSeen.get(c) ||
                element.defaultValue.split('').map((code) => ({code, shown: true, kept: true}));
            const before = shownOf(chars);
            const after = entry.value;
            let start = 0;
            while (start < before.length && start < after.length && before[start] === after[start])
                ++start;
            let end = 0;
            while (end < before.length - start && end < after.length - start &&
                   before[before.length - 1 - end] === after[after.length - 1 - end])
                ++end;
            const inserted = after.slice(start, after.length - end);
            // The stretch the edit replaced, hidden characters within it included.
            const shownAt = chars.flatMap((ch, i) => ch.shown ? [i] : []);
            const from = start === 0 ? 0 : shownAt[start - 1] + 1;
            const to = end === 0 ? chars.length : shownAt[before.length - end];
            const refused = entry.type === 'insertText' && !accepts(c, inserted);
            const replaced = refused ? chars.slice(from, to).map((ch) => ({...ch, shown: false}))
                : [];
            const now = [...chars.slice(0, from), ...replaced,
                ...inserted.split('').map((code) => ({code, shown: true, kept: !refused})),
                ...chars.slice(to)];
            boxesSeen.set(c, now);
            // A box the sheet has disabled by then takes nothing, as it would have.
            if (!json(core._pelmora_state()).enabled[c.field])
                continue;
            // Written as live keys write: only a change of the kept characters, so never
            // at a refused key; a paste or a drop is written whole whatever it held.
            const written = keptOf(now);
            if (written === keptOf(chars) && entry.type !== 'insertFromPaste' &&
                entry.type !== 'insertFromDrop')
                continue;
            edit(c, written);
            changed = true;
        } else if (entry.kind === 'pick' && c) {
            heard(core._pelmora_pick(c.index, entry.index));
            changed = true;
        } else if (entry.kind === 'check' && c) {
            heard(core._pelmora_check(c.index, entry.on ? 1 : 0));
            changed = true;
        } else if (entry.kind === 'click' && c && c.action) {
            clickOn(c);
            changed = true;
        } else if (entry.kind === 'click' && element) {
            element.click(); // the layout buttons, the share
        } else if (entry.kind === 'help' && c) {
            help(c);
        } else if (entry.kind === 'copy') {
            copyAssessment();
        } else if (entry.kind === 'menu' && element) {
            openMenu(element, entry.x, entry.y);
        }
    }
    return changed;
}

// Once, when the module binds: (1) the inputs a link carries, (2) what the user did before
// the module ran, in order, (3) the result shown, and heard once.
replaying = true;
// (1) The inputs a link carries.
const linked = openLink();
// (2)
const log = early.take();
const acted = replay(log);
replaying = false;
// (3) The sheet at its start (nothing done, no link) is what the page shows from its build
// (web/early.js): nothing to do then while the page is loading. After edits that wrote
// nothing (a refused key) the boxes still show what the user typed: shown as the sheet
// has them, with nothing said, since nothing changed.
if (linked || log.length)
    refresh();
if (linked)
    saidAfterLink(linked);
else if (acted)
    say(text(core._pelmora_result_message()));
// The scheme's marks and the path follow the sheet from now on: near the screen after this
// frame, elsewhere once the page is idle.
queueViews(false);
// The form's first stop has the focus, unless the user put it somewhere already.
if (!early.focused)
    elements.get(form.firstFocus).focus();
// Over http(s) a worker keeps the page's own files for a visit without a network (nothing
// typed: see web/serviceworker.js), once the page works: its fetch of every file would
// share a slow link with the module. Opened from disk there is none; where it fails to
// register or install, the page goes on from the network.
// The manifest too, with the icons the browser fetches for it.
if (location.protocol.startsWith('http')) {
    later(() => {
        const manifest = document.createElement('link');
        Object.assign(manifest, {rel: 'manifest', href: 'manifest.webmanifest'});
        document.head.append(manifest);
        if ('serviceWorker' in navigator)
            navigator.serviceWorker.register('serviceworker.js').catch(() => {});
    });
}
