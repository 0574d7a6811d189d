#!/usr/bin/python3
"""The page test's steps in the two other engines a phone uses: WebKit (WebKitGTK's
MiniBrowser under WebKitWebDriver) and Gecko (Firefox ESR over Marionette), through each
engine's own input path, checked against a native run of the same steps (web_steps).

    xvfb-run -a -s '-screen 0 1600x2600x24' /usr/bin/python3 web/tests/engines_test.py SITE STEPS [ENGINE...]
        [--screenshots DIR]

ENGINE is webkit or firefox (both by default). The steps, the expected values and the
checks are page_test.py's; this file only drives other engines through them. At the
desktop's width: the steps, each control's rectangle against the form table, the faces
and the contrast. At 360 CSS pixels: the same steps on the phone layout and the phone
checks. Exit status 0 when every check passed, 1 when one failed, 2 when a run could not
start. Needs Debian's firefox-esr, webkit2gtk-driver and libwebkit2gtk-4.1-0, xdotool and
xclip, and an X display for WebKit (MiniBrowser has no headless mode).
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
import page_test  # noqa: E402
from page_test import STEPS, SHOWN, Checks, expected_view  # noqa: E402
from webdriver import MarionetteSession, W3CSession  # noqa: E402

SERVER = None  # the site's server, which can hold the scripts back

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
PHONE = (360, 740)

# What no engine here can do as a person does; printed with every run, never skipped
# silently. The steps are played with what each engine has instead.
LIMITS = {
    "webkit": [
        "no touch: WebKitWebDriver has no touch input; a tap is played as a mouse click",
        "no phone keyboard: its committed text (insertText) cannot be sent; text is typed as keys",
        "no screen reader: the accessibility tree is not reachable over WebDriver",
        "no phone keyboard coming up: the visual viewport cannot be shrunk; the bar is"
        " checked as the page scrolls",
        "no window narrower than 447 CSS px: the phone layout runs in a 360 x 740 frame",
        "no print: WebKitWebDriver has no print command; the printed report is checked in"
        " Chromium and Firefox",
    ],
    "firefox": [
        "no touch: Marionette's touch actions are not used; a tap is played as a mouse click",
        "no phone keyboard: its committed text (insertText) cannot be sent; text is typed as keys",
        "no screen reader: the accessibility tree is not reachable over Marionette",
        "no phone keyboard coming up: the visual viewport cannot be shrunk; the bar is"
        " checked as the page scrolls",
        "no paste of what the test puts on the clipboard from outside (Firefox pastes nothing"
        " from an empty clipboard text): the text is copied inside the page first, by Ctrl+C",
        "no window narrower than 500 CSS px: the phone layout runs in a 360 x 740 frame",
    ],
}

# A page around the page: a frame as wide as a phone, where neither window can be.
FRAME = """<!doctype html><meta charset="utf-8"><title>360</title>
<style>body{margin:0}iframe{border:0;width:%dpx;height:%dpx;display:block}</style>
<iframe id="phone" src="index.html"></iframe>""" % PHONE


class WebKit:
    name = "webkit"
    picks_at_once = True  # in its popup

    def __init__(self, scale=1):
        """scale: device pixels per CSS pixel (GTK's own scale, so a phone's 3 can be had)."""
        port = free_port()
        self.driver = subprocess.Popen(["WebKitWebDriver", "--port=%d" % port],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       env=dict(os.environ, GDK_SCALE=str(scale)))
        time.sleep(0.3)
        self.session = W3CSession("http://127.0.0.1:%s" % port, {
            "webkitgtk:browserOptions": {"binary": MINIBROWSER, "args": ["--automation"]}})
        self.session.command("SetWindowRect", width=1024 if scale == 1 else 400,
                             height=768 if scale == 1 else PHONE[1] + 40)

    def pick(self, name, index):
        """As a person picks: a click on the list opens WebKitGTK's own popup; Home, Down to
        the item, Return. WebDriver's option click focuses nothing and misses WebKit's change
        event after a script has set the index."""
        x, y = self.screen_point(name)
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)
        time.sleep(0.3)  # the popup window maps
        keys = ["Home"] + ["Down"] * index + ["Return"]
        subprocess.run(["xdotool", "key", "--delay", "30"] + keys, check=True)

    def screen_point(self, name):
        # No window manager: the window at the screen's corner, its toolbar above the view.
        return self.session.execute("""const e = document.getElementById(arguments[0]);
            e.scrollIntoView({block: 'center'});
            const r = e.getBoundingClientRect();
            let x = r.left + r.width / 2, y = r.top + r.height / 2;
            for (let w = window; w !== w.parent; w = w.parent) {
                const f = w.frameElement.getBoundingClientRect(); x += f.left; y += f.top; }
            const d = devicePixelRatio;  // X counts device pixels
            return [Math.round(d * (screenX + x)), Math.round(d * (screenY + outerHeight - innerHeight + y))];
            """, name)

    def paste(self, text):
        subprocess.run(["xclip", "-selection", "clipboard"], input=text, text=True, check=True)
        for _ in range(50):  # xclip serves the selection from a child it forks
            if subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                              text=True).stdout == text:
                break
            time.sleep(0.05)
        self.session.keys("v", modifier="Control")

    def close(self):
        try:
            self.session.command("DeleteSession")
        finally:
            self.driver.terminate()
            self.driver.wait(10)


class Firefox:
    """Its lists are picked by keys, Down to the item, from the focus a Tab or a click gives
    (each Down fires change, as in Chromium): headless Firefox draws no popup to pick in,
    and Marionette's option click leaves the focus on the page's body."""
    name = "firefox"
    picks_at_once = False

    def __init__(self, scale=1):
        self.profile = tempfile.mkdtemp(prefix="pelmora-firefox-")
        port = free_port()
        prefs = {"marionette.port": port, "browser.shell.checkDefaultBrowser": False,
                 "datareporting.policy.dataSubmissionEnabled": False,
                 "toolkit.telemetry.reportingpolicy.firstRun": False,
                 "browser.startup.homepage_override.mstone": "ignore",
                 "app.update.disabledForTesting": True, "network.captive-portal-service.enabled": False,
                 "remote.prefs.recommended": True,
                 # A phone's scrollbars take no width.
                 "ui.useOverlayScrollbars": 1,
                 "layout.css.devPixelsPerPx": str(scale)}
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for key, value in prefs.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(key), json.dumps(value)))
        width, height = (1024, 768) if scale == 1 else (500, PHONE[1] + 40)
        env = dict(os.environ, MOZ_HEADLESS_WIDTH=str(width * scale),
                   MOZ_HEADLESS_HEIGHT=str(height * scale))
        self.process = subprocess.Popen(
            ["firefox-esr", "--headless", "--marionette", "--no-remote", "--profile", self.profile],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        self.session = MarionetteSession(port)

    def paste(self, text):
        # Firefox pastes nothing the test puts on the clipboard: the page's own text goes
        # there first, by Ctrl+C from a selection the page owns.
        box = self.session.evaluate("document.activeElement.id")
        self.session.execute("""const t = document.createElement('textarea');
            t.id = 'clip'; t.value = arguments[0]; document.body.append(t); t.focus();
            t.select();""", text)
        self.session.keys("c", modifier="Control")
        self.session.execute("""document.getElementById('clip').remove();
            const e = document.getElementById(arguments[0]); e.focus(); e.select();""", box)
        self.session.keys("v", modifier="Control")

    def close(self):
        try:
            self.session.command("DeleteSession")
        except Exception:
            pass
        page_test.end_browser(self.process, self.profile)


def free_port():
    import socket
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def load(engine, url, frame=False):
    engine.session.command("Navigate", url=url)
    if frame:
        engine.session.wait_for("document.getElementById('phone').contentDocument"
                                ".readyState === 'complete'")
        engine.session.frame("phone")
    return engine.session.wait_for("document.activeElement && document.activeElement.id"
                                   " === '选择学历'")


def run_steps(engine, form, steps_program, checks, phone):
    """page_test's STEPS through this engine's input, each compared with web_steps."""
    s = engine.session
    mode = "%s%s: " % (engine.name, " phone" if phone else "")

    def focus(name):
        if phone:
            s.click(name)
            return
        for _ in range(30):
            if s.evaluate("document.activeElement.id") == name:
                return
            s.keys(["Tab"])

    plan, picked = [], {}
    for what, name, action, argument, interval in STEPS:
        lines = page_test.helper_lines(name, action, argument, picked, engine.picks_at_once)
        plan.append((what, name, action, argument, interval, lines))
    helper = subprocess.run([steps_program], input="\n".join(
        line for *_, lines in plan for line in lines) + "\n", capture_output=True, text=True,
        check=True)
    results = [json.loads(line) for line in helper.stdout.splitlines()]
    shown = lambda: s.evaluate(SHOWN % json.dumps(form))
    fields = lambda seen: {k: seen[k] for k in ("texts", "picked", "enabled", "checked")}
    checks.check(mode + "the start", expected_view(form, results[0]["state"]), fields(shown()))
    at, said = 1, ""
    for what, name, action, argument, interval, lines in plan:
        if action == "pick" and engine.picks_at_once:
            engine.pick(name, argument)
        elif action == "pick":
            focus(name)
            if phone:  # a second click closes the popup the first opened, undrawn headless
                s.click(name)
            for _ in range(argument + 1):
                if s.evaluate("document.activeElement.selectedIndex") >= argument:
                    break
                s.keys(["ArrowDown"])
        else:
            focus(name)
            if action in ("backspace", "select-all"):
                s.keys(["End"])
            if action == "backspace":
                s.keys(["Backspace"] * argument, interval)
            elif action == "select-all":
                s.keys("a", modifier="Control")
                s.keys(argument, interval)
            elif action == "type":
                if phone:  # the box's text selected, as a long press does
                    s.evaluate("document.activeElement.select()")
                s.keys(argument, interval)
            elif action == "press" and not phone:
                s.keys([" "])
        at += len(lines)
        for line in results[at - len(lines):at]:
            said = line["said"] or said
        s.wait_for("(%s).said === %s" % (SHOWN % json.dumps(form), json.dumps(said)), 2)
        seen = shown()
        checks.check(mode + what + ": fields", expected_view(form, results[at - 1]["state"]),
                     fields(seen))
        checks.check(mode + what + ": heard", said, seen["said"])
        checks.check(mode + what + ": focus", name, seen["focus"])
    played = [line for *_, lines in plan for line in lines]
    page_test.check_scheme(s, steps_program, played, checks, mode)
    return played


def check_paste(engine, form, steps_program, checks, played):
    """A paste is written whole, filter or not: "12ab" into 医疗月数, by Ctrl+V."""
    s = engine.session
    s.execute("const e = document.getElementById('医疗月数'); e.focus(); e.select();")
    engine.paste("12ab")
    out = subprocess.run([steps_program], input="\n".join(played + ["paste\t医疗月数\t12ab"]) + "\n",
                         capture_output=True, text=True, check=True).stdout.splitlines()
    s.wait_for("document.getElementById('医疗月数').value === '12ab'", 2)
    seen = s.evaluate(SHOWN % json.dumps(form))
    checks.check("%s: paste into 医疗月数" % engine.name,
                 expected_view(form, json.loads(out[-1])["state"]),
                 {k: seen[k] for k in ("texts", "picked", "enabled", "checked")})


def check_repick_after_reset(engine, form, steps_program, checks, played):
    """重置 sets each list's index by script; the item picked before, picked again as a
    person picks it, still reaches the sheet (WebKit fires change only for a pick that
    differs from the index the list remembered at its last focus or change)."""
    s = engine.session
    s.click("重置")
    name, item = next((n, a) for _, n, action, a, _ in STEPS if action == "pick" and a > 0)
    if engine.picks_at_once:
        engine.pick(name, item)
    else:
        s.click(name)
        s.click(name)  # the popup the first click opened, closed
        for _ in range(item + 1):
            if s.evaluate("document.activeElement.selectedIndex") >= item:
                break
            s.keys(["ArrowDown"])
    lines = ["click\t重置"] + page_test.helper_lines(name, "pick", item, {}, engine.picks_at_once)
    out = subprocess.run([steps_program], input="\n".join(played + lines) + "\n",
                         capture_output=True, text=True, check=True).stdout.splitlines()
    expected = expected_view(form, json.loads(out[-1])["state"])
    s.wait_for("document.getElementById(%s).selectedIndex === %d" % (json.dumps(name), item), 2)
    seen = s.evaluate(SHOWN % json.dumps(form))
    checks.check("%s: 重置, then %s's item %d again" % (engine.name, name, item), expected,
                 {k: seen[k] for k in ("texts", "picked", "enabled", "checked")})


def check_share_fallback(engine, form, steps_program, checks, played):
    """Without navigator.share (no desktop WebKit or Firefox has it), 复制评分明细 takes
    the page's other way: the assessment copied, or shown selected to copy; the fields stay
    as they were."""
    s = engine.session
    if s.evaluate("'share' in navigator"):
        print("   %s has navigator.share: the fallback is not reached here" % engine.name)
        return
    s.execute("""window.__copied = null;
        if (navigator.clipboard) {
            const write = navigator.clipboard.writeText.bind(navigator.clipboard);
            navigator.clipboard.writeText = (t) => write(t).then(() => { window.__copied = t; });
        }""")
    s.click("share")
    # The copy ends with the link to the situation from the page's own address.
    copy = "copy\t年龄\t" + s.evaluate("location.href")
    out = subprocess.run([steps_program], input="\n".join(played + [copy]) + "\n",
                         capture_output=True, text=True, check=True).stdout.splitlines()
    copied = s.wait_for("window.__copied || (document.activeElement.tagName === 'TEXTAREA' &&"
                        " document.activeElement.selectionEnd ==="
                        " document.activeElement.value.length && document.activeElement.value)",
                        2)
    seen = s.evaluate(SHOWN % json.dumps(form))
    checks.check("%s phone: 复制评分明细 without navigator.share copies the assessment, or shows"
                 " it selected" % engine.name,
                 [json.loads(out[-1])["said"], expected_view(form, json.loads(out[-2])["state"])],
                 [copied, {k: seen[k] for k in ("texts", "picked", "enabled", "checked")}])


# Labels whose text wraps into more lines than the box shows (its overflow is hidden).
WRAPPED = """[...document.querySelectorAll('#form .label')].filter(e => {
    const r = document.createRange();
    r.selectNodeContents(e);
    const lines = new Set([...r.getClientRects()].map(q => Math.round(q.top))).size;
    return lines > 1 && lines * parseFloat(getComputedStyle(e).lineHeight) > e.clientHeight + 1;
}).map(e => e.id)"""

# Pairs of controls drawn over each other (frames aside, which hold others, and the
# result bar, which stays over what scrolls under it).
OVERLAPS = """(() => {
    const boxes = [...document.querySelectorAll('#form [id]')].filter(e =>
        e.getClientRects().length && e.tagName !== 'FIELDSET' && e.tagName !== 'LEGEND' &&
        !e.closest('.check, .unseen, #bar')).map(e => [e, e.getBoundingClientRect()]);
    const out = [];
    // A section holds its parts: what one element holds is not drawn over it.
    for (const [i, [a, r]] of boxes.entries())
        for (const [b, q] of boxes.slice(i + 1))
            if (!a.contains(b) && !b.contains(a) &&
                Math.min(r.right, q.right) - Math.max(r.left, q.left) > 1 &&
                Math.min(r.bottom, q.bottom) - Math.max(r.top, q.top) > 1) out.push([a.id, b.id]);
    return out;
})()"""


# The form's buttons and lists (the plan's, in the section under the form, are of the page's
# own size).
CAPTIONED = "#form button[id]:not(#plan *), #form select:not(#plan *)"


def check_captions(engine, checks):
    """Every button's and list's caption inside its border: the page drawn with the captions
    in their colour and then transparent, the ink being where the two differ. A list clips
    its text, so a caption that touches its inside's edge is cut."""
    s = engine.session
    s.evaluate("document.activeElement.blur(), scrollTo(0, 0)")
    boxes = s.evaluate("""Object.fromEntries([...document.querySelectorAll('%s')]"""
                       % CAPTIONED + """
        .filter(e => e.getClientRects().length).map(e => {
            const r = e.getBoundingClientRect(), c = getComputedStyle(e);
            return [e.id, [r.left + parseFloat(c.borderLeftWidth),
                           r.top + parseFloat(c.borderTopWidth),
                           r.right - parseFloat(c.borderRightWidth),
                           r.bottom - parseFloat(c.borderBottomWidth), r.left, r.top,
                           r.right, r.bottom, e.tagName === 'SELECT']]; }))""")
    for _ in range(2):
        cut, repainted = caption_ink(engine, boxes)
        if not repainted:
            break
        # A whole button differing is the engine repainting it between the two drawings
        # (seen once or twice in twenty WebKit runs), not a caption: the pair is redrawn.
        print("   %s: %s changed beyond their captions; drawn again" % (engine.name, repainted))
    checks.check(engine.name + ": every button's and list's caption inside its border", [], cut)


