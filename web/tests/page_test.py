#!/usr/bin/python3
"""Drives the browser page in headless Chromium over the DevTools protocol, with real key
and mouse events, and checks what it shows against a native run of the same steps.

    /usr/bin/python3 web/tests/page_test.py SITE STEPS AXE [--measure N] [--screenshots DIR]
        [--phone-profile N [--beside OTHER_SITE[:OTHER_SITE...]]]

SITE is the built folder (build/web/site), STEPS the native helper web_steps (it plays
each step on a score sheet and prints what the page should show), AXE axe-core's
axe.min.js. The page is served from SITE by a server on 127.0.0.1 and opened from disk
too. --measure N loads the page N times and prints the medians of load to first key
handled and of key to the frame that shows the digit; --phone-profile N loads it N times
on a phone's slow link, first visits then second visits from the worker, and prints the
medians of the first contentful paint, of the bind (early.bound turning true) and of the
bind after the paint; --beside measures other builds of the site in turn with it, each
from a server of its own; --screenshots saves the page at desktop width and at 360 px. Exit status 0 when every check passed, 1 when one failed,
2 when the test could not run. Needs Debian's chromium and python3-websocket.
"""
import base64
import datetime
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import urllib.request

import websocket

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assemble import MODULE_WAIT_MS  # noqa: E402 (how long the page waits for its scripts)

TIMEOUT = 10.0  # seconds for anything the page should do

# ---------------------------------------------------------------------------------------
# The DevTools protocol


def end_browser(process, profile):
    """Ends a browser's process, killed if it will not go, and removes its profile."""
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
    shutil.rmtree(profile, ignore_errors=True)


class Browser:
    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="pelmora-chromium-")
        self.process = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--remote-debugging-port=0",
             "--user-data-dir=" + self.profile, "--no-first-run", "--disable-gpu",
             "--window-size=1024,768",
             # Outside hosts (the links the page opens) fail at once, whatever the
             # machine's resolver does: a tab still resolving one is not yet at its address.
             "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        for line in self.process.stderr:
            found = re.search(r"DevTools listening on (ws://\S+)", line)
            if found:
                break
        else:
            raise RuntimeError("chromium printed no DevTools address")
        threading.Thread(target=lambda: [None for _ in self.process.stderr], daemon=True).start()
        port = re.search(r":(\d+)/", found.group(1)).group(1)
        pages = json.load(urllib.request.urlopen("http://127.0.0.1:%s/json/list" % port))
        page = next(p for p in pages if p["type"] == "page")
        # No Origin header: Chromium refuses DevTools connections that name an origin it was
        # not told to allow (some of Debian's builds do, others not).
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=30,
                                                  suppress_origin=True)
        self.browser = websocket.create_connection(found.group(1), timeout=30,
                                                   suppress_origin=True)
        self.next_id = 0
        self.events = []

    def call(self, method, connection=None, **params):
        connection = connection or self.socket
        self.next_id += 1
        connection.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(connection.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def browser_call(self, method, **params):
        return self.call(method, self.browser, **params)

    def evaluate(self, expression, wait=False):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=wait)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, timeout=TIMEOUT):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.005)
        return None

    def close(self):
        end_browser(self.process, self.profile)


KEYS = {  # key: (code, Windows virtual key)
    "Tab": ("Tab", 9), "Enter": ("Enter", 13), "Escape": ("Escape", 27), " ": ("Space", 32),
    "ArrowDown": ("ArrowDown", 40), "ArrowUp": ("ArrowUp", 38), "F1": ("F1", 112),
    "Backspace": ("Backspace", 8), "End": ("End", 35),
}


def key(browser, name, modifiers=0):
    """One real key press: keydown (with its character, if it types one), keyup."""
    if name in KEYS:
        code, vk = KEYS[name]
    elif len(name) == 1 and name.isalnum():
        code = ("Digit" if name.isdigit() else "Key") + name.upper()
        vk = ord(name.upper())
    else:
        code, vk = "", 0
    typed = "\r" if name == "Enter" else name if (len(name) == 1 and not modifiers & 2) else ""
    shift = 8 if modifiers & 8 else 0
    browser.call("Input.dispatchKeyEvent", type="keyDown" if typed else "rawKeyDown", key=name,
                 code=code, windowsVirtualKeyCode=vk, text=typed, unmodifiedText=typed,
                 modifiers=modifiers | shift)
    browser.call("Input.dispatchKeyEvent", type="keyUp", key=name, code=code,
                 windowsVirtualKeyCode=vk, modifiers=modifiers)


def type_text(browser, text, interval):
    for character in text:
        key(browser, character)
        time.sleep(interval)


def click(browser, name):
    """A mouse's click at the element's centre, scrolled into sight first as a person does."""
    x, y = browser.evaluate(
        "(() => { const e = document.getElementById(%s); e.scrollIntoView({block: 'center'});"
        " const r = e.getBoundingClientRect();"
        " return [r.x + r.width / 2, r.y + r.height / 2]; })()" % json.dumps(name))
    for kind in ("mousePressed", "mouseReleased"):
        browser.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                     clickCount=1)


# ---------------------------------------------------------------------------------------
# What the page shows, and what it should


class Checks:
    def __init__(self):
        self.passed = self.failed = 0

    def check(self, what, expected, seen):
        if expected == seen:
            self.passed += 1
        else:
            self.failed += 1
            print("FAIL %s\n  expected %r\n  seen     %r" % (what, expected, seen))


class Server:
    """The folder served as a static host serves it, compressed (serve.py), in a process of
    its own (a server thread here would wait for this process's polling); hold() holds files
    back or fails them."""

    def __init__(self, folder):
        self.process = subprocess.Popen(
            [sys.executable, "-u", os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                "serve.py"), folder],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        found = re.search(r"port (\d+)", self.process.stdout.readline())
        if not found:
            raise RuntimeError("serve.py printed no port")
        self.port = int(found.group(1))

    def hold(self, files=(), seconds=3600, status=200):
        """Answers these files seconds after they are asked for, with status; () releases."""
        query = "?" + urllib.parse.urlencode(
            {"files": ",".join(files), "seconds": seconds, "status": status}) if files else ""
        urllib.request.urlopen("http://127.0.0.1:%d/.hold%s" % (self.port, query)).read()

    def close(self):
        self.process.terminate()
        self.process.wait(10)


SHOWN = """(() => {
    const form = %s;
    const out = {texts: {}, picked: {}, enabled: {}};
    for (const c of form.controls) {
        if (c.field < 0) continue;
        const e = document.getElementById(c.name);
        if (c.kind === 'TextBox') { out.texts[c.name] = e.value; out.enabled[c.name] = !e.disabled; }
        else if (c.kind === 'List') out.picked[c.name] = e.selectedIndex;
        else if (c.kind === 'CheckBox') out.checked = e.checked;
        else out.texts[c.name] = e.textContent;
    }
    out.said = document.getElementById('announcer').textContent;
    out.focus = document.activeElement.id;
    return out;
})()"""


def expected_view(form, state):
    out = {"texts": {}, "picked": {}, "enabled": {}, "checked": state["checked"]}
    for c in form["controls"]:
        if c["field"] < 0:
            continue
        f = c["field"]
        if c["kind"] == "TextBox":
            out["texts"][c["name"]] = state["texts"][f]
            out["enabled"][c["name"]] = state["enabled"][f]
        elif c["kind"] == "List":
            out["picked"][c["name"]] = state["picked"][f]
        elif c["kind"] != "CheckBox":
            out["texts"][c["name"]] = state["texts"][f]
    return out


def absolute_rects(form):
    """Each control's rectangle in pixels from the form's corner, through its containers."""
    by_name = {c["name"]: c for c in form["controls"]}
    rects = {}
    for c in form["controls"]:
        left, top, width, height = c["rect"]
        container = c["container"]
        while container:
            left += by_name[container]["rect"][0]
            top += by_name[container]["rect"][1]
            container = by_name[container]["container"]
        rects[c["name"]] = (left, top, width, height)
    return rects


def tap(browser, name):
    """A finger's tap at the element's centre, scrolled into view first as a phone does."""
    x, y = browser.evaluate(
        "(() => { const e = document.getElementById(%s); e.scrollIntoView({block: 'center'});"
        " const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2];"
        " })()" % json.dumps(name))
    browser.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
    browser.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
    browser.wait_for("document.activeElement.id === %s || !document.getElementById(%s).matches("
                     "'input, select, button')" % (json.dumps(name), json.dumps(name)), 1)


def commit_text(browser, text, interval):
    """What a phone keyboard commits, one key at a time: text input, no key events."""
    for character in text:
        browser.call("Input.insertText", text=character)
        time.sleep(interval)


# The scenario, one step a row: (what the user does, the control, the action, its argument,
# the time between keys). On the desktop the focus moves by Tab, a list's item by Down, a
# button or the check box by Space, and text is typed key by key; on the phone each control
# is tapped, a list's item picked as its picker does, and text committed as a phone keyboard
# commits it. Each mode plays its own events natively, to compare.
STEPS = [
    ("选择学历: the fourth item", "选择学历", "pick", 3, 0),
    ("养老月数: 36 at 120 ms a key", "养老月数", "type", "36", 0.12),
    ("养老月数: End, then Backspace", "养老月数", "backspace", 1, 0.03),
    ("统一月数: 24 at 30 ms a key", "统一月数", "type", "24", 0.03),
    ("统一（月）", "统一月", "press", None, 0),
    ("年龄: 3x5 at 30 ms a key (x refused)", "年龄", "type", "3x5", 0.03),
    ("年龄: End, then Ctrl+A and 41", "年龄", "select-all", "41", 0.03),
    ("生育状况: the first item", "生育状况", "pick", 0, 0),
    ("房产状况: the second item", "房产状况", "pick", 1, 0),
    ("居住时长 (enabled now): 400 at 120 ms a key", "居住时长", "type", "400", 0.12),
    ("ID: a number at 30 ms a key", "ID", "type", "000000199001010010", 0.03),
    ("身份证解读", "身份证解读", "press", None, 0),
    ("the check box", "公司申办", "press", None, 0),
]


def helper_lines(name, action, argument, picked, at_once):
    """A step's lines for web_steps. A list picked at once (a phone's picker, a popup)
    writes its item once; by Down keys, every item on the way."""
    if action == "pick":
        before = picked.get(name, -1)
        items = [argument] if at_once else range(before + 1, argument + 1)
        picked[name] = argument
        return ["pick\t%s\t%d" % (name, i) for i in items]
    if action in ("type", "select-all"):  # Ctrl+A selects what type replaces
        return ["type\t%s\t%s" % (name, argument)]
    if action == "backspace":
        return ["backspace\t%s\t%d" % (name, argument)]
    if name == "公司申办":
        return ["check\t%s\t1" % name]
    return ["click\t%s" % name]


def scenario(browser, phone):
    """[(what, run, the helper's lines, the focus after it)] for the desktop or the phone."""
    def focus(name):
        if phone:
            tap(browser, name)
            return
        for _ in range(30):
            if browser.evaluate("document.activeElement.id") == name:
                return
            key(browser, "Tab")

    def step(name, action, argument, interval):
        def run():
            if action == "pick" and phone:
                # The picker of a phone's list sets the item and fires change.
                tap(browser, name)
                browser.evaluate("(() => { const e = document.getElementById(%s);"
                                 " e.selectedIndex = %d;"
                                 " e.dispatchEvent(new Event('change', {bubbles: true})); })()"
                                 % (json.dumps(name), argument))
                return
            focus(name)
            if action in ("backspace", "select-all"):
                # The caret at the end, nothing selected, as after a click behind the text.
                if phone:
                    browser.evaluate("(e => e.setSelectionRange(e.value.length, e.value.length))"
                                     "(document.activeElement)")
                else:
                    key(browser, "End")
            if action == "backspace":
                for _ in range(argument):
                    key(browser, "Backspace")
                    time.sleep(interval)
            elif action == "select-all":
                key(browser, "a", 2)
                type_text(browser, argument, interval)
            elif action == "type":
                if phone:  # the box's text selected, as a long press does
                    browser.evaluate("document.activeElement.select()")
                    commit_text(browser, argument, interval)
                else:
                    type_text(browser, argument, interval)
            elif action == "pick":
                while browser.evaluate("document.activeElement.selectedIndex") < argument:
                    key(browser, "ArrowDown")
            elif action == "press" and not phone:
                key(browser, " ")
        return run

    out = []
    picked = {}
    for what, name, action, argument, interval in STEPS:
        lines = helper_lines(name, action, argument, picked, phone)
        out.append((what, step(name, action, argument, interval), lines, name))
    if not phone:
        out.append(("Shift+Tab back and forth",
                    lambda: (key(browser, "Tab", 8), key(browser, "Tab")), [], "公司申办"))
    return out


