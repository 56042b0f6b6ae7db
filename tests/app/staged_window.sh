#!/usr/bin/env bash
# Starts Tremlis from the staged tree under Xvfb and checks that its window
# shows with the caption "Catalog Wizard" at 8130 x 5130 twips (542 x 342 pixels at 96 dpi).
# Waits for it as long as a loaded machine needs (tests/support/xvfb.sh).
set -u
root=${1:?stage root}
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 1; }
. "$(dirname "$0")/../support/xvfb.sh"
xpid= wpid=
log=$(mktemp)
start_xvfb || exit 1
trap 'kill $wpid $xpid 2>/dev/null; rm -f "$log"' EXIT
"$root/Wizards/Catalog/Tremlis" >"$log" 2>&1 & wpid=$!
wait_for_window '^Catalog Wizard$' $wpid "$log" || exit 1
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "window $WIDTH x $HEIGHT"
[ "$WIDTH" = 542 ] && [ "$HEIGHT" = 342 ] || { echo "unexpected size"; show_log "$log"; exit 1; }
echo "staged window: 1 passed, 0 failed"