def caption_ink(engine, boxes):
    """The buttons whose caption's ink leaves their inside, and those that differ all over."""
    s = engine.session
    shots = []
    for colour in ("", "transparent"):
        s.execute("for (const e of document.querySelectorAll(arguments[1]))"
                  " e.style.color = arguments[0];", colour, CAPTIONED)
        # A settled drawing: the same picture twice in a row.
        shot = s.screenshot()
        for _ in range(10):
            time.sleep(0.2)
            again, shot = shot, s.screenshot()
            if again == shot:
                break
        shots.append(page_test.png_pixels(shot))
    cut, repainted = [], []
    for name, (left, top, right, bottom, x0, y0, x1, y1, clips) in boxes.items():
        # A pixel counts as ink where the caption darkens it by more than a third: the faint
        # fringe of smoothing, wider in engines that do not fit glyphs to pixels, does not.
        ink = [(x, y) for y in range(int(y0), int(y1)) for x in range(int(x0), int(x1))
               if max(abs(a - b) for a, b in zip(shots[0][y][x][:3], shots[1][y][x][:3])) > 85]
        if not ink:
            cut.append("%s: no caption drawn" % name)
            continue
        xs, ys = [x for x, _ in ink], [y for _, y in ink]
        if [min(xs), min(ys), max(xs) + 1, max(ys) + 1] == [int(x0), int(y0), int(x1), int(y1)]:
            repainted.append(name)
        if min(xs) < left or min(ys) < top or max(xs) + 1 > right or max(ys) + 1 > bottom or \
                clips and (min(ys) <= top or max(ys) + 1 >= bottom):
            cut.append("%s: ink %s, inside %s" % (name, [min(xs), min(ys), max(xs) + 1,
                                                        max(ys) + 1], [left, top, right, bottom]))
    return cut, repainted