# The scheme's table as its plain text (present/schemetable.h): the title, the headers, and
# each row with the category its group's first cell spans and its mark, if any.
SCHEME_TEXT = """(() => {
    const s = document.getElementById('scheme');
    const out = [s.querySelector('h2').textContent,
        [...s.querySelectorAll('thead th')].map(e => e.textContent).join('\\t')];
    let category = '';
    for (const row of s.querySelectorAll('tbody tr')) {
        const cells = [...row.cells].map(c => c.textContent);
        if (cells.length === 4)
            category = cells.shift();
        out.push([category, ...cells.slice(0, 2), ...(cells[2] ? [cells[2]] : [])].join('\\t'));
    }
    return out.join('\\n') + '\\n';
})()"""


def check_scheme(browser, steps_program, played, checks, mode):
    """The table's text, and its marks as the sheet after the played steps gives them."""
    out = subprocess.run([steps_program], input="\n".join(played + ["scheme\t合计得分"]) + "\n",
                         capture_output=True, text=True, check=True).stdout.splitlines()
    expected = json.loads(out[-1])["said"]
    # The marks are set after the frame that shows the last action.
    deadline = time.monotonic() + 2
    seen = browser.evaluate(SCHEME_TEXT)
    while seen != expected and time.monotonic() < deadline:
        time.sleep(0.05)
        seen = browser.evaluate(SCHEME_TEXT)
    checks.check(mode + "the scheme's table and its marks", expected, seen)


def run_scenario(browser, form, steps_program, checks, phone=False):
    plan = scenario(browser, phone)
    mode = "phone: " if phone else ""
    lines = [line for _, _, step_lines, _ in plan for line in step_lines]
    helper = subprocess.run([steps_program], input="\n".join(lines) + "\n", capture_output=True,
                            text=True, check=True)
    results = [json.loads(line) for line in helper.stdout.splitlines()]
    shown = lambda: browser.evaluate(SHOWN % json.dumps(form))

    start = shown()
    checks.check(mode + "first focus", form["firstFocus"], start["focus"])
    checks.check(mode + "the start", expected_view(form, results[0]["state"]),
                 {k: start[k] for k in ("texts", "picked", "enabled", "checked")})
    at = 1
    said = ""
    for what, action, step_lines, focus in plan:
        action()
        at += len(step_lines)
        expected = expected_view(form, results[at - 1]["state"])
        for line in results[at - len(step_lines):at]:
            said = line["said"] or said
        # Everything is shown within the event's own task; the wait is for the key events.
        browser.wait_for("(%s).said === %s" % (SHOWN % json.dumps(form), json.dumps(said)), 2)
        seen = shown()
        checks.check(mode + what + ": fields", expected,
                     {k: seen[k] for k in ("texts", "picked", "enabled", "checked")})
        checks.check(mode + what + ": heard", said, seen["said"])
        checks.check(mode + what + ": focus", focus, seen["focus"])
    final = results[-1]["state"]["texts"]
    total, verdict = final[27], final[28]
    checks.check(mode + "the last sentence ends with the total and the verdict", True,
                 seen["said"].endswith("合计得分 %s，%s" % (total, verdict)))
    check_scheme(browser, steps_program, lines, checks, mode)
    return [line for _, _, step_lines, _ in plan for line in step_lines]




def check_path(browser, steps_program, played, checks, mode=""):
    """The section 入户时间推算 after the steps, reached: the sentence and the table that
    web_steps works out for the same steps today; the chart named by the sentence (heard when
    reached, in no live region), its step line and every shape inside its box."""
    helper = subprocess.run([steps_program], input="\n".join(played + ["path\t年龄"]) + "\n",
                            capture_output=True, text=True, check=True)
    expected = json.loads(helper.stdout.splitlines()[-1])["said"].split("\n")
    sentence, rows = expected[0], [line.split("\t") for line in expected[1:]]
    browser.evaluate("document.getElementById('path').scrollIntoView()")
    # Worked out after the frame of the last action: waited for, the sentence and the table.
    browser.wait_for("document.getElementById('path-sentence').textContent === %s &&"
                     " JSON.stringify([...document.querySelectorAll('#path-table tbody tr')]"
                     ".map((tr) => [...tr.cells].map((td) => td.textContent))) === %s"
                     % (json.dumps(sentence), json.dumps(json.dumps(rows, ensure_ascii=False,
                                                                     separators=(",", ":")))), 5)
    seen = browser.evaluate("""(() => {
        const chart = document.getElementById('path-chart');
        const svg = chart.querySelector('svg');
        const box = svg ? svg.getBoundingClientRect() : null;
        const outside = svg ? [...svg.querySelectorAll('line, polyline, circle, polygon, text')]
            .filter((e) => { const r = e.getBoundingClientRect();
                return r.left < box.left - 1 || r.right > box.right + 1 ||
                       r.top < box.top - 1 || r.bottom > box.bottom + 1; })
            .map((e) => e.tagName + ' ' + (e.textContent || '')) : ['no chart'];
        return {sentence: document.getElementById('path-sentence').textContent,
                label: chart.getAttribute('aria-label'),
                rows: [...document.querySelectorAll('#path-table tbody tr')]
                    .map((tr) => [...tr.cells].map((td) => td.textContent)),
                steps: svg ? svg.querySelectorAll('polyline').length : 0,
                outside,
                live: !!document.getElementById('path').closest('[aria-live]')};
    })()""")
    checks.check(mode + "入户时间推算: the sentence", sentence, seen["sentence"])
    checks.check(mode + "入户时间推算: the chart named by it", sentence, seen["label"])
    checks.check(mode + "入户时间推算: the table", rows, seen["rows"])
    checks.check(mode + "入户时间推算: a step line, every shape inside the chart", [1, []],
                 [seen["steps"], seen["outside"]])
    checks.check(mode + "入户时间推算: in no live region", False, seen["live"])


def said_now(browser, expected):
    """The live region's sentence, waited for: it is set after the page's own changes."""
    browser.wait_for("document.getElementById('announcer').textContent === %s"
                     % json.dumps(expected), 2)
    return browser.evaluate("document.getElementById('announcer').textContent")


# Every focus stop of the page in sight that has no size: nothing a person could see there.
SIZELESS_STOPS = """[...document.querySelectorAll('main *')].filter((e) => e.tabIndex >= 0 &&
    !e.disabled && e.getClientRects().length).filter((e) => {
        const r = e.getBoundingClientRect(); return !(r.width >= 1 && r.height >= 1); })
    .map((e) => e.id || e.tagName)"""


def check_jump_to_end(browser, steps_program, checks, url, mode=""):
    """Right after the bind no focus stop is without a size (the path's chart before its
    picture); after a jump to the end of the page, past 入户时间推算, the path's sentence is in
    the page's text (once the page is idle), as find-in-page and a screen reader look."""
    helper = subprocess.run([steps_program], input="path\t年龄\n", capture_output=True,
                            text=True, check=True)
    sentence = json.loads(helper.stdout.splitlines()[-1])["said"].split("\n")[0]
    browser.call("Runtime.enable")
    del browser.events[:]
    load(browser, url)
    checks.check(mode + "after the bind: no focus stop without a size", [],
                 browser.evaluate(SIZELESS_STOPS))
    browser.evaluate("window.scrollTo(0, document.documentElement.scrollHeight)")
    checks.check(mode + "a jump to the end: the path's sentence in the page's text", True,
                 bool(browser.wait_for("document.body.innerText.includes(%s)"
                                       % json.dumps(sentence), 3)))
    checks.check(mode + "with the path shown: no focus stop without a size", [],
                 browser.evaluate(SIZELESS_STOPS))
    time.sleep(2)  # the idle slices after the bind, each within a second
    browser.evaluate("0")
    checks.check(mode + "no uncaught exception as the page binds and goes idle", [],
                 [e["params"]["exceptionDetails"].get("exception", {}).get("description")
                  for e in browser.events if e["method"] == "Runtime.exceptionThrown"])


def run_more(browser, form, steps_program, checks, played):
    """Paste, an input method, F1, the copy, the menu, the QR code, the links, reset."""
    shown = lambda: browser.evaluate(SHOWN % json.dumps(form))

    def expect(lines):
        out = subprocess.run([steps_program], input="\n".join(played + lines) + "\n",
                             capture_output=True, text=True, check=True).stdout.splitlines()
        played.extend(lines)
        return json.loads(out[-1])

    def fields_now():
        seen = shown()
        return {k: seen[k] for k in ("texts", "picked", "enabled", "checked")}

    # A paste is written whole, filter or not: "12ab" into 医疗月数.
    browser.evaluate("navigator.clipboard.writeText('12ab')", wait=True)
    browser.evaluate("document.getElementById('医疗月数').focus();"
                     "document.getElementById('医疗月数').select()")
    key(browser, "v", 2)
    result = expect(["paste\t医疗月数\t12ab"])
    browser.wait_for("document.getElementById('医疗月数').value === '12ab'", 2)
    checks.check("paste into 医疗月数", expected_view(form, result["state"]), fields_now())

    # An input method's commit is typed text: a full-width digit is refused, "7" taken.
    browser.evaluate("document.getElementById('年龄').focus();"
                     "document.getElementById('年龄').select()")
    for commit in ("５", "7"):
        browser.call("Input.imeSetComposition", text=commit, selectionStart=1, selectionEnd=1)
        browser.call("Input.insertText", text=commit)
    result = expect(["type\t年龄\t７7".replace("７", "５")])
    browser.wait_for("document.getElementById('年龄').value === '7'", 2)
    checks.check("input method into 年龄", expected_view(form, result["state"]), fields_now())

    # F1: the explanation at the control and in the live region, gone at the next key.
    key(browser, "F1")
    help_text = expect(["help\t年龄"])["said"]
    checks.check("F1 shows", help_text, browser.evaluate(
        "(() => { const e = document.getElementById('explanation');"
        " return e.hidden ? null : e.textContent; })()"))
    checks.check("F1 is heard", help_text, said_now(browser, help_text))
    key(browser, "Escape")
    checks.check("F1's text goes at the next key", True,
                 browser.evaluate("document.getElementById('explanation').hidden"))

    # A tooltip is composed when the pointer comes to its control.
    x, y = browser.evaluate(
        "(() => { const r = document.getElementById('合计得分').getBoundingClientRect();"
        " return [r.x + 3, r.y + 3]; })()")
    browser.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
    checks.check("the tooltip of 合计得分", expect(["tooltip\t合计得分"])["said"],
                 browser.wait_for("document.getElementById('合计得分').title", 2))

    # Ctrl+Shift+C with the Clipboard API, then the menu's item where it is refused.
    assessment = expect(["copy\t年龄\t" + browser.evaluate("location.href")])["said"]
    key(browser, "C", 2 | 8)
    copied = browser.wait_for("navigator.clipboard.readText().then(t => t.startsWith("
                              "'Pelmora') && t)", 2)
    browser.wait_for("(async () => (await navigator.clipboard.readText()).includes('年龄：7'))()")
    checks.check("Ctrl+Shift+C copies the assessment", assessment,
                 browser.evaluate("navigator.clipboard.readText()", wait=True))
    del copied
    browser.browser_call("Browser.resetPermissions")
    browser.evaluate("Object.defineProperty(navigator, 'clipboard', {value: undefined})")
    x, y = browser.evaluate(
        "(() => { const r = document.getElementById('合计得分').getBoundingClientRect();"
        " return [r.x + 5, r.y + 5]; })()")
    for kind in ("mousePressed", "mouseReleased"):
        browser.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="right",
                     clickCount=1)
    checks.check("the menu's item", True, browser.wait_for(
        "!document.getElementById('menu').hidden && document.activeElement.textContent === %s"
        % json.dumps(form["copyAssessment"]), 2))
    key(browser, "Enter")
    checks.check("without the Clipboard API the assessment is shown selected", assessment,
                 browser.wait_for("document.activeElement.tagName === 'TEXTAREA' &&"
                                  " document.activeElement.selectionEnd ==="
                                  " document.activeElement.value.length &&"
                                  " document.activeElement.value", 2))
    key(browser, "Escape")

    # Picture1: the large QR code in a dialog that leaves the form usable; Escape closes it.
    click(browser, "Picture1")
    checks.check("Picture1 opens the QR code", True,
                 browser.wait_for("document.querySelector('dialog[open] img') !== null", 2))
    checks.check("the form stays usable beside it", False,
                 browser.evaluate("document.querySelector('dialog[open]').matches(':modal')"))
    key(browser, "Escape")
    checks.check("Escape closes it", True,
                 browser.wait_for("document.querySelector('dialog[open]') === null", 2))

    # The links: 在线咨询 opens the consultation page in a new tab, with no opener.
    checks.check("在线咨询 opens its page in a new tab, with no opener",
                 ("https://www.vastrel.example/consult/", False),
                 opened_tab(browser, lambda: click(browser, "在线咨询")))

    # Space on 重置.
    browser.evaluate("document.getElementById('重置').focus()")
    key(browser, " ")
    result = expect(["click\t重置"])
    browser.wait_for("document.getElementById('评分结果').textContent === %s"
                     % json.dumps(result["state"]["texts"][28]), 2)
    checks.check("Space on 重置", expected_view(form, result["state"]), fields_now())
    checks.check("重置 is heard", result["said"], said_now(browser, result["said"]))


