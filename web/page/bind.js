// The bind and its events: the module's helpers, the controls found by id, the layout
// (desktop or phone), the slices run when the page is idle, the module's second part, the
// sheet's state shown and what is heard, each control's events to the sheet, and the tab
// order. Runs first in the body of bind(core, form) (see web/page/start.js).

const text = (pointer) => core.UTF8ToString(pointer);
const json = (pointer) => JSON.parse(core.UTF8ToString(pointer));
const withText = (value, call) => {
    const size = core.lengthBytesUTF8(value) + 1;
    const pointer = core._malloc(size);
    core.stringToUTF8(value, pointer, size);
    try {
        return call(pointer);
    } finally {
        core._free(pointer);
    }
};

const room = document.getElementById('room');
const root = document.getElementById('form');
const announcer = document.getElementById('announcer');
const verdictWhy = document.getElementById('verdict-why');
const takesFocus = new Set(['TextBox', 'List', 'Button', 'CheckBox']);
const px = (value) => value + 'px';
// An element's text set only when it differs, in its text node where it has one: a screen
// reader then hears one change of text, not a node removed and another added.
function setText(element, value) {
    const node = element.firstChild;
    if (node && node === element.lastChild && node.nodeType === Node.TEXT_NODE) {
        if (node.data !== value) {
            node.data = value;
            ++changes;
        }
    } else if (element.textContent !== value) {
        element.textContent = value;
        ++changes;
    }
}

const style = getComputedStyle(document.documentElement);

// ---- The controls, written into the page from the table when it was built ----

const elements = new Map(); // name -> the element whose id is the name
const boxes = new Map(); // name -> the element placed at the rectangle
form.controls.forEach((c, index) => {
    c.index = index;
    const element = document.getElementById(c.name);
    elements.set(c.name, element);
    boxes.set(c.name, c.kind === 'CheckBox' ? element.parentElement : element);
});

// ---- The layout: the form, or on a narrow screen or under a finger one column ----

const html = document.documentElement;
const layoutButtons = [document.getElementById('desktopLayout'),
    document.getElementById('phoneLayout')];
const isPhone = () => style.getPropertyValue('--bar-height') !== '';
// The whole form scales down to a narrower window, never reflowed or clipped.
const [, , formWidth, formHeight] = form.size;
function fit() {
    const scale = isPhone() ? 1 : Math.min(1, html.clientWidth / formWidth);
    root.style.transform = scale < 1 ? `scale(${scale})` : '';
    room.style.width = scale < 1 ? px(formWidth * scale) : '';
    // The form's box holds the sections under the form too.
    room.style.height = scale < 1 ? px(Math.max(formHeight, root.offsetHeight) * scale) : '';
    layoutButtons[0].setAttribute('aria-pressed', String(!isPhone()));
    layoutButtons[1].setAttribute('aria-pressed', String(isPhone()));
}
// A user's choice holds until the page is loaded again; nothing is stored.
layoutButtons.forEach((button, phone) => button.addEventListener('click', () => {
    html.classList.toggle('phone', phone === 1);
    html.classList.toggle('desktop', phone === 0);
    fit();
    refresh();
}));
fit();
window.addEventListener('resize', () => {
    fit();
    refresh();
});
// The result bar stays at the top of what is visible while a phone's keyboard is up.
const viewport = window.visualViewport;
if (viewport) {
    const follow = () => html.style.setProperty('--viewport-top', px(Math.max(0, viewport.offsetTop)));
    viewport.addEventListener('resize', follow);
    viewport.addEventListener('scroll', follow);
}

// ---- What the first screen does not need: after the bind, in slices ----

