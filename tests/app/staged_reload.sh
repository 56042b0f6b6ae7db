#!/usr/bin/env bash
# Starts the staged Tremlis under Xvfb with a title on its command line:
#  - a title made by another wizard shows "Wizard Mismatch"; OK ends the program (status 0)
#    and no page is shown;
#  - a corrupt project file shows a message box captioned "Catalog Wizard" (not the
#    welcome page, which is 542 x 342); OK ends the program with a non-zero status.
set -u
root=${1:?stage root}
for tool in Xvfb xdotool sqlite3; do command -v $tool >/dev/null || { echo "$tool missing"; exit 1; }; done
work=$(mktemp -d)
. "$(dirname "$0")/../support/xvfb.sh"
xpid=
start_xvfb || exit 1
wpid=
trap '[ -n "$wpid" ] && kill $wpid 2>/dev/null; kill $xpid 2>/dev/null; rm -rf "$work"' EXIT

cp "$root/Resources/BLANK.\$\$\$" "$work/Other.PXA"
sqlite3 "$work/Other.PXA" "INSERT INTO \"Wizard Info\" (\"Wizard Name\", \"Wizard EXE Name\") VALUES ('Brochure', 'Brochure.exe')"
head -c 4096 /dev/zero | tr '\0' 'x' > "$work/Bad.PXA"

failed=0
# what the wizard printed, shown with a failure
fail() { echo "FAIL $1"; sed 's/^/  wizard: /' "$work/wizard.log"; failed=$((failed + 1)); }
# run <title> <window name> <expect: zero|nonzero>
run() {
  "$root/Wizards/Catalog/Tremlis" "$1" >"$work/wizard.log" 2>&1 & wpid=$!
  if ! wait_for_window "^$2\$" "$wpid" /dev/null; then
    fail "$1: no window named $2"; wpid=; return
  fi
  eval "$(xdotool getwindowgeometry --shell "$win")"
  if [ "$WIDTH" = 542 ] && [ "$HEIGHT" = 342 ]; then
    fail "$1: the welcome page is shown"
  fi
  xdotool windowfocus --sync "$win" key Return
  if ! wait_for_end "$wpid" /dev/null; then fail "$1: still running after OK"; return; fi
  wpid=
  if { [ "$3" = zero ] && [ "$status" -ne 0 ]; } || { [ "$3" = nonzero ] && [ "$status" -eq 0 ]; }; then
    fail "$1: exit status $status"; return
  fi
  echo "ok $(basename "$1"): \"$2\" shown, exit status $status"
}

run "$work/Other.PXA" "Wizard Mismatch" zero
run "$work/Bad.PXA" "Catalog Wizard" nonzero
echo "staged reload: $((2 - failed)) passed, $failed failed"
[ $failed -eq 0 ]