def check_tab_order(browser, form, checks):
    """Tab from the first stop goes round the table's tab order, past a disabled box."""
    stops = [c["name"] for c in sorted(form["controls"], key=lambda c: c["tab"])
             if c["kind"] in ("TextBox", "List", "Button", "CheckBox")]
    disabled = browser.evaluate("[...document.querySelectorAll('#form :disabled')].map(e => e.id)")
    expected = [name for name in stops if name not in disabled]
    browser.evaluate("document.getElementById(%s).focus()" % json.dumps(form["firstFocus"]))
    seen = []
    for _ in expected:
        key(browser, "Tab")
        seen.append(browser.evaluate("document.activeElement.id"))
    checks.check("the tab order, with %s disabled" % ", ".join(disabled),
                 expected[1:] + expected[:1], seen)


def check_geometry(browser, form, checks, mode=""):
    rects = absolute_rects(form)
    seen = browser.evaluate("""(() => {
        const origin = document.getElementById('form').getBoundingClientRect();
        const out = {};
        for (const e of document.querySelectorAll('#form [id]')) {
            const box = e.type === 'checkbox' ? e.parentElement : e;
            const r = box.getBoundingClientRect();
            out[e.id] = [r.left - origin.left, r.top - origin.top, r.width, r.height];
        }
        return out;
    })()""")
    for name, expected in rects.items():
        got = seen.get(name)
        close = got is not None and all(abs(a - b) <= 1 for a, b in zip(expected, got))
        checks.check(mode + "rectangle of %s" % name, list(expected),
                     got if not close else list(expected))


def expected_accessibility(form):
    """Each control's accessible name and description as the Qt view gives them on Linux
    (window/mainwindow.cpp), from the table's columns; None where the browser's own rule
    applies. Lists differ: Qt on Linux names a list by its current item, a select is
    named by its caption and reads its item as its value."""
    described = {c["describes"]: c["text"] for c in form["controls"] if c["describes"]}
    caption = {c["names"]: c["text"] for c in form["controls"] if c["names"]}
    out = {}
    for c in form["controls"]:
        name = description = None
        if c["kind"] == "Picture":
            name = c["says"]
        elif c["field"] >= 0 and c["kind"] == "TextBox":
            name = c["name"]
        elif c["field"] >= 0 and c["kind"] == "List":
            name, description = caption[c["name"]], c["name"]
        elif c["field"] >= 0 and c["kind"] != "CheckBox":
            description = c["name"]
        elif c["kind"] in ("Button", "CheckBox", "Frame"):
            name = c["text"] or None
        if c["says"] and c["kind"] != "Picture":
            description = c["says"]
        if c["name"] in described:
            description = described[c["name"]]
        out[c["name"]] = (name, description)
    return out


def check_accessibility(browser, form, checks):
    tree = browser.call("Accessibility.getFullAXTree")["nodes"]
    by_dom = {n.get("backendDOMNodeId"): n for n in tree}
    document = browser.call("DOM.getDocument", depth=-1, pierce=False)["root"]
    ids = {}

    def walk(node):
        attributes = node.get("attributes", [])
        for i in range(0, len(attributes), 2):
            if attributes[i] == "id":
                ids[attributes[i + 1]] = node["backendNodeId"]
        for child in node.get("children", []):
            walk(child)
    walk(document)
    seen = {}
    for name, expected in expected_accessibility(form).items():
        node = by_dom.get(ids.get(name), {})
        value = lambda key: (node.get(key) or {}).get("value") or None
        got = (value("name"), value("description"))
        seen[name] = tuple(g if e is not None else None for e, g in zip(expected, got))
    checks.check("accessible names and descriptions", expected_accessibility(form), seen)


def audit(browser, form, axe, checks, allowed=True):
    """axe-core's audit; on the desktop the form's own red is let pass, on a phone nothing."""
    with open(axe, encoding="utf-8") as f:
        browser.evaluate(f.read())
    result = browser.evaluate("axe.run(document).then(r => r.violations.map(v => "
                              "({id: v.id, targets: v.nodes.map(n => n.target.join(' '))})))",
                              wait=True)
    red = {"#" + c["name"] for c in form["controls"] if c.get("colour") and allowed}
    other = []
    for violation in result:
        for target in violation["targets"]:
            # The form's own red on the window's grey is below 4.5:1 where it is not large.
            if violation["id"] == "color-contrast" and target in red:
                print("   allowed: color-contrast %s (the form's red)" % target)
                continue
            other.append("%s %s" % (violation["id"], target))
    checks.check("accessibility audit (axe-core)%s" % ("" if allowed else " on a phone"), [],
                 other)

# ---------------------------------------------------------------------------------------
# A phone: 360 x 740 CSS pixels, 3 device pixels to one, touch


def as_phone(browser, width=360, height=740):
    browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                 deviceScaleFactor=3, mobile=True)
    browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)


def opened_tab(browser, action, scheme="https:"):
    """The address of the page that action opens in a new tab, and whether it may reach
    its opener; the tab is closed again."""
    before = {t["targetId"] for t in browser.call("Target.getTargets")["targetInfos"]}
    browser.call("Target.setDiscoverTargets", discover=True)
    browser.events.clear()
    action()
    created, tabs = None, set()
    end = time.monotonic() + TIMEOUT
    while not created and time.monotonic() < end:
        browser.evaluate("1")
        for event in browser.events:
            info = event["params"].get("targetInfo", {})
            if event["method"] == "Target.targetCreated" and info.get("type") == "page":
                tabs.add(info["targetId"])
            if event["method"] in ("Target.targetCreated", "Target.targetInfoChanged") and \
                    info.get("type") == "page" and info.get("url", "").startswith(scheme):
                created = info
    browser.call("Target.setDiscoverTargets", discover=False)
    # Every tab it opened, even one not at its address in time: left in front, it would stop
    # the page's frames.
    for tab in (tabs | ({created["targetId"]} if created else set())) - before:
        browser.call("Target.closeTarget", targetId=tab)
    return created and (created["url"], bool(created.get("canAccessOpener")))


# (Links within a sentence, the verdict explanation's, are of its lines' height.)
TARGETS = """[...document.querySelectorAll(
    '#form input, #form select, #form button, #form a:not(#verdict-why a), #form .clickable, #layouts button, #layouts a')].filter(e => e.getClientRects().length).map(e => {
    const box = e.type === 'checkbox' ? e.parentElement : e;
    const r = box.getBoundingClientRect();
    return [e.id, Math.round(r.width * 10) / 10, Math.round(r.height * 10) / 10];
})"""

# Every element's own text, with its font size and the element's kind.
TEXTS = """[...document.querySelectorAll('main *')].filter(e => e.getClientRects().length &&
    [...e.childNodes].some(n => n.nodeType === 3 && n.textContent.trim())).map(e =>
    [e.id || e.tagName, e.tagName, parseFloat(getComputedStyle(e).fontSize)])"""

IN_SIGHT = """(() => {
    const v = window.visualViewport, seen = (e) => {
        const r = e.getBoundingClientRect();
        const x = r.left + r.width / 2, y = r.top + r.height / 2;
        return y >= 0 && y <= v.height && e.contains(document.elementFromPoint(x, y));
    };
    const box = document.activeElement;
    return [seen(document.getElementById('合计得分')), seen(document.getElementById('评分结果')),
            seen(box.type === 'checkbox' ? box.parentElement : box)];
})()"""


def check_phone(browser, form, steps_program, checks, played):
    def expect(lines):
        out = subprocess.run([steps_program], input="\n".join(played + lines) + "\n",
                             capture_output=True, text=True, check=True).stdout.splitlines()
        return json.loads(out[-1])

    small = [t for t in browser.evaluate(TARGETS) if t[1] < 44 or t[2] < 44]
    checks.check("phone: every target at least 44 x 44", [], small)
    texts = browser.evaluate(TEXTS)
    checks.check("phone: boxes and lists at 16 px or more", [],
                 [t for t in browser.evaluate("[...document.querySelectorAll('#form input[type=text],"
                                              " #form select')].map(e => [e.id,"
                                              " parseFloat(getComputedStyle(e).fontSize)])")
                  if t[1] < 16])
    checks.check("phone: other text at 14 px or more", [], [t for t in texts if t[2] < 14])
    keyboards = browser.evaluate(
        "[...document.querySelectorAll('#form input[type=text]')].map(e => [e.id, e.inputMode,"
        " e.getAttribute('autocomplete'), e.getAttribute('autocapitalize'), e.spellcheck,"
        " e.enterKeyHint])")
    checks.check("phone: each box's keyboard, no correction", sorted(
        [c["name"], c["keyboard"], "off", "off", False, "next"]
        for c in form["controls"] if c["kind"] == "TextBox"), sorted(keyboards))
    checks.check("phone: the seven digit boxes have the digits' keyboard", 7,
                 sum(k[1] == "numeric" for k in keyboards))

    # The keyboard up leaves 400 of the 740 pixels: the total and the verdict stay in sight
    # beside each box.
    hidden = []
    for c in form["controls"]:
        if c["kind"] != "TextBox" or not browser.evaluate(
                "!document.getElementById(%s).disabled" % json.dumps(c["name"])):
            continue
        tap(browser, c["name"])
        as_phone(browser, height=400)
        browser.evaluate("document.activeElement.scrollIntoView({block: 'nearest'})")
        time.sleep(0.05)
        seen = browser.evaluate(IN_SIGHT)
        if seen != [True, True, True]:
            hidden.append([c["name"]] + seen)
        as_phone(browser)
    checks.check("phone: with the keyboard up, the total, the verdict and the box in sight",
                 [], hidden)

    # No hover on a phone: the verdict's explanation stands in the result's frame.
    checks.check("phone: the verdict's explanation shown", expect(["tooltip\t评分结果\tphone"])["said"],
                 browser.evaluate("document.getElementById('verdict-why').textContent"))
    # It names the sections by links (a phone has no F2): a tap brings 入户时间推算.
    browser.evaluate("document.querySelector('#verdict-why a[href=\"#path\"]').id = 'to-path'")
    tap(browser, "to-path")
    checks.check("phone: the explanation's link brings 入户时间推算, its chart focused",
                 ["path-chart", True, ""], browser.wait_for(
                     "(() => { const r = document.getElementById('path').getBoundingClientRect();"
                     " return [document.activeElement.id, r.top > -1 && r.top < innerHeight / 2,"
                     " location.hash]; })()"))
    tap(browser, "学历得分")
    checks.check("phone: a tap on a score shows its explanation, inside the window",
                 [expect(["tooltip\t学历得分\tphone"])["said"], True], browser.evaluate(
                     "(() => { const e = document.getElementById('explanation');"
                     " const r = e.getBoundingClientRect();"
                     " return [e.hidden ? null : e.textContent, r.left >= 0 &&"
                     " r.right <= document.documentElement.clientWidth"
                     " && parseFloat(getComputedStyle(e).fontSize) >= 14]; })()"))
    checks.check("phone: a tap on the verdict opens the consultation page",
                 ("https://www.vastrel.example/consult/", False),
                 opened_tab(browser, lambda: tap(browser, "评分结果")))
    checks.check("phone: the telephone number is a tel: link named by its number",
                 ["tel:" + form["telephone"], form["telephone"]], browser.evaluate(
                     "[document.getElementById('Label25').getAttribute('href'),"
                     " document.getElementById('Label25').textContent]"))
    # The share sheet, where the browser has one.
    browser.evaluate("navigator.share = (data) => { window.__shared = data.text;"
                     " window.__sharedLink = data.url; return Promise.resolve(); }")
    tap(browser, "share")
    checks.check("phone: 复制评分明细 shares the assessment", expect(["copy\t年龄"])["said"],
                 browser.wait_for("window.__shared", 2))
    link = expect(["copy\t年龄\t" + browser.evaluate("location.href")])["said"].splitlines()[-1]
    checks.check("phone: the share sheet gets the link", link, browser.evaluate("window.__sharedLink"))
    return link
    tap(browser, "Picture1")
    checks.check("phone: a tap on Picture1 opens the QR code", True,
                 browser.wait_for("document.querySelector('dialog[open] img') !== null", 2))
    browser.evaluate("document.querySelector('dialog[open]').close()")
    # The layouts, switched by hand and back; nothing typed is lost.
    total = browser.evaluate("document.getElementById('合计得分').textContent")
    tap(browser, "desktopLayout")
    checks.check("phone: 电脑版 shows the form, scaled to the width, with what was typed",
                 [True, total], browser.evaluate(
                     "[getComputedStyle(document.getElementById('form')).display === 'flow-root',"
                     " document.getElementById('合计得分').textContent]"))
    tap(browser, "phoneLayout")
    checks.check("phone: 手机版 goes back", "grid",
                 browser.evaluate("getComputedStyle(document.getElementById('form')).display"))


