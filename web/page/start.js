// The browser view: binds to the form's elements, which the page holds from its build (one
// per control of the table the core exports, web/bindings.cpp, with its id the control's
// name), hands every event to the score sheet in the WebAssembly module and shows what
// comes back. Like the desktop views it computes nothing and writes no sentence of its
// own: rules, captions, rectangles and sentences all come from the module.
//
// One script, page.js, assembled by web/assemble.py from the files of web/page/: this one
// runs at the top level; the others, in the order the assembler lists them (bind, path,
// scheme, help, link, bound), are the body of bind(core, form), which the assembler writes
// around them, so that they share its names as one closure would, at no cost in bytes.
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
