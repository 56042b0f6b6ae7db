#!/usr/bin/env bash
# newcomer_title.sh BUILD_DIR [CMAKE]: an ordinary user's first title on the
# installed tree. Installs the build with `cmake --install` under a temporary
# prefix that nobody may write, then, as an ordinary user (the unprivileged
# user cw-newcomer when run as root, else the user running the test) with a
# fresh home folder and no environment beyond a login's HOME, USER, PATH and
# the display, starts the wizard through the installed launcher under Xvfb
# with openbox and drives it by keyboard: Next, the name "Shop", OK, Next
# through every step, Finish, then "See the Finished Title". The title must
# be made in the user's titles folder (~/Documents/Titles) and its player must
# show it. Exits 77 (skipped) only when no ordinary user can run it.
set -u
build=${1:?build directory}
cmake=${2:-cmake}
user=cw-newcomer
fail() { echo "FAILED: $*"; [ -f "${log:-}" ] && sed 's/^/  wizard: /' "$log"; exit 1; }
for tool in Xvfb xdotool openbox xprop; do
    command -v $tool >/dev/null || { echo "$tool is missing (./dev installs it)"; exit 1; }
done

prefix=$(mktemp -d) home=$(mktemp -d /tmp/cw-newcomer-home.XXXXXX) log=$(mktemp)
. "$(dirname "$0")/../support/xvfb.sh"
xpid= wmpid= wpid=
# Ends a process started here and the processes it started, by their ids.
end_tree() {
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do end_tree "$child"; done
    kill "$1" 2>/dev/null
}
cleanup() {
    [ -n "$wpid" ] && end_tree "$wpid"
    [ -n "$wmpid" ] && kill "$wmpid" 2>/dev/null
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    chmod -R u+w "$prefix" 2>/dev/null
    rm -rf "$prefix" "$home" "$log"
}
trap cleanup EXIT

# Who runs it: never root, and never the owner of the installed tree's rights.
if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || { echo "SKIPPED: setpriv is missing, so no ordinary user can run the wizard"; exit 77; }
    if ! id "$user" >/dev/null 2>&1; then
        useradd --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" 2>/dev/null ||
            { echo "SKIPPED: the unprivileged user $user cannot be created"; exit 77; }
    fi
    uid=$(id -u "$user") gid=$(id -g "$user")
    as_user() { setpriv --reuid="$uid" --regid="$gid" --clear-groups -- "$@"; }
    chown "$uid:$gid" "$home"
else
    user=$(id -un)
    as_user() { "$@"; }
fi
chmod 700 "$home"

chmod 755 "$prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
# As a package installs it: nobody but root may write the tree.
chmod -R a-w,a+rX "$prefix"
stamp=$home/.installed
touch "$stamp"

start_xvfb || exit 1
openbox --sm-disable >/dev/null 2>&1 & wmpid=$!
for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done

# No environment variables: what a login gives, and the display.
(cd "$home" && as_user env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" \
    "$prefix/bin/catalog-wizard" >"$log" 2>&1) & wpid=$!

seen=" "
# window NAME SECONDS: the id of a visible window of that name not seen before.
window() {
    local id
    for _ in $(seq $(($2 * 10))); do
        for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
            case $seen in *" $id "*) ;; *) seen="$seen$id "; echo "$id"; return 0 ;; esac
        done
        kill -0 "$wpid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
# press WINDOW KEY...: real key presses in that window once it has the focus.
press() {
    local w=$1; shift
    xdotool windowactivate --sync "$w" >/dev/null 2>&1
    for _ in $(seq 50); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$w" ] && break; sleep 0.1; done
    sleep 0.3
    for k in "$@"; do xdotool key --clearmodifiers "$k"; sleep 0.2; done
}

w=$(window "Catalog Wizard" 60) || fail "no welcome page"
press "$w" alt+n
w=$(window "Title Name" 20) || fail "no title name dialog"
# Where a name alone goes is not the installation.
press "$w"
xdotool type --delay 60 "Shop"
sleep 0.3
xdotool key --clearmodifiers Return
# OK takes the name: the dialog closes (a refusal would keep it open).
for _ in $(seq 200); do
    xdotool search --onlyvisible --name '^Title Name$' 2>/dev/null | grep -qx "$w" || break
    sleep 0.1
done
if xdotool search --onlyvisible --name '^Title Name$' 2>/dev/null | grep -qx "$w"; then
    shown=$(for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do xdotool getwindowname "$id"; done | tr '\n' '|')
    fail "the title name dialog stayed open after OK (windows: $shown)"
fi
for step in 1 2 3 4; do
    w=$(window "Catalog Wizard" 20) || fail "step $step did not show"
    press "$w" alt+n
done
w=$(window "Catalog Wizard" 20) || fail "step 5 did not show"
press "$w" alt+f
done_window=$(window "Wizard Complete" 120) || fail "Finish did not reach the completion screen"
titles=$home/Documents/Titles
[ -f "$titles/Shop.PXA" ] || fail "no project $titles/Shop.PXA"
[ -f "$titles/Shop.exe" ] || fail "no title player $titles/Shop.exe"
echo "Finish made: $(cd "$titles" && ls | tr '\n' ' ')"

# "See the Finished Title" has the focus on the completion screen.
press "$done_window" space
player=
for _ in $(seq 600); do
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        pid=$(xdotool getwindowpid "$id" 2>/dev/null) || continue
        case $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) in *Shop.exe*) player=$id ;; esac
    done
    [ -n "$player" ] && break
    kill -0 "$wpid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$player" ] || fail "the title player did not show the title"
[ -f "$titles/Shop.P14" ] || fail "no compiled title $titles/Shop.P14"
eval "$(xdotool getwindowgeometry --shell "$player")"
echo "the player shows \"$(xdotool getwindowname "$player")\" at $WIDTH x $HEIGHT"
[ "$WIDTH" -gt 400 ] && [ "$HEIGHT" -gt 300 ] || fail "the player's window is only $WIDTH x $HEIGHT"
command -v import >/dev/null && import -window root "$build/newcomer_title.png" 2>/dev/null
# Nothing was written into the installed tree, nothing outside the home.
[ -z "$(find "$prefix" -newer "$stamp" -print -quit)" ] || fail "the wizard wrote into the installed tree"
echo "newcomer title: 1 passed, 0 failed"