def open_link(browser, form, steps_program, link):
    """The link opened in a fresh page: what it shows, what it says, what it shows as a note,
    the native run of the same opening, and the address after it."""
    browser.call("Page.navigate", url="about:blank")
    browser.wait_for("location.href === 'about:blank'")
    load(browser, link)
    native = json.loads(subprocess.run([steps_program], input="open\t年龄\t%s\n" % link,
                                       capture_output=True, text=True,
                                       check=True).stdout.splitlines()[-1])
    browser.wait_for("document.getElementById('announcer').textContent")
    seen = browser.evaluate(SHOWN % json.dumps(form))
    note = browser.evaluate("(() => { const e = document.getElementById('explanation');"
                            " return e.hidden ? '' : e.textContent; })()")
    return (expected_view(form, native["state"]), native["said"],
            {k: seen[k] for k in ("texts", "picked", "enabled", "checked")},
            [seen["said"], browser.evaluate("window.__said")], note,
            browser.evaluate("location.hash"))


# How many times the page has spoken since it was loaded.
COUNT_SAID = """document.addEventListener('DOMContentLoaded', () => {
    window.__said = 0;
    new MutationObserver((records) => { window.__said += records.length; }).observe(document.getElementById('announcer'),
                                                        {childList: true});
});"""


def check_links(browser, form, steps_program, checks, url, link, site):
    """A link made by the share path, opened in a fresh page as a phone and at desktop width;
    bad links; no link from disk."""
    # From disk there is no link: the share sheet gets the text alone.
    load(browser, "file://" + os.path.abspath(site) + "/index.html")
    browser.evaluate("navigator.share = (data) => { window.__shared = data;"
                     " return Promise.resolve(); }")
    browser.evaluate("document.getElementById('share').click()")
    expected = subprocess.run([steps_program], input="copy\t年龄\tfile:///x\n",
                              capture_output=True, text=True, check=True).stdout.splitlines()
    checks.check("from disk, the share sheet gets no link", [json.loads(expected[-1])["said"], False],
                 browser.wait_for("window.__shared && [window.__shared.text, 'url' in window.__shared]", 2))

    checks.check("the shared link carries the situation", True, "#v1&" in link)
    counting = browser.call("Page.addScriptToEvaluateOnNewDocument", source=COUNT_SAID)
    for mode in ("phone: ", ""):
        if not mode:
            browser.call("Emulation.clearDeviceMetricsOverride")
            browser.call("Emulation.setTouchEmulationEnabled", enabled=False)
        expected, said, fields, heard, note, fragment = open_link(browser, form, steps_program,
                                                                  link)
        checks.check(mode + "the link opens with the sender's inputs", expected, fields)
        checks.check(mode + "the link's result heard once", [[said, 1], ""], [heard, note])
        checks.check(mode + "the fragment leaves the address once applied", "", fragment)
    # A link pasted into the address bar of the open page changes only the fragment.
    browser.evaluate("location.hash = 'v1&age=30'")
    checks.check("a link into the open page's address opens it again", "30", browser.wait_for(
        "location.hash === '' && document.getElementById('年龄').value === '30' && '30'"))

    # One bad link of each kind; the rest applied, the count in sight and heard, then the
    # result. Markup in a box's text stays text.
    long_text = "1" * 65
    bad = [("an unknown key", "v1&edu=3&zz=1"), ("an item out of range", "v1&edu=7&age=30"),
           ("a text over 64 characters", "v1&age=" + long_text + "&edu=2"),
           ("a version not understood", "v9&age=30"),
           ("over 2,000 characters", "v1&age=30&pen=" + "1" * 2000),
           ("markup", "v1&age=%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E")]
    for what, fragment in bad:
        expected, said, fields, heard, note, _ = open_link(browser, form, steps_program,
                                                          url + "#" + fragment)
        checks.check("bad link, %s: what is applied" % what, expected, fields)
        checks.check("bad link, %s: the note shown, then heard with the result" % what,
                     [[said, 1], True], [heard, what == "markup" and note == "" or
                                    bool(note) and said.startswith(note + "，")])
    checks.check("a link's markup stays text", [0, "<img src=x onerror=alert(1)>"],
                 browser.evaluate("[document.querySelectorAll('img[src=x]').length,"
                                  " document.getElementById('年龄').value]"))
    browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=counting["identifier"])


# The section 入户时间推算 as shown: its sentences, the table's rows, the plan's changes with
# their months, and what was heard last.
PATH_SHOWN = """(() => [document.getElementById('path-sentence').textContent,
    document.getElementById('plan-sentence').textContent,
    [...document.querySelectorAll('#path-table tbody tr')].map((tr) =>
        [...tr.cells].map((td) => td.textContent).join('\\t')),
    [...document.querySelectorAll('#plan-items li')].map((li) =>
        [li.children[0].textContent, li.children[1].selectedIndex]),
    document.getElementById('announcer').textContent])()"""


def month_key(months):
    """The link's calendar month (YYYYMM) that many months after this one."""
    today = datetime.date.today()
    year, month = divmod(today.year * 12 + today.month - 1 + months, 12)
    return "%d%02d" % (year, month + 1)


PLAN_ITEMS = ("[...document.querySelectorAll('#plan-items li')].map((li) =>"
              " [li.children[0].textContent, li.children[1].selectedIndex])")


def path_natively(steps_program, lines, items):
    """What PATH_SHOWN should be after the helper's lines, with the plan's items as given
    (the helper prints the path's and the plan's sentences and rows, not the items)."""
    out = subprocess.run([steps_program], input="\n".join(lines + ["path\t年龄"]) + "\n",
                         capture_output=True, text=True, check=True).stdout.splitlines()
    shown = json.loads(out[-1])["said"].split("\n")
    plan = shown[1] if items else ""
    return [shown[0], plan, shown[2 if items else 1:], items, json.loads(out[-2])["said"]]


def path_seen(browser, expected):
    """PATH_SHOWN once it is as expected, or after 3 s."""
    shown = "JSON.stringify(%s)" % PATH_SHOWN
    browser.wait_for("%s === %s" % (shown, json.dumps(json.dumps(expected, ensure_ascii=False,
                                                                    separators=(",", ":")))), 3)
    return browser.evaluate(PATH_SHOWN)


def hostile_plan():
    """A link's fragment with plan items of every bad kind: a month gone by, one past the
    path's five years, a change repeated in its month, a malformed value, an item out of
    range; and two good ones (学历 in two months, 公司申办 in a year)."""
    return ("#v1&age=41&edu=2&pedu=%s.3&pedu=%s.3&pedu=%s.3&pinj=%s.1&ppen=abc"
            "&phome=%s.99&pfirm=%s.1" % (month_key(-1), month_key(2), month_key(2),
                                         month_key(61), month_key(3), month_key(12)))


def check_plan(browser, steps_program, checks, url):
    """The plan by keyboard on the desktop: a change added at a month, re-dated, taken out,
    each heard once by the plan's sentence; the link of a plan opened again; hostile plan
    items skipped and counted, as web_steps does the same."""
    def natively(lines, items):
        return path_natively(steps_program, lines, items)

    def seen(expected):
        return path_seen(browser, expected)

    browser.call("Page.navigate", url="about:blank")
    browser.wait_for("location.href === 'about:blank'")
    load(browser, url + "#v1&age=41&edu=2&pen=30&med=30")
    opened = ["open\t年龄\t" + url + "#v1&age=41&edu=2&pen=30&med=30"]
    browser.wait_for("document.getElementById('plan') && !document.getElementById('plan').hidden",
                     3)
    # 学历改为“全日制本科” (the fourth change) four months on: picked by keys, added by Space.
    browser.evaluate("document.getElementById('plan-change').focus()")
    for _ in range(3):
        key(browser, "ArrowDown")
    browser.evaluate("document.getElementById('plan-month').focus()")
    for _ in range(4):
        key(browser, "ArrowDown")
    browser.evaluate("document.getElementById('plan-add').focus()")
    key(browser, " ")
    change = browser.evaluate("document.getElementById('plan-change').selectedIndex")
    added = opened + ["planadd\t年龄\t%d\t4" % change]
    expected = natively(added, [[browser.evaluate(
        "document.getElementById('plan-change').selectedOptions[0].text"), 4]])
    checks.check("the plan: a change added by keys, shown and heard", expected, seen(expected))
    # Its month one later, by a key in its own list; heard again.
    browser.evaluate("document.querySelector('#plan-items select').focus()")
    key(browser, "ArrowDown")
    redated = added + ["planredate\t年龄\t0\t5"]
    expected = natively(redated, [[expected[3][0][0], 5]])
    checks.check("the plan: the change re-dated by a key, shown and heard", expected,
                 seen(expected))
    checks.check("the plan: every control named", [], browser.evaluate(
        "[...document.querySelectorAll('#plan select, #plan button')].filter((e) =>"
        " !e.hidden && !(e.labels && e.labels.length) && !e.getAttribute('aria-labelledby')"
        " && !e.textContent.trim()).map((e) => e.id || e.tagName)"))

    # The link carries the plan: opened in a fresh page, the same plan and path.
    browser.evaluate("navigator.share = (data) => { window.__shared = data;"
                     " return Promise.resolve(); }")
    browser.evaluate("document.getElementById('share').click()")
    link = browser.wait_for("window.__shared && window.__shared.url", 2) or ""
    checks.check("the plan's link carries it", True, "&pedu=%s.3" % month_key(5) in link)
    browser.call("Page.navigate", url="about:blank")
    browser.wait_for("location.href === 'about:blank'")
    load(browser, link)
    expected = natively(["open\t年龄\t" + link], [[expected[3][0][0], 5]])
    checks.check("the plan's link opened: the same plan and path", expected, seen(expected))

    # Hostile items: a month gone by, one past the horizon, a change repeated in its month,
    # malformed values; the good ones applied, the rest counted in the note.
    hostile = hostile_plan()
    browser.call("Page.navigate", url="about:blank")
    browser.wait_for("location.href === 'about:blank'")
    load(browser, url + hostile)
    lines = ["open\t年龄\t" + url + hostile]
    said = json.loads(subprocess.run([steps_program], input=lines[0] + "\n", capture_output=True,
                                     text=True, check=True).stdout.splitlines()[-1])["said"]
    browser.wait_for("document.querySelectorAll('#plan-items li').length", 3)
    items = browser.evaluate("[...document.querySelectorAll('#plan-items li')].map((li) =>"
                             " [li.children[0].textContent, li.children[1].selectedIndex])")
    expected = natively(lines, items)
    expected[4] = said
    checks.check("hostile plan items: the good ones applied, the rest counted", [expected, 2],
                 [seen(expected), len(items)])
    # Taken out, one by one by Space on its command: the last heard as the plan emptied.
    for index in (1, 0):
        browser.evaluate("document.getElementById('plan-remove-%d').focus()" % index)
        key(browser, " ")
        lines.append("planremove\t年龄\t%d" % index)
    expected = natively(lines, [])
    checks.check("the plan emptied by its commands, heard so", expected, seen(expected))
    # The first suggestion into the plan in one step, this month.
    browser.evaluate("document.getElementById('plan-add-suggestion').focus()")
    key(browser, " ")
    lines.append("plansuggest\t年龄\t0")
    browser.wait_for("document.querySelectorAll('#plan-items li').length", 3)
    items = browser.evaluate("[...document.querySelectorAll('#plan-items li')].map((li) =>"
                             " [li.children[0].textContent, li.children[1].selectedIndex])")
    expected = natively(lines, items)
    checks.check("a suggestion into the plan in one step, this month, heard",
                 [expected, True], [seen(expected), bool(items) and all(m == 0 for _, m in items)])


# Whatever shows text cut by its own box or by the screen's right edge (WIDTH).
CUT = """[...document.querySelectorAll('#form [id], #layouts [id]')]
    .filter(e => e.getClientRects().length && e.tagName !== 'SELECT' && e.tagName !== 'INPUT'
        && (e.scrollWidth > e.clientWidth + 1 || e.getBoundingClientRect().right > %d))
    .map(e => e.id)"""


def check_narrow_phone(browser, checks):
    """At 320 pixels: no sideways scrolling, and no text cut by its element's box."""
    as_phone(browser, width=320)
    time.sleep(0.1)
    checks.check("phone at 320 px: no sideways scrolling", [320, 320], browser.evaluate(
        "[document.documentElement.scrollWidth, document.documentElement.clientWidth]"))
    cut = browser.evaluate(CUT % 320)
    checks.check("phone at 320 px: nothing cut", [], cut)
    as_phone(browser)


