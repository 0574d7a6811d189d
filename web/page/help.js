// F1, the copy and the menu: the explanation shown under a control, the page's dialogs
// (the QR code, the text to copy by hand), the assessment copied or shared, and the
// window's menu with its three commands. Part of bind(core, form).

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
const help = (c) =>
    explainOnceReady(c, () => text(core._pelmora_help(c.index, isPhone() ? 1 : 0)));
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
        explainOnceReady(c, () => isPhone() ? text(core._pelmora_tooltip(c.index, 1)) : ''));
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

// The window's menu, with its five commands; the text boxes keep theirs.
const menu = document.createElement('div');
menu.id = 'menu';
menu.setAttribute('role', 'menu');
menu.hidden = true;
const printReport = reportPrinter(core, withText, rest, () => restReady, form.stillLoading);
const menuItems = [form.copyAssessment, form.printReport, form.path.title,
    scheme.getAttribute('aria-label'), form.guide].map(
    (caption) => {
        const item = document.createElement('button');
        item.type = 'button';
        item.setAttribute('role', 'menuitem');
        item.textContent = caption;
        return item;
    });
const [item, printItem, pathItem, schemeItem, guideItem] = menuItems;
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
// The guide, a page of the site's own, beside the form: what was typed stays.
guideItem.addEventListener('click', () => {
    closeMenu();
    window.open(form.guidePage, '_blank', 'noopener');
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
