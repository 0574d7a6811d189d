#!/usr/bin/python3
"""Uses the page with a real screen reader, Orca, in Firefox ESR, keyboard only: what a blind
user hears of the actions that change the most of the page (a pick, 统一（月）, 重置), with the
path's section, the scheme's table and a plan on it; of adding to the plan, and of F2
and F3.

    /usr/bin/python3 web/tests/orca_page_test.py SITE STEPS

SITE is the built folder (build/web/site), opened from disk; STEPS the native helper
web_steps, which gives each sentence the page must say. Inside its own Xvfb and D-Bus
session (tests/outside's), starts the accessibility bus, Orca with its debug log, then
Firefox with the page, and presses real keys with xdotool; Firefox's Marionette only reads
where the focus is. Orca's SPEECH OUTPUT lines are judged by their time stamps once it has
stopped (tests/outside/orca_test.py). Prints one line per failed check and "N passed, M
failed"; exit status 0 passed, 1 a check failed, 2 could not run. Needs Debian's orca,
speech-dispatcher, firefox-esr and what the outside test needs.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "outside"))
import orca_test as orca  # noqa: E402  Orca's start, its log and the judging of its lines
import outside_test as outside  # noqa: E402  the session, the X helpers
from engines_test import free_port  # noqa: E402
from webdriver import MarionetteSession  # noqa: E402

STEPS_VARIABLE = "PELMORA_WEB_STEPS"  # the helper's path, through the session's relaunch
# After a step's keys: Orca's queue worked through (see orca_test.SETTLE), the page's idle
# updates of what is out of sight included.
SETTLE = 2.0


def said(steps_program, lines, kind="said"):
    """What the page says after the helper's lines: the last step's sentence."""
    out = subprocess.run([steps_program], input="\n".join(lines) + "\n", capture_output=True,
                         text=True, check=True).stdout.splitlines()
    return json.loads(out[-1])[kind]


def plan(steps_program):
    """(title, what to do, the control then focused or None, what Orca must say, in order: a
    line containing each text), with the sentences the helper gives."""
    played = []

    def heard(*lines):
        played.extend(lines)
        return said(steps_program, played)
    pick = heard(*["pick\t选择学历\t%d" % i for i in range(4)])
    typed = heard("type\t统一月数\t24")
    unified = heard("click\t统一月")
    path = said(steps_program, played + ["path\t年龄"]).split("\n")[0]
    planned = heard("planadd\t年龄\t6\t0")
    reset = heard("click\t重置")
    return [
        # A control reached by Tab puts Orca in its focus mode, where keys reach the page.
        ("Tab and back to 选择学历", [("key", "Tab"), ("key", "shift+Tab")], "选择学历", []),
        ("Down four times in 选择学历", [("key", "Down")] * 4, "选择学历", [pick]),
        ("24 in 统一月数", [("to", "统一月数"), ("type", "24")], "统一月数", [typed]),
        ("space on 统一（月）", [("to", "统一月"), ("key", "space")], "统一月", [unified]),
        ("F2: the section and its sentence", [("key", "F2")], "path-chart",
         ["入户时间推算", path]),
        ("a change added to the plan",
         [("to", "plan-change")] + [("key", "Down")] * 6 + [("to", "plan-add"), ("key", "space")],
         "plan-add", [planned]),
        ("space on 重置, with the plan", [("to", "重置"), ("key", "space")], "重置", [reset]),
        ("F3: the scheme's table by its name", [("key", "F3")], None, ["评分标准", "table"]),
    ]


class Firefox:
    """Firefox ESR on the session's display, accessible, with Marionette to read the focus."""

    def __init__(self, env):
        self.profile = tempfile.mkdtemp(prefix="pelmora-orca-firefox-")
        port = free_port()
        prefs = {"marionette.port": port, "browser.shell.checkDefaultBrowser": False,
                 "datareporting.policy.dataSubmissionEnabled": False,
                 "toolkit.telemetry.reportingpolicy.firstRun": False,
                 "browser.startup.homepage_override.mstone": "ignore",
                 "browser.aboutwelcome.enabled": False, "app.update.disabledForTesting": True,
                 "network.captive-portal-service.enabled": False,
                 "remote.prefs.recommended": True}
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for key, value in prefs.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(key), json.dumps(value)))
        self.process = subprocess.Popen(
            ["firefox-esr", "--marionette", "--no-remote", "--profile", self.profile],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=dict(env, GNOME_ACCESSIBILITY="1", MOZ_ENABLE_WAYLAND="0"))
        self.session = MarionetteSession(port)

    def focus(self):
        return self.session.evaluate("document.activeElement && document.activeElement.id")

    def close(self):
        try:
            self.session.command("DeleteSession")
        except Exception:
            pass
        orca.stop(self.process)
        shutil.rmtree(self.profile, ignore_errors=True)