def phone_checks(engine, checks):
    """The phone checks of the Chromium run that need no touch: target and text sizes,
    nothing wider than the screen, no caption cut."""
    s = engine.session
    mode = "%s phone: " % engine.name
    small = [t for t in s.evaluate(page_test.TARGETS) if t[1] < 44 or t[2] < 44]
    checks.check(mode + "every target at least 44 x 44", [], small)
    checks.check(mode + "other text at 14 px or more", [],
                 [t for t in s.evaluate(page_test.TEXTS) if t[2] < 14])
    checks.check(mode + "no sideways scrolling", [PHONE[0], PHONE[0]], s.evaluate(
        "[document.documentElement.scrollWidth, document.documentElement.clientWidth]"))
    checks.check(mode + "nothing cut", [], s.evaluate(page_test.CUT % PHONE[0]))
    checks.check(mode + "nothing drawn over another", [], s.evaluate(OVERLAPS))
    # The result bar held in sight as the page scrolls (no keyboard comes up here).
    hidden = []
    for name in ("ID", "失业月数"):
        s.click(name)
        time.sleep(0.1)
        seen = s.evaluate(page_test.IN_SIGHT)
        if seen != [True, True, True]:
            hidden.append([name] + seen)
    checks.check(mode + "the total, the verdict and the focused box in sight", [], hidden)


