#!/usr/bin/env bash
# Runs a Windows program under Wine in the given prefix, quietly:
#   wine-run.sh PREFIX PROGRAM.exe [ARGS...]
#   wine-run.sh PREFIX                      only makes the prefix
# The prefix is made on first use, once, even when several tests start together. Wine's
# offers to install Mono and Gecko are turned off: nothing here needs them.
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/.pelmora-ready" ]; then
    mkdir -p "$(dirname "$prefix")"
    (
        flock 9
        if [ ! -f "$prefix/.pelmora-ready" ]; then
            # A wineboot that fails early leaves a prefix without kernel32.dll, where no
            # program starts: such a prefix is made again, at most three times.
            for attempt in 1 2 3; do
                echo "making the Wine prefix $prefix" >&2
                wineboot -i >/dev/null 2>&1 &
                boot=$!
                for ((waited = 5; waited <= 300; waited += 5)); do
                    sleep 5
                    kill -0 "$boot" 2>/dev/null || break
                    echo "  still making the prefix (${waited} s)" >&2
                done
                wait "$boot" || true
                wineserver -w
                [ -f "$prefix/drive_c/windows/system32/kernel32.dll" ] && break
                echo "  the prefix came out without kernel32.dll (try $attempt of 3)" >&2
                wineserver -k 2>/dev/null || true
                rm -rf "$prefix"
                [ "$attempt" -lt 3 ] || exit 1
            done
            touch "$prefix/.pelmora-ready"
        fi
    ) 9>"$prefix.lock"
fi
[ $# -eq 0 ] && exit 0
exec wine "$@"
