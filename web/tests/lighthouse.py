#!/usr/bin/python3
"""Measures the page's first load as a phone on a slow link sees it: Lighthouse's default
mobile profile (simulated slow 4G, a 4x slower CPU) on the page, and on a static copy of it
with every <script> element removed (what the markup and style alone paint), RUNS times
each, the two in turn. Prints, per run and page, the first and largest contentful paints,
the total blocking time, the layout shift and the performance, accessibility and
best-practices scores, then the medians, and judges the page against the copy measured in
the same runs, so that a machine busy with other work slows both alike:
  - the page's performance at least the copy's less 2;
  - its total blocking time at most the copy's plus 50 ms;
  - its largest and its first contentful paint at most 1.1 times the copy's;
  - its accessibility and best practices 100.
A miss is measured again, RUNS more times each, and judged on all the runs: one busy spell
moves five runs' medians by as much as the margins, a page that is really slower stays so.

    /usr/bin/python3 web/tests/lighthouse.py SITE [LIGHTHOUSE]

SITE is the built folder (build/web/site); LIGHTHOUSE the npm package's program (by
default build/web-tests/node_modules/.bin/lighthouse, as dev.sh installs it). Both are
served compressed, as a static host serves them (the page test's server, serve.py).

Exit status 0 when the figures meet their marks, 1 when one misses (or a page paints
nothing), 2 when Lighthouse could not run at all (no Chromium, no Lighthouse, no report).
"""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

from page_test import Server  # the same server the page test uses

CATEGORIES = ("performance", "accessibility", "best-practices")
RUN_SECONDS = 300  # Lighthouse gives up on a load by itself after 45 s; this is for a hang
SCRIPT = re.compile(r"<script\b[^>]*>.*?</script\s*>\s*", re.S | re.I)
RUNS = 5  # a single run's performance moves by five points on a busy machine
# The marks, all against the copy's medians but the last: the page's performance at most
# this much below, its blocking time at most this much above, its paints at most this many
# times as late; its own accessibility and best practices at least these.
PERFORMANCE_BELOW = 2
BLOCKING_ABOVE_MS = 50
PAINT_RATIO = 1.1
LEAST = {"accessibility": 100, "best-practices": 100}
# The timings read from each report, by audit, with how they are printed.
TIMINGS = {"first-contentful-paint": "first paint %.0f ms",
           "largest-contentful-paint": "largest paint %.0f ms",
           "total-blocking-time": "blocking %.0f ms",
           "cumulative-layout-shift": "shift %.3f"}


def static_copy(site, folder):
    shutil.copytree(site, folder, dirs_exist_ok=True)
    index = os.path.join(folder, "index.html")
    with open(index, encoding="utf-8") as f:
        page = f.read()
    with open(index, "w", encoding="utf-8") as f:
        f.write(SCRIPT.sub("", page))


