#!/usr/bin/env bash
# clean_install.sh PACKAGE.deb [OUT.png]
#
# Installs the Debian package into a clean Debian bookworm chroot with
# `apt install ./PACKAGE.deb`, starts the wizard there as the desktop menu
# does (the Exec line of the installed desktop entry) on an Xvfb display of
# this machine, and checks that its welcome page shows: a window named
# "Catalog Wizard" of the welcome page's size, the launcher, desktop entry and
# icon in place. Saves a screenshot of the display to OUT.png (default
# clean_install.png in the current directory).
#
# Needs root, debootstrap, Xvfb, xdotool and ImageMagick's import, and the
# network (or a local mirror in CW_MIRROR). Not run by CTest. The chroot is
# made in a temporary directory and removed at the end; CW_KEEP_CHROOT=1
# keeps it. CW_BASE_TARBALL names a tarball made by
# `debootstrap --make-tarball` to start from instead of downloading.
set -euo pipefail

deb=$(realpath "${1:?usage: clean_install.sh PACKAGE.deb [OUT.png]}")
out=$(realpath -m "${2:-clean_install.png}")
mirror=${CW_MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "clean_install.sh: needs root (debootstrap, chroot)"; exit 2; }
for t in debootstrap Xvfb xdotool import; do
    command -v "$t" >/dev/null || { echo "clean_install.sh: $t is missing"; exit 2; }
done

root=$(mktemp -d /tmp/cw-chroot.XXXXXX)
xpid= wpid=
mounted=()
cleanup() {
    [ -n "$wpid" ] && kill "$wpid" 2>/dev/null
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" 2>/dev/null || true; done
    if [ "${CW_KEEP_CHROOT:-}" = 1 ]; then
        echo "chroot kept in $root"
    else
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT

echo "== making a clean bookworm chroot in $root"
if [ -n "${CW_BASE_TARBALL:-}" ]; then
    debootstrap --variant=minbase --unpack-tarball="$(realpath "$CW_BASE_TARBALL")" bookworm "$root" "$mirror" >/dev/null
else
    debootstrap --variant=minbase bookworm "$root" "$mirror" >/dev/null
fi
echo "deb $mirror bookworm main" >"$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"

bind() {
    mkdir -p "$root$1"
    mount --bind "$1" "$root$1"
    mounted+=("$root$1")
}
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
bind /dev
bind /dev/pts
mkdir -p /tmp/.X11-unix
bind /tmp/.X11-unix
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

echo "== apt install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt install -y ./$(basename "$deb")" \
    >"$root/tmp/apt.log" 2>&1 || { tail -20 "$root/tmp/apt.log"; exit 1; }
in_root dpkg-query -W -f='installed: ${Package} ${Version}\n' catalog-wizard

fail() { echo "FAILED: $*"; exit 1; }
desktop=/usr/share/applications/catalog-wizard.desktop
[ -f "$root$desktop" ] || fail "no desktop entry $desktop"
[ -f "$root/usr/share/icons/hicolor/128x128/apps/catalog-wizard.png" ] || fail "no icon"
exec_line=$(sed -n 's/^Exec=//p' "$root$desktop")
command=${exec_line%% *}
in_root sh -c "command -v $command" >/dev/null || fail "the desktop entry's command $command is not on PATH"
echo "desktop entry runs: $exec_line -> $(in_root sh -c "readlink -f \"\$(command -v $command)\"")"

echo "== starting the wizard from the desktop entry on an Xvfb display"
. "$(dirname "$0")/../support/xvfb.sh"
start_xvfb
# The field codes (%f and the like) stand for no file when started from the menu.
args=()
for word in $exec_line; do
    case $word in %*) ;; *) args+=("$word") ;; esac
done
in_root env DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=/tmp "${args[@]}" >"$root/tmp/wizard.log" 2>&1 &
wpid=$!
win=
for _ in $(seq 150); do
    win=$(xdotool search --name '^Catalog Wizard$' 2>/dev/null | head -n1) || true
    [ -n "$win" ] && break
    kill -0 "$wpid" 2>/dev/null || break
    sleep 0.1
done
sleep 1
import -window root "$out" && echo "screenshot: $out"
[ -n "$win" ] || { cat "$root/tmp/wizard.log"; fail "no window named Catalog Wizard"; }
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "window \"$(xdotool getwindowname "$win")\" $WIDTH x $HEIGHT"
# The welcome page is 8130 x 5130 twips: 542 x 342 pixels at 96 dpi.
[ "$WIDTH" = 542 ] && [ "$HEIGHT" = 342 ] || fail "the window is not the welcome page's size"
echo "clean install: the installed wizard shows its welcome page"