def check_without_worker(engine, form, page, steps_program, checks):
    """Opened from disk the page registers no service worker, as in a browser that has none
    (an iPhone's in-app browser): it loads and computes all the same."""
    s = engine.session
    usable = bool(load(engine, page))
    if usable:
        s.click("年龄")
        s.evaluate("document.activeElement.select()")
        s.keys("3")
        s.wait_for("document.getElementById('年龄').value === '3'", 2)
    out = subprocess.run([steps_program], input="type\t年龄\t3\n", capture_output=True,
                         text=True, check=True).stdout.splitlines()
    seen = s.evaluate(SHOWN % json.dumps(form)) if usable else {}
    checks.check("%s: from disk, no worker: usable, 3 typed into 年龄" % engine.name,
                 [True, True, expected_view(form, json.loads(out[-1])["state"])],
                 [usable, s.evaluate("!navigator.serviceWorker || !navigator.serviceWorker.controller"),
                  {k: seen.get(k) for k in ("texts", "picked", "enabled", "checked")}])


def check_second_visit_offline(engine, form, site_url, folder, steps_program, checks):
    """After one visit over http the worker alone serves the next: with the server failing
    every file, the page loads and computes. Checked in Firefox; WebKit's MiniBrowser under
    its driver gets a worker, yet loads nothing from it with the server failing (what it
    shows is printed, not judged)."""
    s = engine.session
    url = site_url + "index.html"
    load(engine, url)
    s.wait_for("navigator.serviceWorker && navigator.serviceWorker.controller !== null", 15)
    out = subprocess.run([steps_program], input="type\t年龄\t3\n", capture_output=True,
                         text=True, check=True).stdout.splitlines()
    expected = expected_view(form, json.loads(out[-1])["state"])
    SERVER.hold(os.listdir(folder), seconds=0, status=503)
    try:
        s.command("Navigate", url="about:blank")
        usable = bool(load(engine, url))
        if usable:
            s.click("年龄")
            s.evaluate("document.activeElement.select()")
            s.keys("3")
            s.wait_for("document.getElementById('年龄得分').textContent === %s"
                       % json.dumps(expected["texts"]["年龄得分"]), 2)
        seen = s.evaluate(SHOWN % json.dumps(form)) if usable else {}
    finally:
        SERVER.hold()
    what = "%s: a second visit with every file failing on the server: usable, 3 typed into 年龄" \
        % engine.name
    seen = [usable, {k: seen.get(k) for k in ("texts", "picked", "enabled", "checked")}]
    if engine.name == "firefox":
        checks.check(what, [True, expected], seen)
    else:
        print("   not judged: %s: %s" % (what, "as expected" if seen == [True, expected]
                                         else "not usable" if not usable else "other values"))


