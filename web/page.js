// The browser view: binds to the form's elements, which the page holds from its build (one
// per control of the table the core exports, web/bindings.cpp, with its id the control's
// name), hands every event to the score sheet in the WebAssembly module and shows what
// comes back. Like the desktop views it computes nothing and writes no sentence of its
// own: rules, captions, rectangles and sentences all come from the module.
'use strict';

// From disk the module is ready at once (compiled synchronously); over http(s) it comes as a
// promise, compiled while its .wasm downloads. This script runs again when the scripts are
// asked for again after a failure (the retry of web/early.js): the module binds once,
// whichever copy comes first.
if (typeof createPelmora === 'function') {
    // The bind in a task of its own, after the module's instantiation and the form's table
    // read from it: two short tasks rather than one long one. Until it claims, what the user
    // does is still logged.
    Promise.resolve(createPelmora()).then((core) => {
        const form = JSON.parse(core.UTF8ToString(core._pelmora_form()));
        setTimeout(() => {
            if (early.claim())
                bind(core, form);
        });
    }, () => early.failed());
}

function bind(core, form) {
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
    const slices = [];
    const whenIdle = window.requestIdleCallback || ((run) => setTimeout(run, 1));
    const nextSlice = () => whenIdle(() => {
        slices.shift()();
        if (slices.length)
            nextSlice();
    }, {timeout: 1000});
    function later(task) {
        slices.push(task);
        if (slices.length === 1)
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
                if (element.value !== value)
                    element.value = value;
                element.disabled = !state.enabled[c.field];
                break;
            case 'List':
                if (element.selectedIndex !== state.picked[c.field])
                    element.selectedIndex = state.picked[c.field];
                break;
            case 'CheckBox':
                element.checked = state.checked;
                break;
            default:
                if (element.textContent !== value)
                    element.textContent = value;
            }
        }
        queueMarks();
        withRest(explainVerdict);
        queuePath();
    }
    // A phone has no hover: there the verdict's explanation stands under the result's title.
    function explainVerdict() {
        const why = isPhone() ? text(core._pelmora_tooltip(verdict.index)) : '';
        if (verdictWhy.textContent !== why)
            verdictWhy.textContent = why;
    }

    // ---- 入户时间推算: the path month by month ----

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

    // One polite, atomic live region: a new text node each time, so that the same
    // sentence twice is heard twice. While what came before the module is replayed, nothing:
    // the result is heard once after it.
    let replaying = false;
    function say(message) {
        if (message && !replaying)
            announcer.replaceChildren(document.createTextNode(message));
    }

    function heard(pointer) {
        const message = text(pointer);
        refresh();
        say(message);
    }

    // ---- The scheme's table: its cells are in the page from its build; the marks follow
    // the sheet at each refresh (none when the page binds with nothing done), at once,
    // so that the table's height never changes as it comes into view ----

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
                const tip = text(core._pelmora_tooltip(c.index));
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

    // ---- F1, the copy, the menu ----

    // In the markup: web/early.js shows it too, before the module.
    const explanation = document.getElementById('explanation');
    const main = document.querySelector('main');
    let dismissals = 0; // keys and clicks that hide it
    const hideExplanation = () => {
        explanation.hidden = true;
        ++dismissals;
    };
    document.addEventListener('keydown', hideExplanation, true);
    document.addEventListener('mousedown', hideExplanation, true);
    document.addEventListener('keydown', (event) => {
        if (event.key !== 'F1')
            return;
        const c = form.controls.find((o) => elements.get(o.name) === document.activeElement);
        if (!c)
            return;
        event.preventDefault();
        help(c);
    });
    const help = (c) => explainOnceReady(c, () => text(core._pelmora_help(c.index)));
    // Not after a key or a click that would have hidden it, should the module's second part
    // come late.
    function explainOnceReady(c, compose) {
        const asked = dismissals;
        withRest(() => {
            const message = compose();
            if (message && dismissals === asked)
                explainAt(c, message);
        });
    }
    // Shown under the control as a tooltip is, inside the window, and heard.
    function explainAt(c, message) {
        const at = boxes.get(c.name).getBoundingClientRect();
        explanation.textContent = message;
        explanation.hidden = false;
        const left = Math.min(at.left, html.clientWidth - explanation.offsetWidth);
        Object.assign(explanation.style, {left: px(Math.max(0, left)), top: px(at.bottom)});
        say(message);
    }
    // A phone has no hover: there a tap on a score, 性别 or 出生日期 shows its explanation.
    for (const c of form.controls) {
        if (c.field < 0 || c.kind !== 'Label')
            continue;
        elements.get(c.name).addEventListener('click', () =>
            explainOnceReady(c, () => isPhone() ? text(core._pelmora_tooltip(c.index)) : ''));
    }

    function dialog(title) {
        const window = document.createElement('dialog');
        window.setAttribute('aria-label', title);
        const header = document.createElement('header');
        const close = document.createElement('button');
        close.type = 'button';
        close.textContent = form.close;
        close.addEventListener('click', () => window.close());
        header.append(title, close);
        window.append(header);
        // Not modal: the form stays usable, as beside the desktop's second window.
        window.addEventListener('keydown', (event) => {
            if (event.key === 'Escape') {
                event.preventDefault();
                window.close();
            }
        });
        document.body.append(window);
        return window;
    }

    let qrCode = null;
    function openQrCode() {
        if (!qrCode) {
            const q = form.qrCode;
            qrCode = dialog(q.title);
            const client = document.createElement('div');
            client.className = 'client';
            Object.assign(client.style, {width: px(q.client[2]), height: px(q.client[3])});
            const image = document.createElement('img');
            image.src = q.picture; // a file beside the page
            image.alt = q.title;
            const [left, top, width, height] = q.image;
            Object.assign(image.style, {left: px(left), top: px(top), width: px(width), height: px(height)});
            client.append(image);
            qrCode.append(client);
        }
        const [left, top] = json(core._pelmora_qr_rect(document.documentElement.clientWidth,
            document.documentElement.clientHeight));
        Object.assign(qrCode.style, {left: px(left), top: px(top)});
        qrCode.show();
        qrCode.querySelector('button').focus();
    }

    // Where the Clipboard API is refused (a page over plain http is no secure context),
    // the text is shown selected, for the user to copy.
    let copyWindow = null;
    // The assessment, ended with the link to the situation from the page at this address.
    const assessmentAt = (address) => withText(address, (pointer) => text(core._pelmora_assessment(pointer)));
    async function copyAssessment() {
        try {
            await rest();
        } catch {
            return;
        }
        const assessment = assessmentAt(location.href);
        try {
            await navigator.clipboard.writeText(assessment);
        } catch {
            if (!copyWindow) {
                copyWindow = dialog(form.copyAssessment);
                const area = document.createElement('textarea');
                area.setAttribute('aria-label', form.copyAssessment);
                copyWindow.append(area);
                copyWindow.style.left = copyWindow.style.top = '0';
            }
            const area = copyWindow.querySelector('textarea');
            area.readOnly = true;
            area.value = assessment;
            copyWindow.show();
            area.focus();
            area.select();
        }
    }
    // On a phone the assessment goes to the system's share sheet, where there is one.
    document.getElementById('share').addEventListener('click', async () => {
        if (!navigator.share)
            return copyAssessment();
        try {
            await rest();
            // The link goes as the sheet's url: the text is the assessment alone.
            const link = withText(location.href, (pointer) => text(core._pelmora_link(pointer)));
            await navigator.share(link ? {text: assessmentAt(''), url: link} : {text: assessmentAt('')});
        } catch (error) {
            if (error.name !== 'AbortError')
                copyAssessment();
        }
    });
    document.addEventListener('keydown', (event) => {
        if (event.ctrlKey && event.shiftKey && event.code === 'KeyC') {
            event.preventDefault();
            copyAssessment();
        }
    });

    // The window's menu, with its four commands; the text boxes keep theirs.
    const menu = document.createElement('div');
    menu.id = 'menu';
    menu.setAttribute('role', 'menu');
    menu.hidden = true;
    const printReport = reportPrinter(core, withText, rest, () => restReady, form.stillLoading);
    const menuItems = [form.copyAssessment, form.printReport, form.path.title,
        scheme.getAttribute('aria-label')].map(
        (caption) => {
            const item = document.createElement('button');
            item.type = 'button';
            item.setAttribute('role', 'menuitem');
            item.textContent = caption;
            return item;
        });
    const [item, printItem, pathItem, schemeItem] = menuItems;
    menu.append(...menuItems);
    main.append(menu);
    let before = null;
    const closeMenu = () => {
        if (menu.hidden)
            return;
        menu.hidden = true;
        if (before)
            before.focus();
    };
    item.addEventListener('click', () => {
        closeMenu();
        copyAssessment();
    });
    printItem.addEventListener('click', () => {
        closeMenu();
        printReport();
    });
    pathItem.addEventListener('click', () => {
        menu.hidden = true;
        openPath();
    });
    schemeItem.addEventListener('click', () => {
        menu.hidden = true;
        showScheme();
    });
    menu.addEventListener('keydown', (event) => {
        if (event.key === 'Escape')
            closeMenu();
        // Up and Down go from item to item, round.
        const at = menuItems.indexOf(document.activeElement);
        if ((event.key === 'ArrowDown' || event.key === 'ArrowUp') && at >= 0) {
            event.preventDefault();
            const step = event.key === 'ArrowDown' ? 1 : menuItems.length - 1;
            menuItems[(at + step) % menuItems.length].focus();
        }
    });
    document.addEventListener('mousedown', (event) => {
        if (!menu.contains(event.target))
            closeMenu();
    });
    root.addEventListener('contextmenu', (event) => {
        if (event.target instanceof HTMLInputElement && event.target.type === 'text')
            return;
        event.preventDefault();
        openMenu(event.target, event.clientX, event.clientY);
    });
    function openMenu(target, clientX, clientY) {
        before = document.activeElement;
        const at = target.getBoundingClientRect();
        const x = clientX || at.left;
        const y = clientY || at.bottom;
        Object.assign(menu.style, {left: px(x), top: px(y)});
        menu.hidden = false;
        item.focus();
    }

    // ---- A link to a situation ----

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

    // ---- Bound: what came before the module, then the result heard once ----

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
    // The form's first stop has the focus, unless the user put it somewhere already.
    if (!early.focused)
        elements.get(form.firstFocus).focus();
    // Over http(s) a worker keeps the page's own files for a visit without a network (nothing
    // typed: see web/serviceworker.js), once the page works: its fetch of every file would
    // share a slow link with the module. Opened from disk there is none; where it fails to
    // register or install, the page goes on from the network.
    if (location.protocol.startsWith('http') && 'serviceWorker' in navigator)
        later(() => navigator.serviceWorker.register('serviceworker.js').catch(() => {}));
}
