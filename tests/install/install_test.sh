#!/usr/bin/env bash
# The installation, as a user meets it: `cmake --install` into a scratch prefix, the prefix made
# read-only, then both installed programs run from its bin/ with a fresh HOME and fresh XDG
# folders: the tool builds, prints and changes a data file and reads and writes a simulated radio;
# the window program starts and closes on the offscreen platform, on a first run and after it.
# Passes when every step succeeds, the settings the programs write appear in the user's
# configuration folder, and nothing below the prefix has changed (compared by a listing with
# checksums taken before and after, since permissions do not stop root).
#
#   bash tests/install/install_test.sh BUILD_FOLDER [CMAKE]
set -euo pipefail
build="$(cd "$1" && pwd)"
cmake="${2:-cmake}"

work="$(mktemp -d)"
cleanup() {
    [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null || true
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
step() { echo "== $*"; }

prefix="$work/prefix"
step "cmake --install $build --prefix $prefix"
"$cmake" --install "$build" --prefix "$prefix" > "$work/install.log"

step "layout"
for path in bin/veloran bin/veloran-cli; do
    [ -L "$prefix/$path" ] || fail "$path is not a link"
    [ -x "$prefix/$path" ] || fail "$path does not lead to a program"
done
for path in lib/veloran/installed lib/veloran/Version.ini lib/veloran/language/mysetup.ini \
    lib/veloran/V200/veloran lib/veloran/V200/veloran-cli lib/veloran/V200/language/english.ini \
    lib/veloran/V200/language/chinese.ini lib/veloran/V200/Init/ZT515_0.dat \
    lib/veloran/V200/Init/ZT515G_0.dat lib/veloran/V200/StartE.jpg lib/veloran/V200/StartC.jpg \
    lib/veloran/V200/PIC/BK_1.jpg lib/veloran/V200/help/english/index.html \
    share/applications/org.veloran.Veloran.desktop share/metainfo/org.veloran.Veloran.metainfo.xml \
    share/mime/packages/veloran.xml share/icons/hicolor/scalable/apps/org.veloran.Veloran.svg \
    share/icons/hicolor/16x16/apps/org.veloran.Veloran.png \
    share/icons/hicolor/256x256/apps/org.veloran.Veloran.png \
    share/man/man1/veloran.1.gz share/man/man1/veloran-cli.1.gz \
    share/bash-completion/completions/veloran-cli lib/udev/rules.d/70-veloran-cables.rules \
    share/doc/veloran/copyright; do
    [ -f "$prefix/$path" ] || fail "$path is not installed"
done
# The settings records come with their defaults: no radio feature seen yet, every batch item
# ticked, no editing habit. The user's copies start from them.
records() {
    for name in Setting.ini BatchFun.ini Habit.ini; do
        printf '%s ' "$name"
        od -An -tx1 -v "$1/$name" 2>/dev/null | tr -s ' \n' ' '
        echo
    done
}
expected_records="Setting.ini  00 00 00 00 
BatchFun.ini  01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 
Habit.ini  00 00 00 00 00 00 00 00 00 00 "
[ "$(records "$prefix/lib/veloran/V200")" = "$expected_records" ] ||
    fail "the settings records are not installed with their defaults: $(records "$prefix/lib/veloran/V200")"
# The factory test mode's marker is not: it makes a factory copy.
[ ! -e "$prefix/lib/veloran/V200/TestData.ini" ] || fail "TestData.ini is installed"

snapshot() {
    (cd "$prefix" && find . -printf '%p %y %m %s %l\n' | LC_ALL=C sort &&
        find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}
chmod -R a-w "$prefix"
before="$(snapshot)"

# A fresh user, nothing of the build tree in reach.
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/xdg/config" XDG_DATA_HOME="$work/xdg/data"
export XDG_CACHE_HOME="$work/xdg/cache" XDG_RUNTIME_DIR="$work/xdg/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/docs"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
export PATH="$prefix/bin:$PATH"
cd "$work/docs"
user="$XDG_CONFIG_HOME/veloran"

step "veloran-cli new, set, show"
veloran-cli new -o radio.dat --model ZT515 --band "400 - 470 MHz" || fail "new"
[ "$(stat -c %s radio.dat 2>/dev/null)" = 10860 ] || fail "new wrote no 10860-byte data file"
[ "$(head -c 4 radio.dat 2>/dev/null)" = V200 ] || fail "the data file does not begin with V200"
veloran-cli set radio.dat 5 1 435.125 || fail "set"
veloran-cli show radio.dat > show.txt || fail "show"
grep -q "435.125" show.txt || fail "show does not print the channel set"
grep -q "400 - 470 MHz" show.txt || fail "show does not print the band"

step "veloran-cli sim, read, write"
# The simulated radio is a programmed ZT515 of the 400 - 470 MHz band, as the document is.
veloran-cli sim > sim.txt 2> sim.err &
sim_pid=$!
for _ in $(seq 100); do
    [ -s sim.txt ] && break
    sleep 0.1
done
port="$(head -n 1 sim.txt)"
if [ -c "$port" ]; then
    veloran-cli read --port "$port" -o read.dat --yes || fail "read from the simulated radio"
    [ "$(stat -c %s read.dat 2>/dev/null)" = 10860 ] || fail "read wrote no data file"
    veloran-cli write --port "$port" radio.dat --yes || fail "write to the simulated radio"
    veloran-cli read --port "$port" -o back.dat --yes || fail "read after the write"
    veloran-cli show back.dat | grep -q "435.125" || fail "the radio does not hold what was written"
else
    fail "the simulated radio gave no device ($(cat sim.err))"
fi
kill "$sim_pid"
wait "$sim_pid" || true
sim_pid=

# The window program, bounded in time: a message box on the offscreen platform would wait for
# ever, so a run that does not end by itself counts as a failure.
window() {
    local status=0
    timeout 60 veloran --quit-after-start "$@" > window.log 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        cat window.log >&2
        fail "veloran $* ended with status $status"
    fi
}

step "veloran, first run"
# The installation's mysetup.ini asks for the Initial Setup; closed without a radio, the
# program ends there and stores nothing.
window
[ ! -e "$user/mysetup.ini" ] || fail "a first run closed without a radio stored mysetup.ini"

step "veloran, past the first run, with a data file"
# As the Initial Setup leaves it once a radio has answered.
mkdir -p "$user"
printf '[language]\nIsFirstRun=0\ncomPort=1\n' > "$user/mysetup.ini"
window radio.dat
grep -q '^CurrentLanguage=[12]$' "$user/mysetup.ini" || fail "mysetup.ini was not written"
[ "$(stat -c %s "$user/Setting.ini" 2>/dev/null)" = 4 ] || fail "Setting.ini is not in $user"
grep -q '^MainWidth=' "$user/window.ini" 2>/dev/null || fail "window.ini is not in $user"

step "veloran, after a radio with the DTMF feature"
# A radio with the DTMF feature was read in an earlier run: the sticky bit survives the next
# start, with the installation's BatchFun.ini, and is stored again at exit.
printf '\0\0\0\1' > "$user/Setting.ini"
window
[ "$(od -An -tx1 "$user/Setting.ini" | tr -d ' \n')" = 00000001 ] ||
    fail "the DTMF feature was lost at start-up: Setting.ini holds $(od -An -tx1 "$user/Setting.ini")"

step "veloran, without XDG_CONFIG_HOME"
home2="$work/home2"
mkdir -p "$home2/.config/veloran"
printf '[language]\nIsFirstRun=0\ncomPort=1\n' > "$home2/.config/veloran/mysetup.ini"
HOME="$home2" XDG_CONFIG_HOME= window
[ -f "$home2/.config/veloran/Setting.ini" ] || fail "Setting.ini is not in ~/.config/veloran"

step "bash completion"
if [ -f /usr/share/bash-completion/bash_completion ]; then
    # Completes "$@" (the last word is the one being typed) with the installed completion.
    complete_words() {
        bash -c 'source /usr/share/bash-completion/bash_completion
            source "$1"; shift
            COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
            COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
            _veloran_cli veloran-cli "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
            printf "%s\n" "${COMPREPLY[@]}"' \
            sh "$prefix/share/bash-completion/completions/veloran-cli" "$@"
    }
    complete_words veloran-cli ex | grep -qx export-csv || fail "no command completed"
    bands="$(complete_words veloran-cli new --band 14 2>&1)"
    grep -qx '144\\ -\\ 146\\ MHz' <<<"$bands" || fail "no band completed; the completion gave: [$bands]"
    # The setting names come from the installed tool's own help.
    complete_words veloran-cli get radio.dat Fre | grep -qx FreStep || fail "no setting name completed"
else
    echo "(bash-completion is not installed: completion not checked)"
fi

step "nothing written below the prefix"
after="$(snapshot)"
if [ "$before" != "$after" ]; then
    diff <(echo "$before") <(echo "$after") >&2 || true
    fail "the installation changed"
fi

echo "user files:"
(cd "$work" && find xdg home home2 -type f | LC_ALL=C sort)
if [ "$failures" -gt 0 ]; then
    echo "install test: $failures failure(s)" >&2
    exit 1
fi
echo "install test: passed"