# ---------------------------------------------------------------------------------------
# Faces and colours as every engine computes them


def check_faces(browser, form, checks, mode=""):
    """The faces the style sheet names reach the engine as meant: the form's own (宋体)
    and the bundled one, and no name left over from an escape the engine did not read."""
    names = browser.evaluate(
        "[document.body, document.getElementById('合计得分')].map(e =>"
        " getComputedStyle(e).fontFamily)")
    for where, value in zip(("the page", "合计得分"), names):
        faces = [n.strip().strip("\"'") for n in value.split(",")]
        odd = [n for n in faces if "\\" in n or re.fullmatch(r"(u[0-9a-fA-F]{4})+", n)]
        if "phone" in mode:
            # A phone draws in its own faces, named for the engines that know no system-ui,
            # and never fetches the bundled one.
            checks.check(mode + "the faces of %s: the phone's own, not the bundled one, "
                         "nothing odd" % where, [True, False, []],
                         ["PingFang SC" in faces, "Pelmora Song" in faces, odd])
        else:
            checks.check(mode + "the faces of %s: the form's and the bundled one, nothing odd"
                         % where, [True, True, []],
                         [form["fontFamily"] in faces, "Pelmora Song" in faces, odd])


# Each visible text's colour against the background it is drawn on (the nearest box with
# a colour of its own, else white), as the engine computes both; disabled boxes aside.
CONTRAST = """(() => {
    const rgb = (c) => (c.match(/[\\d.]+/g) || []).map(Number);
    const lum = ([r, g, b]) => [r, g, b].map(v => { v /= 255;
        return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; })
        .reduce((s, v, i) => s + v * [0.2126, 0.7152, 0.0722][i], 0);
    const out = [];
    for (const e of document.querySelectorAll('main *')) {
        if (!e.getClientRects().length || e.disabled || e.closest('[hidden], .unseen') ||
            ![...e.childNodes].some(n => n.nodeType === 3 && n.textContent.trim()) &&
            !(e.tagName === 'INPUT' && e.value) && e.tagName !== 'SELECT') continue;
        const s = getComputedStyle(e);
        let back = [255, 255, 255];
        for (let b = e; b; b = b.parentElement) {
            const c = rgb(getComputedStyle(b).backgroundColor);
            if (c.length === 3 || c[3] > 0) { back = c.slice(0, 3); break; }
        }
        const [a, b] = [lum(rgb(s.color)), lum(back)];
        const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
        const size = parseFloat(s.fontSize), bold = parseInt(s.fontWeight) >= 700;
        const large = size >= 24 || bold && size >= 18.66;
        if (ratio < (large ? 3 : 4.5))
            out.push([e.id || e.tagName, s.color, 'rgb(' + back.join(', ') + ')',
                      Math.round(ratio * 100) / 100]);
    }
    return out;
})()"""


def check_contrast(browser, form, checks, mode="", phone=False):
    """Every text at 4.5:1 (3:1 large) against what it is drawn on; on the desktop the form's
    own red on the window's grey is let pass, as in the audit."""
    red = {c["name"] for c in form["controls"] if c.get("colour")} if not phone else set()
    low = [t for t in browser.evaluate(CONTRAST) if t[0] not in red]
    checks.check(mode + "every text's contrast with what it is drawn on", [], low)


# ---------------------------------------------------------------------------------------
# A caption's ink inside its button's border


def png_pixels(data):
    """The rows of an 8-bit RGB or RGBA PNG, as lists of pixel tuples."""
    import struct
    import zlib
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour = header[:4]
    assert depth == 8 and colour in (2, 6), header
    size = 4 if colour == 6 else 3
    raw = zlib.decompress(b"".join(chunks))
    stride = width * size
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - size] if i >= size else 0
            up, corner = previous[i], previous[i - size] if i >= size else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc
                                      else corner)) & 255
        rows.append([tuple(line[i:i + size]) for i in range(0, stride, size)])
        previous = line
    return rows


def caption_ink(browser, name, scale):
    """The caption's ink, in CSS pixels from the button's corner: its drawing compared with
    the same button whose caption is transparent. None if nothing differs."""
    r = browser.evaluate("(() => { const r = document.getElementById(%s).getBoundingClientRect();"
                         " return [r.x + scrollX, r.y + scrollY, r.width, r.height]; })()"
                         % json.dumps(name))
    clip = {"x": r[0], "y": r[1], "width": r[2], "height": r[3], "scale": 1}
    shots = []
    for colour in ("", "transparent"):
        browser.evaluate("document.getElementById(%s).style.color = %s" % (json.dumps(name),
                                                                          json.dumps(colour)))
        shot = browser.call("Page.captureScreenshot", format="png", clip=clip)
        shots.append(png_pixels(base64.b64decode(shot["data"])))
    ink = [(x, y) for y, (a, b) in enumerate(zip(*shots)) for x, (p, q) in enumerate(zip(a, b))
           if p != q]
    if not ink:
        return None
    xs, ys = [x for x, _ in ink], [y for _, y in ink]
    return [min(xs) / scale, min(ys) / scale, (max(xs) + 1) / scale, (max(ys) + 1) / scale]


def check_captions(browser, checks, layout):
    """Every button's caption within its border, at 1, 2 and 3 device pixels to one."""
    names = browser.evaluate("[...document.querySelectorAll('main button[id]')]"
                             ".filter(e => e.getClientRects().length).map(e => e.id)")
    metrics = browser.call("Page.getLayoutMetrics")["cssLayoutViewport"]
    mobile = layout == "phone"
    cut = []
    for scale in (1, 2, 3):
        browser.call("Emulation.setDeviceMetricsOverride", width=metrics["clientWidth"],
                     height=metrics["clientHeight"], deviceScaleFactor=scale, mobile=mobile)
        time.sleep(0.1)
        for name in names:
            browser.evaluate("document.getElementById(%s).scrollIntoView({block: 'center'})"
                             % json.dumps(name))
            inside = browser.evaluate(
                "(() => { const e = document.getElementById(%s), s = getComputedStyle(e);"
                " const r = e.getBoundingClientRect();"
                " return [parseFloat(s.borderLeftWidth), parseFloat(s.borderTopWidth),"
                " r.width - parseFloat(s.borderRightWidth),"
                " r.height - parseFloat(s.borderBottomWidth)]; })()" % json.dumps(name))
            ink = caption_ink(browser, name, scale)
            if ink is None or ink[0] < inside[0] or ink[1] < inside[1] or \
                    ink[2] > inside[2] or ink[3] > inside[3]:
                cut.append("%s at %d: ink %s, inside %s" % (name, scale, ink, inside))
    checks.check("%s: every button's caption inside its border" % layout, [], cut)
    if mobile:
        as_phone(browser)
    else:
        browser.call("Emulation.clearDeviceMetricsOverride")



def navigate(browser, url):
    """Navigates and waits for the first paint only: for a page whose scripts are held (and
    hold its load event)."""
    browser.call("Page.navigate", url=url)
    return browser.wait_for("location.href === %s && document.readyState !== 'loading' &&"
                            " performance.getEntriesByName('first-contentful-paint').length"
                            % json.dumps(url))


# Every element with an id, where it is drawn.
ALL_RECTS = """Object.fromEntries([...document.querySelectorAll('[id]')].map(e => {
    const r = e.getBoundingClientRect();
    return [e.id, [r.left, r.top, r.width, r.height]];
}))"""
# The same, of the elements in sight.
RECTS_IN_SIGHT = """Object.fromEntries(Object.entries(%s).filter(([, r]) =>
    r[1] < innerHeight && r[1] + r[3] > 0))""" % ALL_RECTS

BUNDLED_FACE = """document.fonts.ready.then(() => [...document.fonts].filter(f =>
    f.family.replace(/"/g, '') === 'Pelmora Song').map(f => f.status).join())"""


# What the first paint shows of the sheet's start and the layout, as the module will.
FIRST_PAINT = """[[...document.querySelectorAll('#form select:not(#plan *)')].map(e => e.selectedIndex),
    ['desktopLayout', 'phoneLayout'].map(id => document.getElementById(id).ariaPressed)]"""


def check_painted_first(browser, form, url, server, checks):
    """Before a script, a picture or the font has arrived (scripts and pictures held back by
    the server, the font blocked), the form is there at its rectangles with its start texts
    and picks; on a phone, in the phone's own faces, and nothing moves when the pictures come
    and the module binds."""
    server.hold(SCRIPTS + [c["text"] for c in form["controls"] if c["kind"] == "Picture"])
    browser.call("Network.setBlockedURLs", urls=["*.woff2"])
    lists = [-1] * sum(c["kind"] == "List" for c in form["controls"])
    try:
        navigate(browser, url)
        checks.check("painted first: no script ran, 合计得分 shows its start text",
                     ["undefined", "0"], browser.evaluate(
                         "[typeof createPelmora, document.getElementById('合计得分').textContent]"))
        checks.check("painted first: nothing picked, the desktop's layout pressed",
                     [lists, ["true", "false"]], browser.evaluate(FIRST_PAINT))
        check_geometry(browser, form, checks, "painted first: ")
        as_phone(browser)
        navigate(browser, url)
        checks.check("phone: painted first: nothing picked, the phone's layout pressed",
                     [lists, ["false", "true"]], browser.evaluate(FIRST_PAINT))
        # What is in sight: the path's section below fills in when the page is idle.
        before = browser.evaluate(RECTS_IN_SIGHT)
        server.hold()
        browser.call("Network.setBlockedURLs", urls=[])
        navigate(browser, url)
        browser.wait_for(BOUND)
        checks.check("phone: the bundled face is never asked for", "unloaded",
                     browser.evaluate(BUNDLED_FACE, wait=True))
        after = browser.evaluate(ALL_RECTS)
        moved = {name: [rect, after.get(name)] for name, rect in before.items()
                 if after.get(name) is None or
                 any(abs(a - b) > 0.5 for a, b in zip(rect, after[name]))}
        checks.check("phone: nothing in sight moves when the pictures come and the module"
                     " binds", {}, moved)
    finally:
        server.hold()
        browser.call("Network.setBlockedURLs", urls=[])
        browser.call("Emulation.clearDeviceMetricsOverride")
        browser.call("Emulation.setTouchEmulationEnabled", enabled=False)


# The page's requests by file name, with when each started, and its first contentful paint.
ASKED = """[performance.getEntriesByName('first-contentful-paint')[0].startTime,
    performance.getEntriesByType('resource').map(e => [e.name.split('/').pop(), e.startTime])]"""


def check_asked_in_order(browser, url, checks):
    """Over http, before a worker: the banner is the first file the page asks for, and the
    module's files are asked for only once the form is painted (web/early.js), so that on a
    slow link they never share it with the page and the banner."""
    browser.events.clear()
    load(browser, url)
    sent = [e["params"] for e in browser.events if e["method"] == "Network.requestWillBeSent"]
    # This page's requests only, not what the page before it still asked for.
    page = next((p["loaderId"] for p in sent if p.get("type") == "Document"), None)
    asked = [p["request"]["url"].split("/")[-1] for p in sent
             if p.get("type") != "Document" and p.get("loaderId") == page]
    paint, timed = browser.evaluate(ASKED)
    checks.check("the banner asked for first; the module's files, each once, after the first"
                 " paint", [browser.evaluate(
                     "document.querySelector('link[rel=preload][as=image]').href")
                     .split("/")[-1], {name: [True] for name in SCRIPTS}],
                 [asked[0] if asked else None,
                  {name: [start >= paint for file, start in timed if file == name]
                   for name in SCRIPTS}])


# ---------------------------------------------------------------------------------------
# Before the module: what the user does is kept, and a module that cannot come says so

BOUND = "typeof early === 'object' && early.bound"
# What the page asks for over http beyond its markup: the module's script, the module, page.js.
SCRIPTS = ["pelmora-http.js", "pelmora-http.wasm", "page.js"]
TROUBLE = ("(() => { const t = document.getElementById('trouble'), r = t.getBoundingClientRect();"
           " return !t.hidden && r.top >= 0 && r.bottom <= innerHeight &&"
           " document.getElementById('announcer').textContent; })()")


def keys_to(browser, name, back=False):
    """Tab (or Shift+Tab) until the control has the focus, as the browser's own order goes."""
    for _ in range(40):
        if browser.evaluate("document.activeElement.id") == name:
            return
        key(browser, "Tab", 8 if back else 0)


def phone_pick(browser, name, index):
    tap(browser, name)
    browser.evaluate("(() => { const e = document.getElementById(%s); e.selectedIndex = %d;"
                     " e.dispatchEvent(new Event('change', {bubbles: true})); })()"
                     % (json.dumps(name), index))


def phone_text(browser, name, text):
    tap(browser, name)
    browser.evaluate("document.activeElement.select()")
    commit_text(browser, text, 0.03)