// Each task a slice of well under 50 ms on a slow phone, one per idle period of the page
// (or, where the browser keeps no idle time, a timer), at the latest a second on: no task
// long enough to hold up a tap follows the bind. A section further down computes its
// contents here, or when it first comes near the screen.
// A slice may ask for another: one idle callback is ever queued.
const slices = [];
const whenIdle = window.requestIdleCallback || ((run) => setTimeout(run, 1));
let sliceQueued = false;
function nextSlice() {
    sliceQueued = true;
    whenIdle(() => {
        sliceQueued = false;
        slices.shift()();
        if (slices.length && !sliceQueued)
            nextSlice();
    }, {timeout: 1000});
}
function later(task) {
    slices.push(task);
    if (!sliceQueued)
        nextSlice();
}

// ---- The module's second part: the explanations, the path, the scheme's marks, the
// assessment. Over http(s) it comes after the first (web/split.py), asked for as the form
// binds; what needs it runs once it is instantiated, in the order asked, each task once.
// From disk the module is whole. Should it not come (or not within the first part's wait),
// the sentence of failure and its retry stand at the top, as for the first part: what
// waits for it still shows what it showed (the scheme's marks, the path), which is no
// longer the user's. ----

let restReady = !early.rest;
let restAsked = null;
let restFailed = false;
const waiting = new Set();
const trouble = document.getElementById('trouble');
function rest(again = false) {
    if (restReady)
        return Promise.resolve();
    if (restFailed && !again)
        return Promise.reject(new Error('not loaded'));
    if (!restAsked) {
        restFailed = false;
        // Not there after the first part's wait: said, as an error is; it may still come.
        const late = setTimeout(early.notLoaded, early.wait);
        const imports = {primary: core.asm};
        const fetched = fetch(early.rest).then((response) => {
            if (!response.ok)
                throw new Error(response.statusText);
            return response;
        });
        restAsked = (WebAssembly.instantiateStreaming
            ? WebAssembly.instantiateStreaming(fetched, imports)
            : fetched.then((response) => response.arrayBuffer())
                .then((bytes) => WebAssembly.instantiate(bytes, imports)))
            .then(() => {
                clearTimeout(late);
                restReady = true;
                if (!trouble.hidden) {
                    if (trouble.contains(document.activeElement))
                        elements.get(form.firstFocus).focus();
                    trouble.hidden = true;
                }
                const tasks = [...waiting];
                waiting.clear();
                tasks.forEach((task) => task());
            }, (error) => {
                clearTimeout(late);
                restAsked = null;
                restFailed = true;
                early.notLoaded();
                throw error;
            });
    }
    return restAsked;
}
function withRest(task) {
    if (restReady)
        return task();
    waiting.add(task);
    rest().catch(() => {});
}
rest().catch(() => {}); // asked for now
document.getElementById('retry').addEventListener('click', () => rest(true).catch(() => {}));

// ---- The sheet's state, and what is heard ----

const fields = form.controls.filter((c) => c.field >= 0);
const verdict = form.controls.find((c) => c.kind === 'Button' && c.field >= 0);
function refresh() {
    if (replaying)
        return; // once, after the replay
    const state = json(core._pelmora_state());
    for (const c of fields) {
        const element = elements.get(c.name);
        const value = state.texts[c.field];
        switch (c.kind) {
        case 'TextBox':
            // Only a different text is set: setting it moves the caret to the end.
            if (element.value !== value) {
                element.value = value;
                ++changes;
            }
            element.disabled = !state.enabled[c.field];
            break;
        case 'List':
            if (element.selectedIndex !== state.picked[c.field]) {
                element.selectedIndex = state.picked[c.field];
                ++changes;
            }
            break;
        case 'CheckBox':
            element.checked = state.checked;
            break;
        default:
            setText(element, value);
        }
    }
    queueViews();
}
// A phone has no hover: there the verdict's explanation stands under the result's title, a
// view of the sheet (below), its suggestions dated as it is shown. A phone has no F2 or F3
// either: the sections it names (“入户时间推算”, “评分标准”) are links to them.
function explainVerdict() {
    const why = isPhone() ? text(core._pelmora_tooltip(verdict.index, 1)) : '';
    if (verdictWhy.textContent === why)
        return;
    ++changes;
    const sections = [[pathSection, form.path.title, openPath], [scheme,
        scheme && scheme.getAttribute('aria-label'), showScheme]].filter(([section]) => section);
    const names = sections.map(([, title]) => '“' + title + '”');
    verdictWhy.replaceChildren(...why.split(new RegExp('(' + names.join('|') + ')')).map((part) => {
        const at = names.indexOf(part);
        if (at < 0)
            return part;
        const link = document.createElement('a');
        link.href = '#' + sections[at][0].id;
        link.textContent = part;
        // Not the address's fragment: the page opens a fragment as a link to a situation.
        link.addEventListener('click', (event) => {
            event.preventDefault();
            sections[at][2]();
        });
        return link;
    }));
}

