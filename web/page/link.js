// A link to a situation: the inputs an address's fragment carries, applied by the module,
// and what the link could not bring, said. Part of bind(core, form).

// The inputs the address's fragment carries, applied by the module as the user's own
// actions in the tab order; null for an address without one. The fragment then leaves the
// address: it would go on claiming inputs the user goes on to change, bring them back
// over the user's own at a reload, and go with the address into a bookmark.
function openLink() {
    const opened = withText(location.href, (pointer) => json(core._pelmora_open_link(pointer)));
    if (!opened.carried)
        return null;
    try {
        history.replaceState(history.state, '', location.href.split('#')[0]);
    } catch {
        // A browser that refuses it keeps the fragment: the inputs are applied all the same.
    }
    return opened;
}
// What the link could not bring stays in sight under the first input until the next key
// or click; the result is heard once, after it.
function saidAfterLink(opened) {
    if (opened.note) {
        const at = boxes.get(form.firstFocus).getBoundingClientRect();
        explanation.textContent = opened.note;
        explanation.hidden = false;
        Object.assign(explanation.style, {left: px(Math.max(0, at.left)), top: px(at.bottom)});
    }
    say(text(core._pelmora_opened_message()));
}
// A link pasted into the address bar of the open page changes only its fragment: the
// page opens again from it.
window.addEventListener('hashchange', () => {
    if (location.hash)
        location.reload();
});