def lighthouse(program, url, report):
    """Lighthouse's JSON report on url, or None when it gave none. It exits 1 on a page it
    could not measure (no paint, for one) but still writes the report that says why."""
    environment = dict(os.environ, CHROME_PATH=shutil.which("chromium"))
    if os.path.exists(report):
        os.remove(report)  # the runs share the file: never read an earlier run's report
    try:
        run = subprocess.run(
            [program, url, "--chrome-flags=--headless=new --no-sandbox --disable-gpu",
             "--output=json", "--output-path=" + report,
             "--only-categories=" + ",".join(CATEGORIES), "--quiet"],
            env=environment, stdin=subprocess.DEVNULL, capture_output=True, text=True,
            timeout=RUN_SECONDS)
    except subprocess.TimeoutExpired:
        print("   Lighthouse took over %d s on %s" % (RUN_SECONDS, url))
        return None
    try:
        with open(report, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        # What it said is the only clue then.
        print("\n".join("   | " + line for line in run.stderr.splitlines()[-20:]))
        return None


def figures(what, report):
    """Prints the page's line; returns its timings and scores in one dict, or None."""
    error = report.get("runtimeError")
    if error:
        print("   %-12s no figures: %s" % (what, error.get("message") or error.get("code")))
        return None
    out = {name: report["audits"][name].get("numericValue") for name in TIMINGS}
    for name in CATEGORIES:
        score = report["categories"][name]["score"]
        out[name] = None if score is None else round(score * 100)
    print("   %-12s %s; %s" % (
        what, ", ".join("-" if out[k] is None else form % out[k] for k, form in TIMINGS.items()),
        ", ".join("%s %s" % (k, "-" if out[k] is None else out[k]) for k in CATEGORIES)))
    return None if None in out.values() else out


def judge(runs):
    """The medians of the runs of the page and of the copy against the marks: the misses."""
    page, copy = ({name: statistics.median(run[name] for run in runs[what])
                   for name in list(TIMINGS) + list(CATEGORIES)}
                  for what in ("page", "static copy"))
    for what, m in (("page", page), ("static copy", copy)):
        print("   medians of %d, %-12s %s; %s" % (
            len(runs[what]), what, ", ".join(form % m[k] for k, form in TIMINGS.items()),
            ", ".join("%s %g" % (k, m[k]) for k in CATEGORIES)))
    first = page["first-contentful-paint"] / copy["first-contentful-paint"]
    largest = page["largest-contentful-paint"] / copy["largest-contentful-paint"]
    blocking = page["total-blocking-time"] - copy["total-blocking-time"]
    performance = page["performance"] - copy["performance"]
    print("   the page against the copy: performance %+g, blocking time %+.0f ms, first paint"
          " %.2fx, largest paint %.2fx" % (performance, blocking, first, largest))
    misses = ["%s %g, below %d" % (name, page[name], least)
              for name, least in LEAST.items() if page[name] < least]
    if performance < -PERFORMANCE_BELOW:
        misses.append("performance %g, more than %d below the static copy's %g"
                      % (page["performance"], PERFORMANCE_BELOW, copy["performance"]))
    if blocking > BLOCKING_ABOVE_MS:
        misses.append("total blocking time %.0f ms, more than %d ms over the static copy's"
                      " %.0f ms" % (page["total-blocking-time"], BLOCKING_ABOVE_MS,
                                    copy["total-blocking-time"]))
    if largest > PAINT_RATIO:
        misses.append("largest contentful paint %.2fx the static copy's, over %.1fx"
                      % (largest, PAINT_RATIO))
    if first > PAINT_RATIO:
        misses.append("first contentful paint %.2fx the static copy's, over %.1fx"
                      % (first, PAINT_RATIO))
    return misses


def main():
    args = sys.argv[1:]
    if len(args) not in (1, 2):
        print(__doc__)
        return 2
    site = args[0]
    program = args[1] if len(args) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "build", "web-tests",
        "node_modules", ".bin", "lighthouse")
    if not os.path.exists(os.path.join(site, "index.html")):
        print("missing %s" % os.path.join(site, "index.html"))
        return 2
    if not shutil.which(program):
        print("missing Lighthouse at %s (npm ci --prefix build/web-tests)" % program)
        return 2
    if not shutil.which("chromium"):
        print("missing chromium (Debian package chromium)")
        return 2

    work = tempfile.mkdtemp(prefix="pelmora-lighthouse-")
    servers = []
    try:
        copy = os.path.join(work, "static")
        static_copy(site, copy)
        runs = {"page": [], "static copy": []}
        # A miss is measured once more and judged on all the runs: a single busy spell of
        # the machine moves five runs' medians by as much as the margins, a real loss of
        # speed stays.
        for attempt in range(2):
            for _ in range(RUNS):
                for what, folder, name in (("page", site, "page.json"),
                                           ("static copy", copy, "static.json")):
                    servers.append(Server(folder))
                    url = "http://127.0.0.1:%d/index.html" % servers[-1].port
                    report = lighthouse(program, url, os.path.join(work, name))
                    if report is None:
                        print("   Lighthouse gave no report on the %s (%s)" % (what, url))
                        return 2
                    runs[what].append(figures(what, report))
                    servers.pop().close()
            if None in runs["page"] + runs["static copy"]:
                print("   FAIL: a page without figures")
                return 1
            misses = judge(runs)
            if not misses:
                break
            if attempt == 0:
                print("   missed (%s): %d runs more" % ("; ".join(misses), RUNS))
        for miss in misses:
            print("   FAIL: %s" % miss)
        return 1 if misses else 0
    except (OSError, RuntimeError, subprocess.SubprocessError) as error:
        print("   Lighthouse could not run: %s" % error)
        return 2
    finally:
        for server in servers:
            server.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
