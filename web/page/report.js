// The report on paper (web/print.css prints it): the section #report, filled from the module
// when the page is printed. Nothing here runs at load: help.js calls reportPrinter as it
// binds, and the section is written only when asked for (before the browser prints, and by
// the menu's 打印 command and Ctrl+P, which first wait for the module's second part as the
// copy does).
'use strict';

function reportPrinter(core, withText, rest, isReady, stillLoading) {
    let section = null;
    function place() {
        if (!section) {
            section = document.createElement('section');
            section.id = 'report';
            document.body.append(section);
        }
    }
    function fill() {
        place();
        const markup = withText(location.href, (pointer) => core.UTF8ToString(core._pelmora_report(pointer)));
        section.innerHTML = markup;
        // The policy allows no style attributes in markup: the columns' widths are set here.
        for (const col of section.querySelectorAll('col[data-mm]'))
            col.style.width = col.dataset.mm + 'mm';
    }
    // The browser's own print cannot wait: the module's second part is there by then, as a
    // rule; where it is not, the page printed says that the calculation is still loading.
    window.addEventListener('beforeprint', () => {
        if (isReady()) {
            fill();
            return;
        }
        place();
        const note = document.createElement('p');
        note.textContent = stillLoading;
        section.replaceChildren(note);
    });
    async function print() {
        try {
            await rest();
        } catch {
            return;
        }
        fill();
        window.print();
    }
    document.addEventListener('keydown', (event) => {
        if ((event.ctrlKey || event.metaKey) && !event.shiftKey && !event.altKey && event.code === 'KeyP') {
            event.preventDefault();
            print();
        }
    });
    return print;
}
