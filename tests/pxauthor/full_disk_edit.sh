#!/usr/bin/env bash
# A full disk while the Title Manager commits an edit: the title lies on a
# small file system of its own (a tmpfs in a user namespace; skipped where
# there is none), which the test program fills before it edits.
set -u
test_program=$1
if ! unshare -rm sh -c 'mount -t tmpfs -o size=1m none /mnt' 2>/dev/null; then
    echo "skipped: no user namespace with a tmpfs of its own"
    exit 77
fi
exec unshare -rm bash -s "$test_program" <<'SCRIPT'
set -u
disk=$(mktemp -d)
mount -t tmpfs -o size=4m none "$disk" || exit 77
CW_FULL_DISK_DIR="$disk" "$1"
status=$?
umount "$disk"
exit $status
SCRIPT
