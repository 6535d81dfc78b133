#!/usr/bin/env bash
# Typing goes into the channel grid at once after a command that replaces the document, under a
# real window manager (where the window's activation comes from the window manager, after the
# question box has closed, rather than at once as on the offscreen platform): the program runs
# on Xvfb with openbox, is driven with xdotool through File › New (Ctrl+N, Enter on the question),
# "440" typed and Enter, then File › Save As into a scratch file, in which veloran-cli must show
# a channel at 440 MHz.
#
#   bash tests/desktop/focus_after_new_document_test.sh BUILD_ROOT VELORAN_CLI
#
# BUILD_ROOT is the laid-out installation of the build (root/ with V200/veloran in it). Exits 77
# (skipped) when Xvfb, openbox or xdotool is not installed (scripts/install-deps.sh installs them).
set -euo pipefail
root="$(cd "$1" && pwd)"
cli="$2"

for tool in Xvfb openbox xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done

work="$(mktemp -d)"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log")"; cat "$log"; } >&2
    done
    exit 1
}
# wait_for SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds or the time is up.
wait_for() {
    local tenths=$(($1 * 10))
    shift
    for _ in $(seq "$tenths"); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# A copy of the installation, set up as after the first run (English, no Initial Setup), and a
# fresh user.
cp -r "$root" "$work/root"
setup="$work/root/language/mysetup.ini"
sed -i -e 's/^IsFirstRun=.*/IsFirstRun=0/' "$setup"
grep -q '^CurrentLanguage=' "$setup" || sed -i 's/^\[language\]$/[language]\nCurrentLanguage=1/' "$setup"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY SESSION_MANAGER QT_QPA_PLATFORMTHEME

# The X server, on a display number it picks itself.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

openbox --startup "touch $work/openbox-ready" >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 20 test -e "$work/openbox-ready" || fail "openbox did not start"
sleep 0.5

"$work/root/V200/veloran" >"$work/veloran.log" 2>&1 &
pids+=($!)
# The program's visible windows, one id a line.
windows() { xdotool search --onlyvisible --class veloran 2>/dev/null || true; }
count_is() { [ "$(windows | wc -l)" -eq "$1" ]; }
window=""
main_active() {
    window="$(windows | head -n 1)"
    [ -n "$window" ] && [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]
}
wait_for 60 main_active || fail "the main window did not appear, or the window manager did not activate it"
sleep 1

# File › New, confirmed with Enter in its question box.
xdotool key --clearmodifiers ctrl+n
wait_for 20 count_is 2 || fail "File › New asked nothing"
sleep 0.3
xdotool key --clearmodifiers Return
wait_for 20 count_is 1 || fail "the question box did not close"
wait_for 20 main_active || fail "the main window is not active again"
# The new document replaces the old one a moment later (100 ms).
sleep 1
xdotool type --delay 50 440
xdotool key --clearmodifiers Return
sleep 0.5

# File › Save As into the scratch folder.
saved="$work/typed.dat"
xdotool key --clearmodifiers ctrl+shift+s
wait_for 20 count_is 2 || fail "Save As showed no dialog"
sleep 0.5
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$saved"
xdotool key --clearmodifiers Return
wait_for 20 test -s "$saved" || fail "the document was not saved to $saved"
sleep 0.5

shown="$("$cli" show "$saved" 2>&1)" || fail "veloran-cli show: $shown"
if grep -q "440\.00000" <<<"$shown"; then
    echo "PASS: typing after File › New reached the grid"
else
    fail "no channel receives on 440 MHz: the typing after File › New was lost
$(head -n 20 <<<"$shown")"
fi
