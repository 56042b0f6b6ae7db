#!/usr/bin/env bash
# installed_tree.sh BUILD_DIR [CMAKE]: installs the build with `cmake --install` under
# a temporary prefix, checks the launcher, desktop entry and icon, then starts
# the wizard through the installed launcher under Xvfb and checks that its
# welcome page shows (the caption "Catalog Wizard" at 542 x 342 pixels, 8130 x
# 5130 twips at 96 dpi): the installed tree works away from the build.
set -u
build=${1:?build directory}
cmake=${2:-cmake}
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "Xvfb or xdotool missing"; exit 1; }
prefix=$(mktemp -d)
. "$(dirname "$0")/../support/xvfb.sh"
xpid= wpid=
trap '[ -n "$wpid" ] && kill $wpid 2>/dev/null; [ -n "$xpid" ] && kill $xpid 2>/dev/null; rm -rf "$prefix"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install"
tree=$prefix/lib/catalog-wizard
for f in Wizards/Catalog/Tremlis Wizards/Catalog/Tremlis.cfg "Wizards/Catalog/Player Source/CatPlayr.VBP" \
         Resources/BLANK.\$\$\$ PXAuthor.EXE Pandrel.reg; do
    [ -e "$tree/$f" ] || fail "$f is not installed"
done
[ "$(readlink -f "$prefix/bin/catalog-wizard")" = "$(readlink -f "$tree/Wizards/Catalog/Tremlis")" ] ||
    fail "the launcher does not lead to the wizard"
entry=$prefix/share/applications/catalog-wizard.desktop
grep -qx 'Exec=catalog-wizard %f' "$entry" || fail "desktop entry"
# A project file opens with the wizard from a file manager: the entry names
# the type, and the type's own description gives it the ".PXA" files.
type=application/x-pandrel-author-project
grep -qx "MimeType=$type;" "$entry" || fail "the desktop entry names no type for .PXA files"
wmclass=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wmclass" ] || fail "the desktop entry has no StartupWMClass"
mimexml=$prefix/share/mime/packages/catalog-wizard.xml
[ -f "$mimexml" ] || fail "no shared-mime-info description of the .PXA type"
if command -v update-mime-database >/dev/null; then
    update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database refuses $mimexml"
    grep -q "^$type:\*\.pxa$" "$prefix/share/mime/globs" || fail "the .PXA glob is not in the type database"
fi
[ -s "$prefix/share/icons/hicolor/128x128/apps/catalog-wizard.png" ] || fail "icon"

start_xvfb || exit 1
# Away from the build: no drive table, the build directory out of sight.
wlog=$prefix/wizard.log
env -u PANDREL_DRIVES -u PANDREL_REGISTRY "$prefix/bin/catalog-wizard" >"$wlog" 2>&1 & wpid=$!
wait_for_window '^Catalog Wizard$' $wpid "$wlog" || fail "no window named Catalog Wizard"
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "window $WIDTH x $HEIGHT"
[ "$WIDTH" = 542 ] && [ "$HEIGHT" = 342 ] || fail "unexpected size"
# The window's class is the one the desktop entry names, so the desktop
# puts the window with its entry.
class=$(xprop -id "$win" WM_CLASS 2>/dev/null)
echo "$class"
case $class in *"\"$wmclass\""*) ;; *) fail "window class $class is not $wmclass" ;; esac
echo "installed tree: 1 passed, 0 failed"