// ---- What an action changes beyond the form (the scheme's marks, the path), and what it
// says. A browser tells a screen reader of a page's changes frame by frame, and Orca drops
// what comes amid a flood of them (in Firefox: the sentence of 重置, amid the form's, the
// marks' and the path's rows' changes). So a view changes only what differs, after the
// frame that shows the action, and only near the screen; one out of sight follows when it
// comes near, or when the page is idle after the sentence. The sentence is said after the
// page's own changes, once a screen reader has had the time to take them in: a few
// milliseconds a change. ----

const views = [];
// A view of the sheet in ELEMENT, brought up to date by UPDATE (which needs the module's
// second part).
function view(element, update) {
    const v = {element, update, near: false, stale: true};
    views.push(v);
    new IntersectionObserver((entries) => {
        v.near = entries[entries.length - 1].isIntersecting;
        if (v.near && v.stale)
            queueViews(false);
    }, {rootMargin: '200px'}).observe(element);
    return v;
}
const bringUp = (v) => {
    v.stale = false;
    withRest(() => keepInPlace(v.element, v.update));
};
// Where the browser keeps no scroll anchor (WebKit), a view above the screen that changes
// its height would move what is in sight, under the user's finger: the page scrolls by as
// much.
const anchored = CSS.supports('overflow-anchor', 'auto');
function keepInPlace(element, update) {
    if (anchored)
        return update();
    const before = element.getBoundingClientRect().bottom;
    update();
    const after = element.getBoundingClientRect().bottom;
    if (before <= 0 && after !== before)
        window.scrollBy(0, after - before);
}
let viewsQueued = false;
let idleQueued = false;
view(verdictWhy, explainVerdict);
function queueViews(changed = true) {
    if (changed)
        views.forEach((v) => v.stale = true);
    if (viewsQueued || replaying)
        return;
    viewsQueued = true;
    requestAnimationFrame(() => setTimeout(() => {
        viewsQueued = false;
        views.filter((v) => v.near && v.stale).forEach(bringUp);
        settle();
    }, 0));
}

// One polite, atomic live region: a new text node each time, so that the same sentence
// twice is heard twice; the latest only, as each says the whole result. While what came
// before the module is replayed, nothing: the result is heard once after it.
let replaying = false;
let unsaid = null;
let settling = false;
let changes = 0; // since the last sentence: texts, values, rows the page changed
function say(message) {
    if (!message || replaying)
        return;
    unsaid = message;
    if (!viewsQueued)
        settle();
}
// After the frame that shows the page's changes and the time to hear them, the sentence;
// then, when the page is idle, the views out of sight.
function settle() {
    if (settling)
        return;
    settling = true;
    requestAnimationFrame(() => setTimeout(() => {
        settling = false;
        if (viewsQueued)
            return; // settled after those views
        changes = 0;
        if (unsaid)
            announcer.replaceChildren(document.createTextNode(unsaid));
        unsaid = null;
        if (idleQueued || !views.some((v) => v.stale))
            return;
        idleQueued = true;
        // With the module's second part still to come, once it has come and the page is
        // idle again: its arrival is no idle time. One view a slice: the path with a plan
        // and the scheme's marks together were one task long enough to hold up a tap.
        later(function idle() {
            if (!restReady)
                return withRest(() => later(idle));
            const next = views.find((v) => v.stale);
            if (next)
                bringUp(next);
            if (views.some((v) => v.stale))
                return later(idle);
            idleQueued = false;
        });
    }, Math.min(1000, 6 * changes)));
}

