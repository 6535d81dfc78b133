#!/usr/bin/env bash
# Builds the Debian package of Veloran and checks it: installs what is needed (Debian 12, as
# root), builds the programs with Debian's hardening flags into a build folder of their own,
# runs `cpack -G DEB`, then lists the package's contents and dependencies and checks it with
# lintian, desktop-file-validate, appstreamcli and udevadm.
#
#   bash scripts/package.sh [build folder]     (default build-package)
#
# The package is left in the build folder as veloran_<version>_<arch>.deb. Install it with
# `apt install ./build-package/veloran_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-package}"

bash scripts/install-deps.sh --packaging

# Debian's compiler and linker flags (hardening included), as a package build of Debian uses.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
export CCACHE_BASEDIR="$PWD"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DVELORAN_TESTS=OFF -DVELORAN_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS"
cmake --build "$build"
(cd "$build" && cpack -G DEB)
deb=$(ls -t "$build"/veloran_*.deb | head -n 1)

echo "== Package $deb"
dpkg-deb --info "$deb"
echo "== Contents"
dpkg-deb --contents "$deb"

echo "== lintian"
lintian --info --display-info --pedantic --no-tag-display-limit "$deb" || true
if lintian --fail-on error "$deb" >/dev/null; then
    echo "lintian: no errors"
else
    echo "lintian: errors (above)" >&2
    exit 1
fi

echo "== Desktop entry, AppStream metadata, data file type, udev rule"
bash scripts/check-packaging.sh
echo "package: $deb"
