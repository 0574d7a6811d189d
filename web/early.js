// Runs inline as soon as the form is parsed, before the first paint and long before the
// module on a slow link. It makes the first paint show what the module will show, keeps
// what the user does until page.js binds (which replays it through its own paths), asks
// for the scripts, and shows the form layer's sentence with a retry when they cannot come.
// It writes no sentence and holds no rule. The assembler writes in the scripts' names, how
// long to wait for them, and the form layer's sentence for a command clicked too soon.
'use strict';
const early = {
    // Each edit, pick, check, click and kept key, in the user's order, until the module binds.
    log: [],
    bound: false,
    // Whether the user put the focus anywhere: then the module leaves it there.
    focused: false,
    // Whether a command was refused: its sentence, still in sight, goes at the bind.
    refused: false,
    // Over http(s), the module's second part, which page.js fetches once the form works; from
    // disk the module is whole.
    rest: location.protocol === 'file:' ? null : @HTTP_REST@,
    // How long the page waits for the module's files before it says they cannot come.
    wait: @WAIT@,
    // Called by page.js with its module, once per page whatever runs it again: true for the
    // first, which binds; the sentence of failure goes then.
    claim() {
        if (early.bound)
            return false;
        early.bound = true;
        clearTimeout(early.timer);
        const trouble = document.getElementById('trouble');
        // A focus on the retry, which goes now, is no place in the form.
        if (trouble.contains(document.activeElement))
            early.focused = false;
        trouble.hidden = true;
        // The commands that rewrite the form work from now on.
        for (const command of document.querySelectorAll('#form [aria-disabled="true"]'))
            command.removeAttribute('aria-disabled');
        if (early.refused)
            document.getElementById('explanation').hidden = true;
        early.release();
        return true;
    },
    // The log so far, to replay; nothing more is recorded after the bind.
    take() {
        const log = early.log;
        early.log = [];
        return log;
    },
};
{
    const html = document.documentElement;
    // Lists start with nothing picked (the sheet's own start), which a select shows only when
    // told, and the check box as the markup has it, whatever a reload restored; the layout
    // buttons say which layout applies, as fit() will. The page then shows the sheet's start.
    for (const list of document.querySelectorAll('#form select')) {
        if (!list.querySelector('[selected]'))
            list.selectedIndex = -1;
    }
    for (const box of document.querySelectorAll('#form input[type="checkbox"]'))
        box.checked = box.defaultChecked;
    // The media query itself, not the style it sets: reading a computed style here would lay
    // out the page's style inside this script, before the first paint.
    const phone = matchMedia(@PHONE_QUERY@).matches;
    document.getElementById('desktopLayout').setAttribute('aria-pressed', String(!phone));
    document.getElementById('phoneLayout').setAttribute('aria-pressed', String(phone));
    // On a phone the pictures loaded lazily (the QR code's) stand screens below the first, yet
    // a slow link's lazy loading asks for them at once, beside the module: they are asked for
    // once it binds, or cannot come. Their boxes keep their sizes meanwhile.
    const held = new Map(phone ? [...document.querySelectorAll('#form img[loading="lazy"]')]
        .map((picture) => [picture, picture.getAttribute('src')]) : []);
    for (const picture of held.keys())
        picture.removeAttribute('src');
    early.release = () => {
        for (const [picture, source] of held)
            picture.src = source;
        held.clear();
    };

    const note = (entry) => {
        if (!early.bound)
            early.log.push(entry);
    };
    const inForm = (target) => target instanceof Element && target.closest('#form') !== null;
    // Text: the box, its text after the edit and the edit's kind; an input method's commit
    // counts as typed, what it shows while composing does not count.
    document.addEventListener('input', (event) => {
        const box = event.target;
        if (inForm(box) && box.type === 'text' && !event.isComposing)
            note({kind: 'edit', id: box.id, value: box.value, type: event.inputType});
    }, true);
    document.addEventListener('compositionend', (event) => {
        const box = event.target;
        if (inForm(box) && box.type === 'text')
            note({kind: 'edit', id: box.id, value: box.value, type: 'insertText'});
    }, true);
    document.addEventListener('change', (event) => {
        const control = event.target;
        if (!inForm(control))
            return;
        if (control.tagName === 'SELECT')
            note({kind: 'pick', id: control.id, index: control.selectedIndex});
        else if (control.type === 'checkbox')
            note({kind: 'check', id: control.id, on: control.checked});
    }, true);
    // A command that rewrites the form (aria-disabled until the bind) is refused, and says
    // why at the button and in the live region: played at the bind, it would undo what the
    // user went on to see and leave as it stood, which was never logged.
    const explanation = document.getElementById('explanation');
    const announcer = document.getElementById('announcer');
    const refuse = (command) => {
        const at = command.getBoundingClientRect();
        explanation.textContent = @STILL_LOADING@;
        explanation.hidden = false;
        const left = Math.min(at.left, html.clientWidth - explanation.offsetWidth);
        explanation.style.left = Math.max(0, left) + 'px';
        explanation.style.top = at.bottom + 'px';
        announcer.replaceChildren(document.createTextNode(explanation.textContent));
        early.refused = true;
    };
    const hide = () => {
        if (!early.bound)
            explanation.hidden = true;
    };
    document.addEventListener('keydown', hide, true);
    document.addEventListener('mousedown', hide, true);
    // Buttons, pictures and links of the form, the layout buttons and the share.
    document.addEventListener('click', (event) => {
        const target = event.target instanceof Element &&
            event.target.closest('#form button, #form .clickable, #layouts button');
        if (!target || early.bound)
            return;
        if (target.getAttribute('aria-disabled') === 'true')
            refuse(target);
        else
            note({kind: 'click', id: target.id});
    }, true);
    // F1 and Ctrl+Shift+C, kept from the browser's own meanings for the module's.
    document.addEventListener('keydown', (event) => {
        const copy = event.ctrlKey && event.shiftKey && event.code === 'KeyC';
        if (early.bound || (event.key !== 'F1' && !copy))
            return;
        event.preventDefault();
        note(copy ? {kind: 'copy'} : {kind: 'help', id: document.activeElement.id});
    }, true);
    // The form's menu; the text boxes keep theirs.
    document.addEventListener('contextmenu', (event) => {
        const target = event.target;
        if (early.bound || !inForm(target) || (target.tagName === 'INPUT' && target.type === 'text'))
            return;
        event.preventDefault();
        note({kind: 'menu', id: target.id, x: event.clientX, y: event.clientY});
    }, true);
    document.addEventListener('focusin', () => {
        early.focused = true;
    }, true);

    // The scripts, in order (page.js runs on the module). Asked for again by the retry: the
    // module binds once, whichever copy comes first, however late.
    const trouble = document.getElementById('trouble');
    let attempt = 0;
    // The sentence of failure in sight and heard: for the module's files, and (page.js) for its
    // second part.
    early.notLoaded = () => {
        trouble.hidden = false;
        announcer.replaceChildren(document.createTextNode(document.getElementById('not-loaded')
            .textContent));
    };
    const fail = (which) => {
        if (early.bound || which !== attempt)
            return;
        attempt++; // what this attempt still brings is welcome, but fails no more
        early.release();
        early.notLoaded();
    };
    const load = () => {
        const which = ++attempt;
        // Over http(s) the module's .wasm is fetched beside its script, not after it, and
        // compiled as it comes.
        if (location.protocol !== 'file:') {
            const module = document.createElement('link');
            Object.assign(module, {rel: 'preload', href: @HTTP_WASM@, as: 'fetch', crossOrigin: 'anonymous'});
            document.head.append(module);
        }
        for (const src of [location.protocol === 'file:' ? @MODULE@ : @HTTP_MODULE@, 'page.js']) {
            const script = document.createElement('script');
            script.src = src;
            script.async = false;
            script.onerror = () => fail(which);
            document.body.append(script);
        }
        clearTimeout(early.timer);
        early.timer = setTimeout(() => fail(which), early.wait);
    };
    // Once the module binds, the retry is page.js's, for the module's second part.
    document.getElementById('retry').addEventListener('click', () => {
        if (!early.bound)
            load();
    });
    // The module's own failure (its .wasm refused, say), as page.js learns it.
    early.failed = () => fail(attempt);

    // The scripts are asked for once the form is painted (its first contentful paint, as the
    // browser reports it): before, they would share a slow link with the page and the first
    // screen's picture (asked for first, from the head), which the first screen needs more.
    // (Asked for right after the frame that shows the form, 20 ms sooner on a slow phone,
    // Lighthouse's simulated largest paint counted them in half its runs.) A tab opened in the
    // background asks for them when it is first shown; a browser that times no paint, at once;
    // and should the paint never be reported, three seconds on.
    let asked = false;
    const first = () => {
        if (!asked) {
            asked = true;
            load();
        }
    };
    if (PerformanceObserver.supportedEntryTypes.includes('paint')) {
        new PerformanceObserver((list, observer) => {
            if (list.getEntriesByName('first-contentful-paint').length) {
                observer.disconnect();
                first();
            }
        }).observe({type: 'paint', buffered: true});
    } else {
        first();
    }
    setTimeout(first, 3000);
}