function heard(pointer) {
    const message = text(pointer);
    refresh();
    say(message);
}

// ---- Events to the sheet ----

const accepts = (c, typed) => {
    for (let i = 0; i < typed.length; ++i) {
        if (!core._pelmora_accepts(c.index, typed.charCodeAt(i)))
            return false;
    }
    return true;
};
const edit = (c, value) => withText(value, (pointer) => heard(core._pelmora_edit(c.index, pointer)));
function clickOn(c) {
    const effect = json(core._pelmora_click(c.index));
    refresh();
    say(effect.said);
    if (effect.address)
        window.open(effect.address, '_blank', 'noopener');
    if (effect.qrCode)
        withRest(openQrCode);
}

for (const c of form.controls) {
    const element = elements.get(c.name);
    if (c.kind === 'TextBox') {
        // Typed characters go through the box's filter; pasted or dropped text is
        // written whole, as on the desktop.
        element.addEventListener('beforeinput', (event) => {
            if (event.inputType === 'insertText' && event.data && !accepts(c, event.data))
                event.preventDefault();
        });
        element.addEventListener('input', (event) => {
            if (!event.isComposing)
                edit(c, element.value);
        });
        // An input method's commit is typed text: filtered whole. A refused one leaves
        // the box as it was, its selection too.
        let selection = null;
        element.addEventListener('compositionstart', () => {
            selection = [element.selectionStart, element.selectionEnd];
        });
        element.addEventListener('compositionend', (event) => {
            if (accepts(c, event.data || '')) {
                edit(c, element.value);
            } else {
                refresh();
                element.setSelectionRange(...selection);
            }
        });
    } else if (c.kind === 'List') {
        element.addEventListener('change', () =>
            heard(core._pelmora_pick(c.index, element.selectedIndex)));
    } else if (c.kind === 'CheckBox') {
        element.addEventListener('change', () =>
            heard(core._pelmora_check(c.index, element.checked ? 1 : 0)));
    } else if (c.action) {
        element.addEventListener('click', () => clickOn(c));
    }
    // The scores, 性别, 出生日期 and the verdict explain themselves on hover and focus.
    if (c.field >= 0 && (c.kind === 'Label' || c.kind === 'Button')) {
        const explain = () => {
            const tip = text(core._pelmora_tooltip(c.index, isPhone() ? 1 : 0));
            if (tip)
                element.title = tip;
            else
                element.removeAttribute('title');
        };
        element.addEventListener('mouseenter', () => withRest(explain));
        element.addEventListener('focus', () => withRest(explain));
    }
}

// ---- Focus: the form's tab order, first focus on its first stop ----

const chain = form.controls.filter((c) => takesFocus.has(c.kind)).sort((a, b) => a.tab - b.tab)
    .map((c) => elements.get(c.name));
document.addEventListener('keydown', (event) => {
    // A phone keyboard's "next" key (enterkeyhint) goes on as Tab does.
    const next = event.key === 'Enter' && isPhone() && event.target.type === 'text';
    if ((event.key !== 'Tab' && !next) || event.ctrlKey || event.altKey || event.metaKey)
        return;
    const at = chain.indexOf(document.activeElement);
    if (at < 0)
        return;
    event.preventDefault();
    const step = event.shiftKey && !next ? chain.length - 1 : 1;
    for (let i = (at + step) % chain.length; i !== at; i = (i + step) % chain.length) {
        if (!chain[i].disabled) {
            chain[i].focus();
            // As on the desktop, a box reached by Tab has its text selected.
            if (chain[i].type === 'text')
                chain[i].select();
            return;
        }
    }
});
