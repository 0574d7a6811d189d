#!/usr/bin/env bash
# A Wine session held open for a run of tests, apart from any test's output:
#   wine-session.sh PREFIX KEEPER.exe   starts the server and the keeper, returns when ready
#   wine-session.sh PREFIX              ends every Wine process of the prefix
# Without it each test's `wine` starts the server and Wine's background processes when none
# run, and these keep that test's standard error open (so ctest waits for them), and end
# when the last program ends, racing with the next test's start.
set -euo pipefail
prefix=$1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ $# -eq 1 ]; then
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    exit 0
fi
keeper=$2
"$(dirname "$0")/wine-run.sh" "$prefix" # makes the prefix if it is not there yet
ready=$prefix.keeper
# Up to three tries: a server that the last program left is still ending for a moment, and
# a keeper that reaches it dies with it.
for attempt in 1 2 3; do
    wineserver -p </dev/null >/dev/null 2>&1 || true
    rm -f "$ready"
    setsid wine "$keeper" </dev/null >"$ready" 2>/dev/null &
    for ((i = 0; i < 600; i++)); do
        grep -qx ready "$ready" 2>/dev/null && exit 0
        kill -0 $! 2>/dev/null || break
        sleep 0.1
    done
    echo "the Wine session did not start (try $attempt)" >&2
    timeout 30 wineserver -w 2>/dev/null || true
done
exit 1