def check_early_link(engine, form, site_url, steps_program, checks):
    """A page opened from a link while its scripts are held back, acted on by the user's own
    keys and click meanwhile: when they come, the link first, then the user's actions in
    their order, one message, as page_test checks in Chromium."""
    s = engine.session
    link = site_url + "index.html#v1&edu=3&age=30&pen=12"
    # The worker would serve the held scripts from its cache.
    s.execute("return navigator.serviceWorker.getRegistrations()"
              ".then((all) => Promise.all(all.map((r) => r.unregister())));")
    s.command("Navigate", url="about:blank")
    SERVER.hold(page_test.SCRIPTS, seconds=20)
    try:
        # Not WebDriver's navigation, which would wait for the held scripts.
        s.execute("location.href = arguments[0];", link)
        s.wait_for("location.hash === '#v1&edu=3&age=30&pen=12' &&"
                   " document.getElementById('公司申办') !== null")
        s.click("年龄")
        s.keys("a", modifier="Control")
        s.keys("45", interval=0.05)
        s.click("公司申办")
        # The box holds what was typed; its score still the page's start.
        checks.check(engine.name + ": steps taken before the module", ["45", "5", True],
                     s.evaluate("['年龄', '年龄得分', '公司申办'].map((n) => {"
                                " const e = document.getElementById(n);"
                                " return e.type === 'checkbox' ? e.checked :"
                                " e.value ?? e.textContent; })"))
        # A command that rewrites the form: refused in sight and heard, not kept.
        s.click("重置")
        checks.check(engine.name + ": 重置 before the module: unavailable, refused in sight and"
                     " heard", ["true", form["stillLoading"], form["stillLoading"]],
                     s.evaluate(page_test.REFUSED % json.dumps("重置")))
    finally:
        SERVER.hold()
    lines = ["open\t年龄\t" + link, "type\t年龄\t45", "check\t公司申办\t1", "result\t年龄"]
    result = json.loads(subprocess.run([steps_program], input="\n".join(lines) + "\n",
                                       capture_output=True, text=True,
                                       check=True).stdout.splitlines()[-1])
    s.wait_for("document.getElementById('announcer').textContent === %s"
               % json.dumps(result["said"]), 10)
    seen = s.evaluate(SHOWN % json.dumps(form))
    checks.check(engine.name + ": a link and steps before the module: fields, heard once,"
                 " the fragment gone",
                 [expected_view(form, result["state"]), result["said"], ""],
                 [{k: seen[k] for k in ("texts", "picked", "enabled", "checked")}, seen["said"],
                  s.evaluate("location.hash")])


