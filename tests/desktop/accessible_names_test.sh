#!/usr/bin/env bash
# What a screen reader reads, through the desktop accessibility bus (AT-SPI) as Orca reads it:
# the program runs on Xvfb with openbox on a private D-Bus session with the accessibility bus
# (at-spi2-core's bus launcher, QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1), once in English and once in
# Chinese, and accessible_names_walk.py opens every screen and fails on any showing control whose
# name is empty or only its value. Prints, for each language, the screens, controls and names it
# counted.
#
#   bash tests/desktop/accessible_names_test.sh BUILD_ROOT
#
# BUILD_ROOT is the laid-out installation of the build (root/ with V200/veloran in it). Exits 77
# (skipped) when a tool is missing (scripts/install-deps.sh installs them all).
set -euo pipefail
root="$(cd "$1" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
launcher=/usr/libexec/at-spi-bus-launcher

for tool in Xvfb openbox xdotool dbus-run-session /usr/bin/python3 "$launcher"; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    echo "SKIP: python3-pyatspi is not installed (scripts/install-deps.sh installs it)"
    exit 77
fi

# Within the private session (this script run again, with the scratch folder and the language):
# the accessibility bus, the program, the walk.
if [[ "${VELORAN_A11Y_SESSION:-}" == 1 ]]; then
    work="$2"
    language="$3"
    "$launcher" --launch-immediately >"$work/launcher-$language.log" 2>&1 &
    launcher_pid=$!
    trap 'kill "$launcher_pid" "${program_pid:-}" 2>/dev/null || true' EXIT
    sleep 1
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    "$work/root/V200/veloran" >"$work/veloran-$language.log" 2>&1 &
    program_pid=$!
    /usr/bin/python3 "$here/accessible_names_walk.py" "$work/root/V200/language" "$language"
    exit $?
fi

# shellcheck source=desktop_session.sh
source "$here/desktop_session.sh"

cp -r "$root" "$work/root"
use_fresh_user
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
start_desktop

status=0
for language in 1 2; do
    # Set up as after the first run (no Initial Setup), in the language of this round.
    setup="$work/root/language/mysetup.ini"
    sed -i -e 's/^IsFirstRun=.*/IsFirstRun=0/' -e '/^CurrentLanguage=/d' "$setup"
    sed -i "s/^\[language\]\$/[language]\nCurrentLanguage=$language/" "$setup"
    rm -rf "$XDG_CONFIG_HOME"
    VELORAN_A11Y_SESSION=1 timeout 300 dbus-run-session -- \
        bash "$0" "$root" "$work" "$language" 2>"$work/session-$language.log" || status=1
done
if ((status != 0)); then
    fail "a screen has a control without a name (see the faults above)"
fi
echo "PASS: every control of every screen is named, in both languages"
