#!/usr/bin/env bash
# Installs what is needed, builds everything into build/ and starts the window program.
# Extra arguments go to the program (for example a data file to open).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build
program=build/root/V200/veloran
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display found: starting Veloran on a virtual X display (Xvfb)."
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$program" "$@"
fi
exec "$program" "$@"