# Steps taken before the scripts arrive: (what the user does, the same steps for web_steps,
# where the focus ends). On the desktop by real keys only, the browser's own Tab: a refused
# character, a Backspace, and a unify command between typed months, refused (not kept).
EARLY = [
    (lambda b: (keys_to(b, "选择学历"), [key(b, "ArrowDown") for _ in range(3)]),
     ["pick\t选择学历\t0", "pick\t选择学历\t1", "pick\t选择学历\t2"]),
    (lambda b: (keys_to(b, "医疗月数"), type_text(b, "12", 0.03)), ["type\t医疗月数\t12"]),
    (lambda b: (keys_to(b, "统一月数"), type_text(b, "24", 0.03), keys_to(b, "统一月"),
                key(b, " ")), ["type\t统一月数\t24"]),
    (lambda b: (keys_to(b, "养老月数", back=True), type_text(b, "36", 0.03)),
     ["type\t养老月数\t36"]),
    (lambda b: (keys_to(b, "年龄"), type_text(b, "3x5", 0.03), key(b, "Backspace"),
                key(b, "6")), ["type\t年龄\t3x5", "backspace\t年龄\t1", "keys\t年龄\t6"]),
    (lambda b: (keys_to(b, "公司申办"), key(b, " ")), ["check\t公司申办\t1"]),
]
# On a phone: taps, the text a phone keyboard commits, a list's picker.
EARLY_PHONE = [
    (lambda b: phone_text(b, "年龄", "35"), ["type\t年龄\t35"]),
    (lambda b: phone_pick(b, "房产状况", 1), ["pick\t房产状况\t1"]),
    (lambda b: tap(b, "公司申办"), ["check\t公司申办\t1"]),
    (lambda b: phone_text(b, "养老月数", "120"), ["type\t养老月数\t120"]),
]


def expect_bound(browser, form, steps_program, lines, checks, what, focus):
    """Once the module is bound: the fields as the same steps leave them natively, the total
    and the verdict heard once, the focus where the user left it, the sentence of failure
    gone."""
    out = subprocess.run([steps_program], input="\n".join(lines + ["result\t年龄"]) + "\n",
                         capture_output=True, text=True, check=True).stdout.splitlines()
    result = json.loads(out[-1])
    checks.check(what + ": bound", True, bool(browser.wait_for(BOUND)))
    browser.wait_for("document.getElementById('announcer').textContent === %s"
                     % json.dumps(result["said"]), 2)
    seen = browser.evaluate(SHOWN % json.dumps(form))
    checks.check(what + ": fields", expected_view(form, result["state"]),
                 {k: seen[k] for k in ("texts", "picked", "enabled", "checked")})
    checks.check(what + ": heard once, the total and the verdict, the failure gone",
                 [result["said"], focus, True],
                 [seen["said"], seen["focus"],
                  browser.evaluate("document.getElementById('trouble').hidden")])


def check_early(browser, form, url, server, steps_program, checks, phone):
    mode = "phone: " if phone else ""
    server.hold(SCRIPTS)
    try:
        navigate(browser, url)
        lines = []
        for run, step_lines in EARLY_PHONE if phone else EARLY:
            run(browser)
            lines += step_lines
        checks.check(mode + "the steps were taken before the module", False,
                     browser.evaluate(BOUND))
        focus = browser.evaluate("document.activeElement.id")
    finally:
        server.hold()
    expect_bound(browser, form, steps_program, lines, checks, mode + "steps before the module",
                 focus)


def check_early_link(browser, form, url, server, steps_program, checks):
    """A page opened from a link, acted on before its module ran: the link first, then the
    user's own actions in their order, one message; the user's text wins in a box both set."""
    link = url + "#v1&edu=3&age=30&pen=12"
    browser.call("Page.navigate", url="about:blank")  # a fresh page, not a fragment's change
    browser.wait_for("location.href === 'about:blank'")
    server.hold(SCRIPTS)
    try:
        navigate(browser, link)
        keys_to(browser, "年龄")
        type_text(browser, "45", 0.03)
        keys_to(browser, "医疗月数", back=True)
        type_text(browser, "24", 0.03)
        focus = browser.evaluate("document.activeElement.id")
    finally:
        server.hold()
    expect_bound(browser, form, steps_program,
                 ["open\t年龄\t" + link, "type\t年龄\t45", "type\t医疗月数\t24"], checks,
                 "a link and steps before the module", focus)
    checks.check("a link and steps before the module: the fragment gone", "",
                 browser.evaluate("location.hash"))


REFUSED = """(() => { const e = document.getElementById('explanation'), r = e.getBoundingClientRect();
    return [document.getElementById(%s).getAttribute('aria-disabled'),
            !e.hidden && r.top >= 0 && r.bottom <= innerHeight && e.textContent,
            document.getElementById('announcer').textContent]; })()"""


# The middle of where the shown sentence covers the control, or null.
UNDER_SENTENCE = """(() => { const e = document.getElementById('explanation');
    const a = e.getBoundingClientRect(), b = document.getElementById(%s).getBoundingClientRect();
    const l = Math.max(a.left, b.left), r = Math.min(a.right, b.right);
    const t = Math.max(a.top, b.top), u = Math.min(a.bottom, b.bottom);
    return !e.hidden && l < r && t < u ? [(l + r) / 2, (t + u) / 2] : null; })()"""


PICTURE = """(() => { const p = document.getElementById('Picture1'), r = p.getBoundingClientRect();
    return [p.getAttribute('src'), Math.round(r.width), Math.round(r.height),
            p.complete && p.naturalWidth > 0]; })()"""


# The form's commands, which the printed report never shows.
FORM_COMMANDS = ("重置", "身份证解读", "统一（月）", "电脑版", "手机版")


def expected_print(url, link, steps_program):
    """What the report of the situation a link opens says, by the native helper: the link
    from the page at url, the total, the verdict and the path's sentence."""
    out = subprocess.run([steps_program], input="open\t年龄\t%s\ncopy\t年龄\t%s\npath\t年龄\n"
                         % (link, url), capture_output=True, text=True, check=True).stdout
    opened, copied, walked = [json.loads(line) for line in out.splitlines()[-3:]]
    total, verdict = opened["state"]["texts"][-2:]
    return {"link": copied["said"].splitlines()[-1], "total": total, "verdict": verdict,
            "sentence": walked["said"].splitlines()[0]}


def check_pdf(data, form, expected, checks, mode):
    """A printed report read back with poppler's pdfinfo and pdftotext, its QR code decoded
    by zbarimg from the page drawn by pdftoppm."""
    for tool in ("pdfinfo", "pdftotext", "pdftoppm", "zbarimg"):
        if not shutil.which(tool):
            checks.check(mode + "printing: %s is installed" % tool, True, False)
            return
    with tempfile.TemporaryDirectory() as folder:
        pdf = os.path.join(folder, "report.pdf")
        with open(pdf, "wb") as f:
            f.write(data)
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
        checks.check(mode + "printed: one A4 page", ["1", True],
                     [(re.findall(r"Pages:\s+(\d+)", info) or [""])[0], "(A4)" in info])
        text = subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], capture_output=True,
                              text=True).stdout
        flat = re.sub(r"\s+", "", text)
        wanted = ["合计得分", expected["total"] + "分", "评分结果：" + expected["verdict"],
                  expected["sentence"], "评分标准", expected["link"]]
        checks.check(mode + "printed: the total, the verdict, the path's sentence, 评分标准, the link",
                     wanted, [w for w in wanted if re.sub(r"\s+", "", w) in flat])
        commands = FORM_COMMANDS + (form["copyAssessment"], form["printReport"])
        checks.check(mode + "printed: none of the form's commands", [],
                     [c for c in commands if c in text])
        subprocess.run(["pdftoppm", "-r", "200", "-gray", "-png", pdf, os.path.join(folder, "page")],
                       check=True)
        decoded = subprocess.run(["zbarimg", "--quiet", "--raw", os.path.join(folder, "page-1.png")],
                                 capture_output=True, text=True).stdout
        checks.check(mode + "printed: the QR code decodes to the link", expected["link"] + "\n",
                     decoded)


def check_printed(browser, form, url, server, steps_program, checks, mode=""):
    """The browser's own print of a situation opened by its link (Page.printToPDF, which
    fires beforeprint as a print does): the report alone, on one A4 page (check_pdf). Then
    Ctrl+P before the module's second part has come: the report waits for it."""
    link = url + "#v1&edu=3&age=30&pen=12"
    expected = expected_print(url, link, steps_program)
    total, sentence = expected["total"], expected["sentence"]
    browser.call("Page.navigate", url="about:blank")  # a fresh page, not a fragment's change
    browser.wait_for("location.href === 'about:blank'")
    browser.call("Page.navigate", url=link)
    browser.wait_for(BOUND)
    browser.wait_for("document.getElementById('合计得分').textContent === %s" % json.dumps(total))
    # The second part has come: the scheme's marks are the situation's.
    browser.wait_for("%s.includes('合计 ' + %s + ' 分')" % (MARKS, json.dumps(total)))
    data = base64.b64decode(browser.call("Page.printToPDF", preferCSSPageSize=True)["data"])
    check_pdf(data, form, expected, checks, mode)

    # Ctrl+P with the second part held: nothing printed until it comes, then the report.
    browser.call("Page.navigate", url="about:blank")
    browser.wait_for("location.href === 'about:blank'")
    browser.call("Network.setBypassServiceWorker", bypass=True)
    browser.call("Network.setCacheDisabled", cacheDisabled=True)
    server.hold(["pelmora-http.rest.wasm"])
    try:
        browser.call("Page.navigate", url=link)
        browser.wait_for(BOUND)
        browser.evaluate("window.print = () => { window.__printed = document.getElementById('report')"
                         " && document.getElementById('report').textContent; }")
        key(browser, "p", 2)
        time.sleep(0.3)
        held = browser.evaluate("window.__printed === undefined")
    finally:
        server.hold()
        browser.call("Network.setCacheDisabled", cacheDisabled=False)
        browser.call("Network.setBypassServiceWorker", bypass=False)
    checks.check(mode + "Ctrl+P waits for the second part, then prints the report", [True, True],
                 [held, bool(browser.wait_for("window.__printed && window.__printed.includes(%s)"
                                              % json.dumps(sentence), 5))])


def check_held_picture(browser, url, server, checks):
    """On a phone the QR code's picture, screens below the first, is asked for once the module
    has bound, not beside it; its box has its size meanwhile."""
    server.hold(SCRIPTS)
    try:
        navigate(browser, url)
        held = browser.evaluate(PICTURE)
    finally:
        server.hold()
    browser.wait_for(BOUND)
    browser.wait_for(PICTURE + "[3]", 5)
    bound = browser.evaluate(PICTURE)
    checks.check("phone: the QR code's picture asked for at the bind, its box the same",
                 [[None] + bound[1:3] + [False], "qr-small.jpg", True],
                 [held, bound[0], bound[3]])


MARKS = ("[...document.querySelectorAll('#scheme tr.marked')]"
         ".map((row) => row.cells[row.cells.length - 1].textContent).join('|')")


def check_rest_late(browser, form, url, server, steps_program, checks, wait):
    """The module's second part held back: the form works on the first alone; F1, the path and
    the scheme's marks wait for the second, and come with it."""
    def natively(lines):
        out = subprocess.run([steps_program], input="\n".join(lines) + "\n",
                             capture_output=True, text=True, check=True).stdout.splitlines()
        return json.loads(out[-1])

    explained = ("(() => { const e = document.getElementById('explanation');"
                 " return e.hidden ? null : e.textContent; })()")
    server.hold(["pelmora-http.rest.wasm"])
    try:
        navigate(browser, url)
        browser.wait_for(BOUND)
        marks = browser.evaluate(MARKS)
        keys_to(browser, "年龄")
        type_text(browser, "35", 0.03)
        result = natively(["type\t年龄\t35", "result\t年龄"])
        seen = browser.evaluate(SHOWN % json.dumps(form))
        checks.check("the second part held: typing scores", expected_view(form, result["state"]),
                     {k: seen[k] for k in ("texts", "picked", "enabled", "checked")})
        key(browser, "F2")
        browser.evaluate("document.getElementById('年龄').focus()")
        key(browser, "F1")
        time.sleep(0.3)
        checks.check("the second part held: F1 waits, the path and the marks too",
                     [None, "", marks],
                     [browser.evaluate(explained),
                      browser.evaluate("document.getElementById('path-sentence').textContent"),
                      browser.evaluate(MARKS)])
    finally:
        server.hold()
    help_text = natively(["type\t年龄\t35", "help\t年龄"])["said"]
    checks.check("the second part come: F1's text shown", help_text,
                 browser.wait_for(explained, 5))
    checks.check("the second part come: the path and the marks", [True, True], [
        bool(browser.wait_for("document.getElementById('path-sentence').textContent", 5)),
        bool(browser.wait_for("%s !== %s" % (MARKS, json.dumps(marks)), 5))])

    # An error response: the sentence of failure and its retry, which brings the part and
    # what waited for it.
    server.hold(["pelmora-http.rest.wasm"], seconds=0, status=503)
    try:
        navigate(browser, url)
        browser.wait_for(BOUND)
        marks = browser.evaluate(MARKS)
        checks.check("the second part refused: the sentence in sight at the top, and heard",
                     form["notLoaded"], browser.wait_for(TROUBLE, 5))
        keys_to(browser, "年龄")
        type_text(browser, "35", 0.03)
    finally:
        server.hold()
    click(browser, "retry")
    checks.check("the second part's retry: the sentence gone, the marks the user's, the focus"
                 " in the form", [True, True, form["firstFocus"]], [
                     bool(browser.wait_for("document.getElementById('trouble').hidden", 5)),
                     bool(browser.wait_for("%s !== %s" % (MARKS, json.dumps(marks)), 5)),
                     browser.evaluate("document.activeElement.id")])

    # Held past the wait: the sentence, no sooner; gone when the part comes after all.
    server.hold(["pelmora-http.rest.wasm"], seconds=wait + 3)
    try:
        navigate(browser, url)
        browser.wait_for(BOUND)
        start = time.monotonic()
        checks.check("the second part late: the sentence, not before the wait",
                     [form["notLoaded"], True],
                     [browser.wait_for(TROUBLE, wait + 2), time.monotonic() - start > wait - 1])
    finally:
        server.hold()
    checks.check("the second part come late: the sentence gone", True,
                 bool(browser.wait_for("document.getElementById('trouble').hidden", 5)))


