#!/usr/bin/env bash
# A full disk while Finish compiles the player: on a small file system of its
# own (a tmpfs in a user namespace; skipped where there is none) the title is
# made, the disk filled up to less than a player's size, and a rerun asked
# for. The working player stays whole and executable, nothing half made is
# left, the message names the full disk, and with room again the rerun works.
set -u
stage=$1
if ! unshare -rm sh -c 'mount -t tmpfs -o size=1m none /mnt' 2>/dev/null; then
    echo "skipped: no user namespace with a tmpfs of its own"
    exit 77
fi
exec unshare -rm bash -s "$stage" <<'SCRIPT'
set -u
stage=$1
disk=$(mktemp -d)
mount -t tmpfs -o size=40m none "$disk" || exit 77
fail() { echo "FAIL: $*"; cd /; umount "$disk"; exit 1; }
export PANDREL_DRIVES="E=$disk"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
W="$stage/Wizards/Catalog/Tremlis"
cd "$disk"
printf 'Title = E:\\Titles\\Shop\nCreate directory = yes\n' > new.txt
printf 'Title = E:\\Titles\\Shop\nUpdate = yes\nPrint = no\n' > rerun.txt
"$W" --answers new.txt > out.txt 2> err.txt || fail "the title was not made: $(cat err.txt)"
player="$disk/Titles/Shop.exe"
before=$(sha256sum "$player")
# Room for the player's files, not for a new player.
free=$(df -B1 --output=avail "$disk" | tail -1)
dd if=/dev/zero of="$disk/filler" bs=1M count=$(( free / 1048576 - 1 )) status=none
"$W" --answers rerun.txt > out.txt 2> err.txt && fail "the rerun on a full disk reported success"
grep -q "the disk is full" err.txt || fail "no word of the full disk: $(cat err.txt)"
grep -q "from before is kept" err.txt || fail "the kept player is not mentioned: $(cat err.txt)"
[ "$(sha256sum "$player")" = "$before" ] || fail "the player changed"
[ -x "$player" ] || fail "the player is not executable"
ls -A "$disk/Titles" "$disk/Titles/Shop Player" | grep -q '^\.' && fail "left behind: $(ls -A "$disk/Titles" "$disk/Titles/Shop Player" | grep '^\.')"
rm -f "$disk/filler"
"$W" --answers rerun.txt > out.txt 2> err.txt || fail "the rerun with room again failed: $(cat err.txt)"
[ -x "$player" ] || fail "no player after the rerun"
echo "the full disk named, the player kept, and made again with room"
cd /; umount "$disk"
SCRIPT