def check_plan_links(engine, steps_program, checks, site_url, shots=None):
    """A plan's link opened: its plan and the path with it as web_steps has them; the link the
    page then makes opened again, the same; hostile plan items skipped and counted."""
    s = engine.session
    url = site_url + "index.html"
    link = url + "#v1&age=41&edu=2&pen=30&med=30&pedu=%s.3&pinj=%s.1" % (
        page_test.month_key(5), page_test.month_key(3))
    for what, address in (("a plan's link", link), ("its link again", None),
                          ("hostile plan items", url + page_test.hostile_plan())):
        if address is None:  # the link the page makes, through the share sheet
            s.evaluate("(navigator.share = (data) => { window.__shared = data;"
                       " return Promise.resolve(); }, document.getElementById('share').click(),"
                       " true)")
            address = s.wait_for("window.__shared && window.__shared.url", 3) or url
        s.command("Navigate", url="about:blank")
        load(engine, address)
        s.wait_for("document.querySelectorAll('#plan-items li').length", 5)
        items = s.evaluate(page_test.PLAN_ITEMS)
        expected = page_test.path_natively(steps_program, ["open\t年龄\t" + address], items)
        checks.check(engine.name + ": " + what + ": the plan and the path with it, two changes",
                     [expected, 2], [page_test.path_seen(s, expected), len(items)])
    if shots:  # the section with a plan, scrolled to
        s.evaluate("(document.getElementById('path').scrollIntoView(), true)")
        save(s, shots, "%s-desktop-plan.png" % engine.name)