def check_early_refused(browser, form, url, server, steps_program, checks):
    """Before the module, a key the filter refuses writes nothing, and a command that
    rewrites the form is refused in sight and heard, and not kept."""
    def natively(lines):
        out = subprocess.run([steps_program], input="\n".join(lines + ["result\t年龄"]) + "\n",
                             capture_output=True, text=True, check=True).stdout.splitlines()
        return expected_view(form, json.loads(out[-1])["state"])

    server.hold(SCRIPTS)
    try:
        navigate(browser, url)
        keys_to(browser, "年龄")
        type_text(browser, "X", 0.03)
    finally:
        server.hold()
    browser.wait_for(BOUND)
    seen = browser.evaluate(SHOWN % json.dumps(form))
    checks.check("a refused X in 年龄 before the module: every field as at the start",
                 natively([]), {k: seen[k] for k in ("texts", "picked", "enabled", "checked")})

    server.hold(SCRIPTS)
    try:
        navigate(browser, url)
        keys_to(browser, "医疗月数")
        type_text(browser, "12", 0.03)
        click(browser, "重置")
        checks.check("重置 before the module: unavailable, refused in sight and heard",
                     ["true", form["stillLoading"], form["stillLoading"]],
                     browser.evaluate(REFUSED % json.dumps("重置")))
        # The sentence of a refused 统一（月） stands over 统一（年）: a click there reaches it.
        click(browser, "统一月")
        at = browser.evaluate(UNDER_SENTENCE % json.dumps("统一年"))
        browser.evaluate("window.__clicked = []; document.addEventListener('click',"
                         " (e) => __clicked.push(e.target.id), true)")
        for kind in ("mousePressed", "mouseReleased") if at else ():
            browser.call("Input.dispatchMouseEvent", type=kind, x=at[0], y=at[1],
                         button="left", clickCount=1)
        checks.check("a click on 统一（年） under 统一（月）'s refusal reaches it",
                     [True, ["统一年"]], [bool(at), browser.evaluate("window.__clicked")])
        keys_to(browser, "养老月数")
        type_text(browser, "36", 0.03)
        focus = browser.evaluate("document.activeElement.id")
    finally:
        server.hold()
    expect_bound(browser, form, steps_program, ["type\t医疗月数\t12", "type\t养老月数\t36"],
                 checks, "重置 refused before the module", focus)
    checks.check("重置 after the bind: available, the refusal gone", [None, False],
                 browser.evaluate(REFUSED % json.dumps("重置"))[:2])


def check_failure(browser, form, url, server, steps_program, checks, wait):
    """An error response, then a time-out: the sentence in sight and heard; the retry
    replays what was typed meanwhile; scripts that come late bind, once."""
    server.hold(["pelmora-http.wasm"], seconds=0, status=503)
    try:
        navigate(browser, url)
        browser.evaluate("window.scrollTo(0, document.body.scrollHeight)")
        checks.check("an error response: the sentence in sight at the top, and heard",
                     form["notLoaded"], browser.wait_for(TROUBLE))
        click(browser, "年龄")
        browser.evaluate("document.activeElement.select()")
        type_text(browser, "41", 0.03)
    finally:
        server.hold()
    click(browser, "retry")
    expect_bound(browser, form, steps_program, ["type\t年龄\t41"], checks,
                 "the retry after an error", form["firstFocus"])

    # Held past the wait: the sentence, no sooner; a retry while the first request is still
    # held; the first copy binds when it comes, the retry's later copy does not bind again.
    late = wait + 3
    server.hold(SCRIPTS, seconds=late)
    try:
        navigate(browser, url)
        start = time.monotonic()
        checks.check("a time-out: the sentence in sight at the top, and heard", form["notLoaded"],
                     browser.wait_for(TROUBLE, wait + 5))
        checks.check("a time-out: not before %.0f s" % wait, True,
                     time.monotonic() - start > wait - 1)
        browser.evaluate("(() => { const claim = early.claim; early.claims = 0;"
                         " early.claim = () => (++early.claims, claim()); })()")
        click(browser, "retry")
        click(browser, "年龄")
        browser.evaluate("document.activeElement.select()")
        type_text(browser, "29", 0.03)
        expect_bound(browser, form, steps_program, ["type\t年龄\t29"], checks,
                     "scripts that come late", "年龄")
        server.hold()  # the retry's copy, held still
        checks.check("the retry's copy came too, and bound nothing more", [2, 1, 1],
                     [browser.wait_for("early.claims === 2 && 2", TIMEOUT), browser.evaluate(
                         "document.querySelectorAll('#explanation').length"),
                      browser.evaluate("document.querySelectorAll('#menu').length")])
    finally:
        server.hold()


def check_offline(browser, form, url, steps_program, server, checks):
    """After one visit the worker alone serves the page: with the server stopped, the
    network cut and the HTTP cache bypassed, the page loads and computes."""
    controlled = "navigator.serviceWorker.controller !== null"
    if not browser.wait_for(controlled, 5):
        load(browser, url)
    checks.check("a worker controls the page after one visit", True,
                 bool(browser.wait_for(controlled)))
    server.close()
    browser.call("Network.emulateNetworkConditions", offline=True, latency=0,
                 downloadThroughput=-1, uploadThroughput=-1)
    browser.call("Network.setCacheDisabled", cacheDisabled=True)
    try:
        usable = bool(load(browser, url))
        checks.check("offline: usable after loading", True, usable)
        if not usable:
            return
        browser.evaluate("document.getElementById('年龄').focus();"
                         "document.getElementById('年龄').select()")
        type_text(browser, "3", 0)
        helper = subprocess.run([steps_program], input="type\t年龄\t3\n", capture_output=True,
                                text=True, check=True).stdout.splitlines()
        expected = expected_view(form, json.loads(helper[-1])["state"])
        browser.wait_for("document.getElementById('年龄得分').textContent === %s"
                         % json.dumps(expected["texts"]["年龄得分"]), 2)
        seen = browser.evaluate(SHOWN % json.dumps(form))
        checks.check("offline: 3 typed into 年龄", expected,
                     {k: seen[k] for k in ("texts", "picked", "enabled", "checked")})
        check_guide(browser, form, url, checks)
    finally:
        browser.call("Network.emulateNetworkConditions", offline=False, latency=0,
                     downloadThroughput=-1, uploadThroughput=-1)
        browser.call("Network.setCacheDisabled", cacheDisabled=False)


# The guide's page: its title, each picture decoded (lazy ones asked for now), and no
# sideways scrolling.
GUIDE = """Promise.all([...document.images].map(i => { i.loading = 'eager';
    return i.decode().then(() => i.naturalWidth > 0, () => false); })).then(decoded => [
    document.querySelectorAll('main h1').length === 1 && document.title === document.querySelector('h1').textContent,
    decoded.length > 0 && decoded.every(Boolean),
    document.documentElement.scrollWidth <= innerWidth])"""


def check_guide(browser, form, url, checks):
    """Offline, at desktop width and at a phone's: the menu's last item, 使用说明, opens the
    guide's page in a new tab, apart from the form; the page loads whole from the worker."""
    guide = url.rsplit("/", 1)[0] + "/" + form["guidePage"]
    for mode in ("", "phone: "):
        if mode:
            browser.call("Emulation.setDeviceMetricsOverride", width=360, height=740,
                         deviceScaleFactor=3, mobile=True)
        load(browser, url)
        # Under the form too, for a browser that opens no menu (a phone's, often).
        checks.check(mode + "the guide's link under the form", [guide, form["guide"], True],
                     browser.evaluate("(e => [e.href, e.textContent, e.getClientRects().length > 0])"
                                      "(document.getElementById('guide'))"))
        x, y = browser.evaluate(
            "(() => { const r = document.getElementById('合计得分').getBoundingClientRect();"
            " return [r.x + 5, r.y + 5]; })()")
        for kind in ("mousePressed", "mouseReleased"):
            browser.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="right",
                         clickCount=1)
        key(browser, "ArrowUp")  # round from the first item to the last
        checks.check(mode + "offline: the menu's last item", form["guide"], browser.wait_for(
            "!document.getElementById('menu').hidden && document.activeElement.textContent", 2))
        checks.check(mode + "offline: 使用说明 opens the guide in a new tab", [guide, False],
                     list(opened_tab(browser, lambda: key(browser, "Enter"), scheme="http:") or []))
        browser.events.clear()
        browser.call("Page.navigate", url=guide)
        browser.wait_for("location.href === %s && document.readyState === 'complete'"
                         % json.dumps(guide))
        checks.check(mode + "offline: the guide's title, pictures and width", [True, True, True],
                     browser.evaluate(GUIDE, wait=True))
        checks.check(mode + "offline: nothing the guide's policy refused", [],
                     browser.evaluate("window.__violations"))
    browser.call("Emulation.clearDeviceMetricsOverride")


def load(browser, url):
    browser.events.clear()
    browser.call("Page.navigate", url=url)
    return browser.wait_for("document.activeElement && document.activeElement.id === %s"
                            % json.dumps("选择学历"))


# Records, from the page's first script on, when the first key's pick is handled and how
# long each typed digit takes to reach the frame that shows it.
PROBE = """
window.__violations = [];
document.addEventListener('securitypolicyviolation', e => window.__violations.push(e.violatedDirective));
window.__frames = [];
document.addEventListener('keydown', e => { window.__down = e.timeStamp; }, true);
window.addEventListener('change', () => { window.__firstKey ??= performance.now(); });
// A phone keyboard's text comes with no key: timed from its beforeinput.
document.addEventListener('beforeinput', e => { window.__before = e.timeStamp; }, true);
window.addEventListener('input', () => {
    window.__firstText ??= performance.now();
    const down = window.__phone ? window.__before : window.__down;
    requestAnimationFrame(() => window.__frames.push(performance.now() - down));
});
"""


def measure(browser, url, runs, phone=False):
    """On the desktop a key picks 选择学历's next item and digits are typed into 养老月数; on a
    phone 年龄 gets the focus as a tap gives it and the digits are committed as a phone
    keyboard commits them."""
    loads = []
    for _ in range(runs):
        load(browser, url)
        if phone:
            browser.evaluate("window.__phone = true; document.getElementById('年龄').focus()")
            browser.call("Input.insertText", text="3")
            loads.append(browser.wait_for("window.__firstText"))
        else:
            key(browser, "ArrowDown")
            loads.append(browser.wait_for("window.__firstKey"))
    if not phone:
        key(browser, "Tab")
    frames = []
    for _ in range(3):
        browser.evaluate("window.__frames = []; document.activeElement.select()")
        if phone:
            commit_text(browser, "123456789", 0.05)
        else:
            type_text(browser, "123456789", 0.05)
        time.sleep(0.1)
        frames += browser.evaluate("window.__frames")
    what = "text committed" if phone else "key down"
    print("   load to first %s handled: median %.1f ms of %d loads (min %.1f, max %.1f)"
          % ("text" if phone else "key", statistics.median(loads), runs, min(loads), max(loads)))
    print("   %s to the frame that shows the digit: median %.1f ms, max %.1f ms of %d"
          % (what, statistics.median(frames), max(frames), len(frames)))
    return statistics.median(loads), statistics.median(frames)


