#!/usr/bin/python3
"""Splits the http module in two, for a phone on a slow link: the part that binds the form and
runs the rules, fetched at the first paint, and the rest (explanations, the path, the
scheme's marks, the assessment), fetched once the form works.

    split.py LOADER MODULE PRIMARY REST LATER_EXPORT...

LOADER is the module's script as emscripten wrote it with SPLIT_MODULE (it names each
export's minified name), MODULE the whole module (emscripten's .orig). Everything reachable
from the exports not named LATER_EXPORT, and every function in the table, stays in PRIMARY:
binaryen's own pass of unused elements decides it, so a function the form needs is never
left behind, whatever the rules call. Until REST is instantiated (its imports: "primary",
PRIMARY's exports) a LATER_EXPORT must not be called: page.js waits for it.
"""
import os
import re
import subprocess
import sys
import tempfile

FEATURES = ["--enable-mutable-globals", "--enable-sign-ext"]


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def main():
    loader, module, primary, rest, *later = sys.argv[1:]
    if not later:
        raise SystemExit(__doc__)
    with open(loader, encoding="utf-8") as f:
        minified = dict(re.findall(
            r'Module\["_(\w+)"\]=function\(\)\{return\(\w+=Module\["\w+"\]=Module\["asm"\]\["(\w+)"\]\)',
            f.read()))
    missing = [name for name in later if name not in minified]
    if missing:
        raise SystemExit("split.py: the loader names no export %s" % ", ".join(missing))
    # A module without names: binaryen calls each function by its index, in every tool.
    text = run("wasm-dis", module).split("\n")
    dropped = ['(export "%s" ' % minified[name] for name in later]
    kept_text = [line for line in text if not line.strip().startswith(tuple(dropped))]
    if len(text) - len(kept_text) != len(later):
        raise SystemExit("split.py: the module's exports are not as its loader names them")
    with tempfile.TemporaryDirectory() as work:
        reduced, keep = os.path.join(work, "reduced.wasm"), os.path.join(work, "keep")
        with open(os.path.join(work, "reduced.wat"), "w", encoding="utf-8") as f:
            f.write("\n".join(kept_text))
        run("wasm-opt", os.path.join(work, "reduced.wat"), "--remove-unused-module-elements",
            "-g", *FEATURES, "-o", reduced)
        functions = re.findall(r"^ \(func \$(\d+)\b", run("wasm-dis", reduced), re.M)
        with open(keep, "w", encoding="utf-8") as f:
            f.write("\n".join(functions) + "\n")
        run("wasm-split", module, *FEATURES, "--keep-funcs", "@" + keep,
            "-o1", primary, "-o2", rest)


if __name__ == "__main__":
    main()
