#!/usr/bin/env bash
# Starts Tremlis from the staged tree under Xvfb and checks that its window
# shows with the caption "Catalog Wizard" at 8130 x 5130 twips (542 x 342 pixels at 96 dpi).
# Waits up to 30 s for it: a sanitizer build on a busy machine starts slowly.
set -u
root=${1:?stage root}
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 1; }
. "$(dirname "$0")/../support/xvfb.sh"
xpid=
start_xvfb || exit 1
trap 'kill $wpid $xpid 2>/dev/null' EXIT
"$root/Wizards/Catalog/Tremlis" >/dev/null 2>&1 & wpid=$!
for _ in $(seq 300); do
  win=$(xdotool search --name '^Catalog Wizard$' 2>/dev/null | head -n1)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "${win:-}" ] || { echo "no window named Catalog Wizard"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "window $WIDTH x $HEIGHT"
[ "$WIDTH" = 542 ] && [ "$HEIGHT" = 342 ] || { echo "unexpected size"; exit 1; }
echo "staged window: 1 passed, 0 failed"
