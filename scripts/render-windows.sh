#!/bin/bash
# Renders every window of the program to PNG, in English and Chinese, for checking by eye:
# the main window and its dialogs, the channel screens, the batch dialog, the DTMF and FM radio
# screens, and the program as it starts.
#
#   bash scripts/render-windows.sh [build folder] [output folder]
set -euo pipefail
build="${1:-build}"
out="${2:-$build/screens}"
cmake --build "$build" --target render_screens render_channel_screens render_option_screens render_app
export QT_QPA_PLATFORM=offscreen
program="$build/root/V200"
"$build/src/render_screens" "$program" "$out"
"$build/src/render_channel_screens" "$program" "$out"
"$build/src/render_option_screens" "$program" "$out"
"$build/src/render_app" "$build/root" "$out"
echo "pictures in $out"
