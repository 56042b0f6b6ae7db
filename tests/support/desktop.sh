#!/usr/bin/env bash
# desktop.sh [--dpi N] [--scale F] -- COMMAND [ARG ...]
# Runs COMMAND on a private Xvfb display with the openbox window manager, as
# users have one, so that windows get real frames. --dpi N sets Xft.dpi
# through xrdb before COMMAND starts; --scale F sets QT_SCALE_FACTOR.
# Exits 77 (a skip for CTest) only when Xvfb itself is missing; a missing
# window manager or xrdb is a failure.
set -u
dpi= scale=
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    case $1 in
    --dpi) dpi=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    *) echo "desktop.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
[ "${1:-}" = -- ] && shift
[ $# -gt 0 ] || { echo "desktop.sh: no command" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing: skipped"; exit 77; }
for tool in xdotool openbox xprop; do
    command -v $tool >/dev/null || { echo "$tool is missing (./dev installs it)"; exit 1; }
done
[ -z "$dpi" ] || command -v xrdb >/dev/null || { echo "xrdb is missing (./dev installs it)"; exit 1; }

. "$(dirname "$0")/xvfb.sh"
xpid= wmpid=
trap '[ -n "$wmpid" ] && kill $wmpid 2>/dev/null; [ -n "$xpid" ] && kill $xpid 2>/dev/null' EXIT
start_xvfb || exit 1
# openbox owns the WM_S0 selection once it manages the screen.
wmlog=$(mktemp)
trap '[ -n "$wmpid" ] && kill $wmpid 2>/dev/null; [ -n "$xpid" ] && kill $xpid 2>/dev/null; rm -f "$wmlog"' EXIT
openbox --sm-disable >"$wmlog" 2>&1 & wmpid=$!
for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wmpid" 2>/dev/null || break
    sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || {
    echo "openbox did not start on $DISPLAY:"; cat "$wmlog"; exit 1; }
# After openbox: the server forgets root properties when its last client leaves.
[ -z "$dpi" ] || echo "Xft.dpi: $dpi" | xrdb -nocpp -merge - || exit 1
[ -z "$scale" ] || export QT_SCALE_FACTOR=$scale
"$@"
