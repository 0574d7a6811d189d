#!/usr/bin/python3
"""Checks the documents: README.md and every docs/*.md.

    check-docs.py [REPOSITORY]

- Every relative link and picture (Markdown's [..](..) and ![..](..), and HTML's src= and
  href=) names a file or folder that exists; a link's #fragment is not checked.
- Every command in an `sh` code block names what exists: a script or file of the repository
  it runs or hands to an interpreter, a CMake preset of the right kind (configure, build,
  test or package) after --preset, and ./dev.sh's subcommands. Paths under build/ are what a
  build makes, and are not looked for.
Prints each fault and exits 1 when there is any.
"""
import json
import os
import re
import shlex
import sys

LINK = re.compile(r"!?\[(?:[^\]\[]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HTML = re.compile(r"<(?:img|a)\b[^>]*?\b(?:src|href)=\"([^\"]+)\"")
# Programs whose next words are their own options and then the command they run.
WRAPPERS = {"sudo", "nice", "env", "time", "exec", "xvfb-run", "dbus-run-session"}
PRESET_KINDS = {"cmake": "configurePresets", "ctest": "testPresets", "cpack": "packagePresets"}


def blocks_and_text(text):
    """The document's fenced code blocks as (info, lines), and its text outside them, with
    inline code blanked out."""
    blocks, prose, block, info = [], [], None, ""
    for line in text.split("\n"):
        fence = re.match(r"^\s*```(\S*)", line)
        if fence and block is None:
            block, info = [], fence.group(1)
        elif fence:
            blocks.append((info, block))
            block = None
        elif block is not None:
            block.append(line)
        else:
            prose.append(re.sub(r"`[^`]*`", "", line))
    return blocks, "\n".join(prose)


def commands(lines):
    """The commands of a shell block: continuation lines joined, comments dropped, split at
    && || ; and |."""
    joined, pending = [], ""
    for line in lines:
        if line.rstrip().endswith("\\"):
            pending += line.rstrip()[:-1] + " "
            continue
        joined.append(pending + line)
        pending = ""
    for line in joined:
        try:
            words = shlex.split(line, comments=True)
        except ValueError as error:
            yield None, "cannot be read as a command (%s): %s" % (error, line.strip())
            continue
        command = []
        for word in words + [";"]:
            if word in ("&&", "||", ";", "|"):
                if command:
                    yield command, None
                command = []
            else:
                command.append(word)


def strip_wrappers(words):
    while words:
        if re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", words[0]):
            words = words[1:]
        elif words[0] in WRAPPERS:
            words = words[1:]
            while words and words[0].startswith("-"):
                # xvfb-run's -s takes a value
                words = words[2:] if words[0] in ("-s", "--server-args") else words[1:]
        else:
            break
    return words


def check_command(words, root, presets, dev_commands):
    faults = []
    words = strip_wrappers(words)
    if not words or words[0] == "cd":
        return faults
    program = words[0]
    built = os.path.normpath(program).startswith("build" + os.sep)
    if "/" in program and not program.startswith("/") and not built:
        if not os.path.isfile(os.path.join(root, program)):
            faults.append("no such script: %s" % program)
        elif os.path.normpath(program) == "dev.sh":
            if len(words) < 2 or words[1] not in dev_commands:
                faults.append("./dev.sh has no command %r" % (words[1:2] or [""])[0])
    for i, word in enumerate(words[1:], 1):
        if word == "--preset" and i + 1 < len(words):
            kind = PRESET_KINDS.get(os.path.basename(program))
            if kind == "configurePresets" and "--build" in words:
                kind = "buildPresets"
            name = words[i + 1]
            if kind and name not in presets.get(kind, ()):
                faults.append("no %s preset %r" % (kind[:-len("Presets")], name))
        # A script handed to an interpreter, or any other file of the repository named.
        elif re.match(r"^[\w.-]+(/[\w.@-]+)+$", word) and not word.startswith("build/") and \
                (os.path.splitext(word)[1] in (".py", ".sh", ".c", ".cpp", ".js", ".json") or
                 i == 1 and program.endswith("python3")):
            if not os.path.exists(os.path.join(root, word)):
                faults.append("no such file: %s" % word)
    return faults


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    with open(os.path.join(root, "CMakePresets.json"), encoding="utf-8") as f:
        data = json.load(f)
    presets = {kind: {p["name"] for p in data.get(kind, [])}
               for kind in ("configurePresets", "buildPresets", "testPresets", "packagePresets")}
    with open(os.path.join(root, "dev.sh"), encoding="utf-8") as f:
        dev_commands = set(re.findall(r"^([a-z]+)\)$", f.read(), re.M))
    documents = ["README.md"] + sorted(os.path.join("docs", name) for name in
                                       os.listdir(os.path.join(root, "docs"))
                                       if name.endswith(".md"))
    faults = []
    checked = {"links": 0, "commands": 0}
    for document in documents:
        path = os.path.join(root, document)
        with open(path, encoding="utf-8") as f:
            blocks, prose = blocks_and_text(f.read())
        for target in LINK.findall(prose) + HTML.findall(prose):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target) or target.startswith("#"):
                continue  # an address elsewhere, or a place in this document
            checked["links"] += 1
            target = target.split("#")[0]
            if not os.path.exists(os.path.join(os.path.dirname(path), target)):
                faults.append("%s: the link %s leads nowhere" % (document, target))
        for info, lines in blocks:
            if info not in ("sh", "bash", "shell"):
                continue
            for words, fault in commands(lines):
                checked["commands"] += 1
                for fault in [fault] if fault else check_command(words, root, presets,
                                                                 dev_commands):
                    faults.append("%s: %s" % (document, fault))
    for fault in faults:
        print("FAIL  " + fault)
    print("documents: %d files, %d relative links, %d commands checked; %d faults"
          % (len(documents), checked["links"], checked["commands"], len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