def drive(firefox, steps, report):
    """Runs the steps by real keys; returns them with the time each started."""
    wids = outside.xdotool("search", "--sync", "--onlyvisible", "--class", "firefox").split()
    if not wids:
        report.line(False, "start", "no Firefox window")
        return None
    outside.xdotool("windowfocus", "--sync", wids[-1])
    done = []
    for n, (title, actions, focus, expected) in enumerate(steps, start=1):
        print(f"step {n}/{len(steps)}: {title}", flush=True)
        start = orca.seconds_of_day()
        for what, value in actions:
            if what == "to":  # Tab along the page's own order to the control
                for _ in range(40):
                    if firefox.focus() == value:
                        break
                    outside.xdotool("key", "Tab")
                    time.sleep(0.15)
                start = orca.seconds_of_day()  # heard from the action on
            elif what == "type":
                outside.xdotool("type", "--delay", "120", value)
            else:
                outside.xdotool("key", value)
        seen = outside.poll(firefox.focus, lambda f: focus is None or f == focus)
        if focus is not None and seen != focus:
            report.check(f"focus after {title!r}", focus, seen)
            return None
        time.sleep(SETTLE)
        done.append((title, expected, start))
    return done


def judge(report, done, lines, end):
    for i, (title, expected, start) in enumerate(done):
        stop = done[i + 1][2] if i + 1 < len(done) else end
        heard = [text for at, text in lines if start <= at < stop]
        rest = iter(heard)
        ok = all(any(want in line for line in rest) for want in expected)
        report.line(ok, f"Orca on {title!r}",
                    repr(heard) if ok else f"expected lines with {expected!r} in this order, "
                                           f"heard {heard!r}")


def run_checks(site):
    report = outside.Report(verbose=os.environ.get("PELMORA_VERBOSE") == "1")
    if not outside.display_usable():
        print("the X display of xvfb-run cannot be opened", flush=True)
        return outside.DISPLAY_UNUSABLE
    started = time.monotonic()
    steps = plan(os.environ[STEPS_VARIABLE])
    scratch = tempfile.mkdtemp(prefix="pelmora-orca-page-")
    runtime = os.path.join(scratch, "runtime")
    os.mkdir(runtime, 0o700)
    log_path = os.path.join(scratch, "orca.log")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, LANG="C.UTF-8", LANGUAGE="C")
    children = []
    firefox = None
    try:
        children.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher",
                                          "--launch-immediately"], env=env))
        process = subprocess.Popen(["orca", "-u", os.path.join(scratch, "orca-settings"),
                                    f"--debug-file={log_path}"], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        children.append(process)
        if not orca.wait_for_orca(process, timeout=30):
            report.line(False, "start", "Orca did not register its event listeners")
            return outside.finish(report, os.devnull, started)
        firefox = Firefox(env)
        firefox.session.command("Navigate", url="file://" + os.path.abspath(site) + "/index.html")
        if outside.poll(firefox.focus, lambda f: f == "选择学历") != "选择学历":
            report.line(False, "start", "the page did not bind")
        else:
            time.sleep(SETTLE)  # the page's load heard
            done = drive(firefox, steps, report)
            end = orca.seconds_of_day()
            firefox.close()
            firefox = None
            orca.stop(process, signal.SIGINT, timeout=20)  # it writes the rest of its log
            if done is not None:
                judge(report, done, orca.speech_lines(log_path), end)
                # Orca drops what comes amid a flood of events (the page's own changes of a
                # 重置): told, for whoever looks into a failure.
                with open(log_path, encoding="utf-8", errors="replace") as log:
                    floods = sum("due to flood" in line for line in log)
                print(f"events Orca dropped in floods: {floods}")
    except Exception as error:  # a broken bus or a vanished window: say so, don't hang
        report.line(False, "run", f"stopped by {type(error).__name__}: {error}")
    finally:
        if firefox:
            firefox.close()
        for child in reversed(children):
            orca.stop(child)
    if report.failed and os.path.exists(log_path):
        kept = os.path.join(tempfile.gettempdir(), "pelmora-orca-page-failed.log")
        shutil.copyfile(log_path, kept)
        print(f"Orca's debug log is kept in {kept}")
    code = outside.finish(report, os.devnull, started)
    shutil.rmtree(scratch, ignore_errors=True)
    return code


def missing_tools():
    return orca.missing_tools() + ([] if shutil.which("firefox-esr")
                                   else [("Firefox ESR", "firefox-esr")])


def main():
    if os.environ.get(outside.SESSION_FLAG):  # relaunched with the site alone
        return run_checks(sys.argv[1])
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    site = os.path.abspath(sys.argv[1])
    for path in (os.path.join(site, "index.html"), sys.argv[2]):
        if not os.path.exists(path):
            print(f"missing {path}: build it first", file=sys.stderr)
            return 2
    os.environ[STEPS_VARIABLE] = os.path.abspath(sys.argv[2])
    return outside.relaunch_in_session(site, os.path.abspath(__file__), missing_tools)


if __name__ == "__main__":
    sys.exit(main())
