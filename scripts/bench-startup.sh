#!/bin/bash
# Start-up benchmark of the window program: from process start to the splash painted, from the
# splash's hand-over to the main window painted with its first document, and the resident memory
# then. Runs the program N times (default 10) with --measure-startup on the display, or on Xvfb
# when there is none, and prints each run and the median.
#
#   bash scripts/bench-startup.sh [build folder] [runs]
set -euo pipefail
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
build="${1:-build}"
runs="${2:-10}"
program="$build/root/V200/veloran"
[ -x "$program" ] || { echo "no program at $program; build first" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A copy of the installation that is past its first run, and settings of its own.
cp -r "$build/root" "$work/root"
printf '[language]\nIsFirstRun=0\ncomPort=1\nHandshaking=0\nStopBit=0\nCurrentLanguage=1\n' \
    > "$work/root/language/mysetup.ini"
export XDG_CONFIG_HOME="$work/config"

measure() {
    local start out
    start=$(date +%s%3N)
    out=$("$work/root/V200/veloran" --measure-startup 2>/dev/null)
    local splash main rss
    splash=$(awk '$1=="splash"{print $2}' <<<"$out")
    main=$(awk '$1=="main"{print $2}' <<<"$out")
    rss=$(awk '$1=="rss_kb"{print $2}' <<<"$out")
    echo "$((splash - start)) $((main - splash)) $((rss / 1024))"
}

run_all() {
    measure >/dev/null  # warm the caches
    for _ in $(seq "$runs"); do measure; done
}

results=$(run_all)
echo "start→splash ms, splash→main ms, RSS MB"
echo "$results"
median() { sort -n | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}'; }
echo "median: start→splash $(cut -d' ' -f1 <<<"$results" | median) ms," \
     "splash→main $(cut -d' ' -f2 <<<"$results" | median) ms," \
     "RSS $(cut -d' ' -f3 <<<"$results" | median) MB"
