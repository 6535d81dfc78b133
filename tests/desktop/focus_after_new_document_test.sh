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

# shellcheck source=desktop_session.sh
source "$(dirname "$0")/desktop_session.sh"

# A copy of the installation, set up as after the first run (English, no Initial Setup), and a
# fresh user.
cp -r "$root" "$work/root"
setup="$work/root/language/mysetup.ini"
sed -i -e 's/^IsFirstRun=.*/IsFirstRun=0/' "$setup"
grep -q '^CurrentLanguage=' "$setup" || sed -i 's/^\[language\]$/[language]\nCurrentLanguage=1/' "$setup"
use_fresh_user
start_desktop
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
