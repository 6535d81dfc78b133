#!/usr/bin/env bash
# Checks the desktop integration files and the udev rule as the desktop and udev will read them:
#  - the desktop entry with desktop-file-validate, the AppStream metadata with appstreamcli;
#  - the data file type: installed into a scratch data folder, a data file is recognised by its
#    name and, under another name, by its data version tag; the desktop entry and the metadata
#    name that type;
#  - the udev rule with `udevadm verify`, or where that is missing (systemd before 253) with
#    `udevadm test` reading it alone in a private mount namespace: any complaint fails.
#
#   bash scripts/check-packaging.sh [packaging folder]   (default: packaging/ of this checkout)
#
# Exit status 0 when everything passes, 1 on a finding, 77 when a tool is missing (the tests count
# that as skipped; scripts/install-deps.sh --packaging installs them).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-$here/packaging}"
app_id=org.veloran.Veloran
mime_type=application/x-veloran-data

for tool in desktop-file-validate appstreamcli update-mime-database gio udevadm xmllint; do
    if ! command -v "$tool" >/dev/null; then
        echo "check-packaging: $tool is missing (bash scripts/install-deps.sh --packaging)" >&2
        exit 77
    fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
faults=0
skipped=0
fail() {
    echo "check-packaging: $*" >&2
    faults=$((faults + 1))
}

echo "== desktop entry"
desktop-file-validate "$folder/$app_id.desktop" || fail "desktop-file-validate refuses the entry"
grep -qx "MimeType=$mime_type;" "$folder/$app_id.desktop" || fail "the entry does not name $mime_type"

echo "== AppStream metadata"
appstreamcli validate --no-net "$folder/$app_id.metainfo.xml" || fail "appstreamcli refuses the metadata"
grep -q "<mediatype>$mime_type</mediatype>" "$folder/$app_id.metainfo.xml" ||
    fail "the metadata does not name $mime_type"

echo "== data file type"
xmllint --noout "$folder/veloran-mime.xml" || fail "the type's XML is not well formed"
mkdir -p "$work/share/mime/packages" "$work/files"
cp "$folder/veloran-mime.xml" "$work/share/mime/packages/veloran.xml"
XDG_DATA_HOME="$work/share" update-mime-database "$work/share/mime"
record() { printf '%s' "$1"; head -c 10856 /dev/zero; }
record V200 > "$work/files/radio.dat"
record V200 > "$work/files/radio.image"  # by content alone
record V100 > "$work/files/older.image"  # another data version is a data file as well
record VXYZ > "$work/files/other.image"  # not a tag
content_type() {
    XDG_DATA_HOME="$work/share" XDG_DATA_DIRS=/usr/share \
        gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}
for file in radio.dat radio.image older.image; do
    type=$(content_type "$work/files/$file")
    [ "$type" = "$mime_type" ] || fail "$file is taken for $type, not $mime_type"
done
type=$(content_type "$work/files/other.image")
[ "$type" != "$mime_type" ] || fail "a file without a data version tag is taken for $mime_type"

echo "== udev rule"
rules=("$folder"/*.rules)
if udevadm verify --help >/dev/null 2>&1; then
    udevadm verify "${rules[@]}" || fail "udevadm verify refuses the rule"
elif ! unshare -m true 2>/dev/null; then
    echo "check-packaging: udevadm verify is missing and a private mount namespace cannot be made" \
        "(not root?): the udev rule is not checked" >&2
    skipped=1
else
    mkdir "$work/rules.d"
    cp "${rules[@]}" "$work/rules.d/"
    device=$(ls -d /sys/class/tty/* | head -n 1)
    if ! unshare -m sh -c 'mount --bind "$1" /etc/udev/rules.d && udevadm test --action=add "$2"' \
        sh "$work/rules.d" "$device" > "$work/udev.log" 2>&1; then
        cat "$work/udev.log" >&2
        fail "udevadm test could not run"
    fi
    for rule in "${rules[@]}"; do
        name=$(basename "$rule")
        grep -q "Reading rules file: /etc/udev/rules.d/$name" "$work/udev.log" ||
            fail "udevadm did not read $name"
        if grep "^/etc/udev/rules.d/$name:" "$work/udev.log" >&2; then
            fail "udevadm test complains about $name (above)"
        fi
    done
fi

if [ "$faults" -gt 0 ]; then
    echo "check-packaging: $faults finding(s)" >&2
    exit 1
fi
if [ "$skipped" -ne 0 ]; then
    exit 77
fi
echo "check-packaging: desktop entry, metadata, data file type and udev rule pass"
