#!/bin/bash
# Renders every window of the program to PNG, in English and Chinese, for checking by eye:
# the main window and its dialogs, the channel screens, the batch dialog, the DTMF and FM radio
# screens, the program as it starts, the CSV import dialog and the printed document (PDF on A4
# and Letter, turned into PNG pages with pdftoppm from poppler-utils when it is installed).
#
#   bash scripts/render-windows.sh [build folder] [output folder]
set -euo pipefail
build="${1:-build}"
out="${2:-$build/screens}"
cmake --build "$build" --target render_screens render_channel_screens render_option_screens render_app \
    render_report
export QT_QPA_PLATFORM=offscreen
program="$build/root/V200"
"$build/src/render_screens" "$program" "$out"
"$build/src/render_channel_screens" "$program" "$out"
"$build/src/render_option_screens" "$program" "$out"
"$build/src/render_app" "$build/root" "$out"
"$build/src/render_report" "$build/root" "$out"
if command -v pdftoppm >/dev/null; then
    for pdf in "$out"/report_*.pdf; do
        pdftoppm -r 100 -png "$pdf" "${pdf%.pdf}"
    done
fi
echo "pictures in $out"