def check_printed(engine, form, site_url, steps_program, checks):
    """Firefox's own print to PDF (WebDriver's print, on A4 with the report's margins) of a
    situation opened by its link, read back as page_test reads Chromium's."""
    s = engine.session
    url = site_url + "index.html"
    link = url + "#v1&edu=3&age=30&pen=12"
    expected = page_test.expected_print(url, link, steps_program)
    s.command("Navigate", url="about:blank")
    s.command("Navigate", url=link)
    # The second part has come: the scheme's marks are the situation's.
    s.wait_for("%s.includes('合计 ' + %s + ' 分')" % (page_test.MARKS,
                                                    json.dumps(expected["total"])))
    data = s.command("Print", orientation="portrait", background=False,
                     page={"width": 21.0, "height": 29.7},
                     margin={"top": 1.2, "bottom": 1.2, "left": 1.2, "right": 1.2})
    page_test.check_pdf(base64.b64decode(data), form, expected, checks, engine.name + ": ")


def run_desktop(engine, form, site_url, steps_program, checks, shots, folder):
    s = engine.session
    url = site_url + "index.html"
    check_without_worker(engine, form, "file://%s/index.html" % folder, steps_program, checks)
    checks.check(engine.name + ": usable after loading", True, bool(load(engine, url)))
    played = run_steps(engine, form, steps_program, checks, phone=False)
    page_test.check_path(s, steps_program, played, checks, engine.name + ": ")
    if shots:  # the section, scrolled to
        save(s, shots, "%s-desktop-path.png" % engine.name)
    check_paste(engine, form, steps_program, checks, played)
    check_repick_after_reset(engine, form, steps_program, checks,
                             played + ["paste\t医疗月数\t12ab"])
    if shots:  # the form filled in
        save(s, shots, "%s-desktop.png" % engine.name)
    page_test.check_geometry(s, form, checks, engine.name + ": ")
    checks.check(engine.name + ": no label's text wrapped into lines its box cuts", [],
                 s.evaluate(WRAPPED))
    check_captions(engine, checks)
    page_test.check_faces(s, form, checks, engine.name + ": ")
    page_test.check_contrast(s, form, checks, engine.name + ": ", phone=False)
    check_early_link(engine, form, site_url, steps_program, checks)
    check_plan_links(engine, steps_program, checks, site_url, shots)
    if engine.name == "firefox":
        check_printed(engine, form, site_url, steps_program, checks)
    check_second_visit_offline(engine, form, site_url, folder, steps_program, checks)