# For the phone's profile: early.bound turns true in early.claim(), which clears the scripts'
# timer at once; the bind is timed there, before the bind's own work.
BOUND_PROBE = """
{
    const clear = window.clearTimeout;
    window.clearTimeout = function (...args) {
        if (window.__bound === undefined && typeof early === 'object' && early.bound)
            window.__bound = performance.now();
        return clear.apply(window, args);
    };
}
"""
# Lighthouse's mobile profile, applied for real: 150 ms, 180,000 and 84,375 bytes a second.
PHONE_NETWORK = {"offline": False, "latency": 150, "downloadThroughput": 180000,
                 "uploadThroughput": 84375}
UNTHROTTLED = {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}


def quiet(browser, idle=0.5, limit=15):
    """Waits until every request since the events were last cleared has ended and none has
    come for idle seconds: what a page asks for after its bind (the module's second part,
    pictures, the manifest) would otherwise share the next load's slow link, 50 ms more on
    both its paint and its bind."""
    pending, last, end = set(), time.monotonic(), time.monotonic() + limit
    while time.monotonic() < end:
        browser.evaluate("0")  # takes in the events sent meanwhile
        for event in browser.events:
            if event["method"] == "Network.requestWillBeSent":
                pending.add(event["params"]["requestId"])
            elif event["method"] in ("Network.loadingFinished", "Network.loadingFailed"):
                pending.discard(event["params"]["requestId"])
            else:
                continue
            last = time.monotonic()
        browser.events.clear()
        if not pending and time.monotonic() - last >= idle:
            return
        time.sleep(0.05)


def timed_load(browser, url):
    """One cold load, on a link nothing else uses: its first contentful paint and its bind,
    in ms from the navigation."""
    quiet(browser)
    browser.call("Page.navigate", url=url)
    if not browser.wait_for("location.href === %s && window.__bound !== undefined &&"
                            " performance.getEntriesByName('first-contentful-paint').length"
                            % json.dumps(url), 30):
        raise RuntimeError("the module did not bind within 30 s")
    return browser.evaluate("[performance.getEntriesByName('first-contentful-paint')[0]"
                            ".startTime, window.__bound]")


def measure_phone_profile(browser, urls, runs):
    """A phone on Lighthouse's mobile profile (DevTools' throttling), the site served
    compressed, the HTTP cache off: first visits (no worker), then second visits, once an
    unthrottled visit has installed the worker; the pages of urls in turn. Prints, per page
    and visit, the medians of the first contentful paint, of the bind and of the bind after
    the paint, and returns them."""
    as_phone(browser)
    probe = browser.call("Page.addScriptToEvaluateOnNewDocument", source=BOUND_PROBE)
    loads = {(url, visit): [] for url in urls for visit in ("first", "second")}
    try:
        browser.call("Network.setCacheDisabled", cacheDisabled=True)
        browser.call("Emulation.setCPUThrottlingRate", rate=4)
        browser.call("Network.setBypassServiceWorker", bypass=True)
        browser.call("Network.emulateNetworkConditions", **PHONE_NETWORK)
        for _ in range(runs):
            for url in urls:
                loads[url, "first"].append(timed_load(browser, url))
        browser.call("Network.setBypassServiceWorker", bypass=False)
        browser.call("Network.emulateNetworkConditions", **UNTHROTTLED)
        browser.call("Emulation.setCPUThrottlingRate", rate=1)
        for url in urls:
            timed_load(browser, url)
            if not browser.wait_for("navigator.serviceWorker.controller !== null", 30):
                raise RuntimeError("no worker controls %s" % url)
        browser.call("Emulation.setCPUThrottlingRate", rate=4)
        browser.call("Network.emulateNetworkConditions", **PHONE_NETWORK)
        for _ in range(runs):
            for url in urls:
                loads[url, "second"].append(timed_load(browser, url))
    finally:
        browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=probe["identifier"])
        browser.call("Emulation.setCPUThrottlingRate", rate=1)
        browser.call("Network.emulateNetworkConditions", **UNTHROTTLED)
        browser.call("Network.setBypassServiceWorker", bypass=False)
        browser.call("Network.setCacheDisabled", cacheDisabled=False)
        browser.call("Emulation.clearDeviceMetricsOverride")
        browser.call("Emulation.setTouchEmulationEnabled", enabled=False)
    medians = {}
    for (url, visit), pairs in loads.items():
        paints, bound = [p for p, _ in pairs], [b for _, b in pairs]
        gaps = [b - p for p, b in pairs]
        medians[url, visit] = tuple(statistics.median(x) for x in (paints, bound, gaps))
        print("   phone profile, %s, %s visit%s, %d loads: first paint %.0f ms (%.0f to %.0f),"
              " bound %.0f ms (%.0f to %.0f), bound after the paint %.0f ms (%.0f to %.0f)"
              % (url, visit, "" if visit == "first" else " (from the worker)", runs,
                 medians[url, visit][0], min(paints), max(paints), medians[url, visit][1],
                 min(bound), max(bound), medians[url, visit][2], min(gaps), max(gaps)))
    return medians


def screenshots(browser, url, folder):
    """The page with the example of scripts/screenshot.sh --typed: at a desktop's width, the
    form's rectangle with the path's section under it; on a phone (360 px, 3 device pixels to
    one), the page down to the scheme's table. The sections are scrolled to first, so that they are worked out."""
    for phone, name in ((False, "screenshot-web.png"), (True, "screenshot-web-360.png")):
        if phone:
            as_phone(browser)
        else:
            browser.call("Emulation.setDeviceMetricsOverride", width=1024, height=768,
                         deviceScaleFactor=1, mobile=False)
        load(browser, url)
        for _, action, _, _ in scenario(browser, phone)[:12]:
            action()
        browser.evaluate("document.getElementById('path').scrollIntoView()")
        browser.wait_for("document.getElementById('path-sentence').textContent")
        browser.evaluate("document.activeElement.blur(); window.scrollTo(0, 0)")
        time.sleep(0.3)
        if phone:
            # The page down to the scheme's table, which has a picture of its own.
            width, height = browser.evaluate(
                "[document.documentElement.clientWidth,"
                " document.getElementById('scheme').getBoundingClientRect().top + scrollY]")
        else:
            width = form_width(browser)
            # The form; the scheme's table under it has a picture of its own.
            height = browser.evaluate(
                "document.getElementById('room').getBoundingClientRect().height -"
                " document.getElementById('scheme').offsetHeight")
        # The desktop's room holds the form and, under it, the sections, taller than a window.
        shot = browser.call("Page.captureScreenshot", format="png", captureBeyondViewport=True,
                            clip={"x": 0, "y": 0, "width": width, "height": height, "scale": 1})
        with open(os.path.join(folder, name), "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        print("   saved %s" % os.path.join(folder, name))
    browser.call("Emulation.clearDeviceMetricsOverride")


def form_width(browser):
    return browser.evaluate("document.getElementById('room').getBoundingClientRect().width")


def main():
    args = sys.argv[1:]
    options = {}
    while len(args) > 3 and args[-2].startswith("--"):
        options[args[-2]] = args[-1]
        args = args[:-2]
    if len(args) != 3:
        print(__doc__)
        return 2
    site, steps_program, axe = args
    for path in (os.path.join(site, "index.html"), steps_program, axe):
        if not os.path.exists(path):
            print("missing %s" % path)
            return 2
    if not shutil.which("chromium"):
        print("missing chromium (Debian package chromium)")
        return 2
    form = json.loads(subprocess.run([steps_program, "--form"], capture_output=True, text=True,
                                     check=True).stdout)
    server = Server(site)
    url = "http://127.0.0.1:%d/index.html" % server.port
    browser = Browser()
    checks = Checks()
    try:
        browser.call("Page.enable")
        browser.call("Network.enable")
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=PROBE)
        browser.browser_call("Browser.grantPermissions", origin="http://127.0.0.1:%d" % server.port,
                             permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
        browser.call("Emulation.setFocusEmulationEnabled", enabled=True)
        if "--measure" in options:
            for phone in (False, True):
                if phone:
                    as_phone(browser)
                for where in (url, "file://" + os.path.abspath(site) + "/index.html"):
                    print("   %s%s" % ("phone, " if phone else "", where.split(":")[0]))
                    measure(browser, where, int(options["--measure"]), phone)
            return 0
        if "--phone-profile" in options:
            # Other builds of the site (FOLDER:FOLDER...), measured in turn with this one.
            beside = [Server(folder) for folder in options.get("--beside", "").split(":")
                      if folder]
            try:
                measure_phone_profile(browser, [url] + ["http://127.0.0.1:%d/index.html" % s.port
                                                        for s in beside],
                                      int(options["--phone-profile"]))
            finally:
                for other in beside:
                    other.close()
            return 0
        if "--screenshots" in options:
            screenshots(browser, url, options["--screenshots"])
            return 0

        # From disk: the page works without a server.
        checks.check("opened from disk", True,
                     bool(load(browser, "file://" + os.path.abspath(site) + "/index.html")))
        checks.check("the form from disk", "0",
                     browser.evaluate("document.getElementById('合计得分').textContent"))

        check_painted_first(browser, form, url, server, checks)
        # Before the module, with scripts held or failed by the server: no worker answers.
        browser.call("Network.setBypassServiceWorker", bypass=True)
        check_asked_in_order(browser, url, checks)
        check_early(browser, form, url, server, steps_program, checks, phone=False)
        check_early_link(browser, form, url, server, steps_program, checks)
        check_early_refused(browser, form, url, server, steps_program, checks)
        check_rest_late(browser, form, url, server, steps_program, checks, MODULE_WAIT_MS / 1000)
        check_failure(browser, form, url, server, steps_program, checks, MODULE_WAIT_MS / 1000)
        as_phone(browser)
        check_early(browser, form, url, server, steps_program, checks, phone=True)
        check_held_picture(browser, url, server, checks)
        browser.call("Emulation.clearDeviceMetricsOverride")
        browser.call("Emulation.setTouchEmulationEnabled", enabled=False)
        browser.call("Network.setBypassServiceWorker", bypass=False)
        check_jump_to_end(browser, steps_program, checks, url)
        check_plan(browser, steps_program, checks, url)
        checks.check("usable after loading", True, bool(load(browser, url)))
        # The manifest comes once the page is idle after its bind.
        browser.wait_for("document.querySelector('link[rel=manifest]') !== null")
        checks.check("installable", [], [e["errorId"] for e in browser.call(
            "Page.getInstallabilityErrors")["installabilityErrors"]])
        requests = []
        played = []
        played += run_scenario(browser, form, steps_program, checks)
        check_path(browser, steps_program, played, checks)
        run_more(browser, form, steps_program, checks, played)
        check_tab_order(browser, form, checks)
        check_geometry(browser, form, checks)
        check_accessibility(browser, form, checks)
        audit(browser, form, axe, checks)
        check_captions(browser, checks, "desktop")
        check_faces(browser, form, checks)
        check_contrast(browser, form, checks)
        check_printed(browser, form, url, server, steps_program, checks)

        # The same steps on a phone, then what a phone needs beyond them.
        as_phone(browser)
        check_jump_to_end(browser, steps_program, checks, url, "phone: ")
        checks.check("phone: usable after loading", True, bool(load(browser, url)))
        played = run_scenario(browser, form, steps_program, checks, phone=True)
        check_path(browser, steps_program, played, checks, "phone: ")
        link = check_phone(browser, form, steps_program, checks, played)
        check_accessibility(browser, form, checks)
        audit(browser, form, axe, checks, allowed=False)
        check_captions(browser, checks, "phone")
        check_faces(browser, form, checks, "phone: ")
        check_contrast(browser, form, checks, "phone: ", phone=True)
        check_narrow_phone(browser, checks)
        check_links(browser, form, steps_program, checks, url, link, site)
        check_printed(browser, form, url, server, steps_program, checks, "phone: ")
        browser.call("Emulation.clearDeviceMetricsOverride")
        browser.call("Emulation.setTouchEmulationEnabled", enabled=False)
        for event in browser.events:
            if event["method"] == "Network.requestWillBeSent":
                requests.append(event["params"]["request"]["url"])
        # The page's own files, from its folder on the server; nothing else.
        own = "http://127.0.0.1:%d/" % server.port
        strangers = [u for u in requests if not u.startswith(own) or not os.path.isfile(
            os.path.join(site, urllib.parse.unquote(u[len(own):].split("?")[0]) or "index.html"))]
        checks.check("no request beyond the page's own files", [], strangers)
        checks.check("nothing the policy refused", [], browser.evaluate("window.__violations"))
        checks.check("nothing stored", ["", 0],
                     browser.evaluate("[document.cookie, localStorage.length + sessionStorage.length]"))
        check_offline(browser, form, url, steps_program, server, checks)
    finally:
        browser.close()
        server.close()
    print("%d passed, %d failed" % (checks.passed, checks.failed))
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