def run_phone(engine, form, site_url, steps_program, checks, shots, folder):
    """In a frame 360 CSS pixels wide, at 3 device pixels to one, as on a phone."""
    s = engine.session
    checks.check(engine.name + " phone: usable after loading", True,
                 bool(load(engine, site_url + "phone.html", frame=True)))
    checks.check(engine.name + " phone: the phone layout at 360, 3 device pixels to one",
                 [PHONE[0], 3, "grid"], s.evaluate(
                     "[innerWidth, devicePixelRatio,"
                     " getComputedStyle(document.getElementById('form')).display]"))
    played = run_steps(engine, form, steps_program, checks, phone=True)
    page_test.check_path(s, steps_program, played, checks, engine.name + " phone: ")
    if shots:
        time.sleep(0.5)  # WebKit's picture lags its last layout
        save(s, shots, "%s-360-path.png" % engine.name)
    phone_checks(engine, checks)
    page_test.check_faces(s, form, checks, engine.name + " phone: ")
    page_test.check_contrast(s, form, checks, engine.name + " phone: ", phone=True)
    check_share_fallback(engine, form, steps_program, checks, played)
    if shots:
        s.evaluate("document.activeElement.blur(), scrollTo(0, 0)")
        save(s, shots, "%s-360.png" % engine.name)


def save(session, folder, name):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(session.screenshot())
    print("   saved %s" % os.path.join(folder, name))


def main():
    args = sys.argv[1:]
    shots = None
    if "--screenshots" in args:
        at = args.index("--screenshots")
        shots = args[at + 1]
        del args[at:at + 2]
    if len(args) < 2:
        print(__doc__)
        return 2
    site, steps_program, names = args[0], args[1], args[2:] or ["webkit", "firefox"]
    form = json.loads(subprocess.run([steps_program, "--form"], capture_output=True, text=True,
                                     check=True).stdout)
    # The site as built, and beside it the frame page the phone runs in.
    folder = tempfile.mkdtemp(prefix="pelmora-engines-")
    shutil.copytree(site, folder, dirs_exist_ok=True)
    with open(os.path.join(folder, "phone.html"), "w", encoding="utf-8") as f:
        f.write(FRAME)
    global SERVER
    server = SERVER = page_test.Server(folder)
    site_url = "http://127.0.0.1:%d/" % server.port
    status = 0
    try:
        for name in names:
            start = time.monotonic()
            checks = Checks()
            print("== %s" % name, flush=True)
            for limit in LIMITS[name]:
                print("   cannot: %s" % limit)
            for run, scale in ((run_desktop, 1), (run_phone, 3)):
                try:
                    engine = {"webkit": WebKit, "firefox": Firefox}[name](scale)
                except Exception as error:  # noqa: BLE001 (reported, and the run fails)
                    print("%s could not start: %s" % (name, error))
                    status = 2
                    continue
                if scale == 1:
                    print("   %s %s" % (engine.session.capabilities.get("browserName"),
                                       engine.session.capabilities.get("browserVersion")))
                try:
                    run(engine, form, site_url, steps_program, checks, shots, folder)
                finally:
                    engine.close()
            print("%s: %d passed, %d failed in %.0f s" % (name, checks.passed, checks.failed,
                                                        time.monotonic() - start))
            if checks.failed:
                status = max(status, 1)
    finally:
        server.close()
        shutil.rmtree(folder, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())
