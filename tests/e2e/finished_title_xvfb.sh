#!/usr/bin/env bash
# Runs the end-to-end test of "See the Finished Title" with the real title
# compiler and player on a private Xvfb display, so that the player's own
# window can be seen and left from its File menu.
set -u
test=${1:?test program}
for tool in Xvfb xdotool import; do command -v $tool >/dev/null || { echo "$tool missing"; exit 1; }; done
. "$(dirname "$0")/../support/xvfb.sh"
xpid=
start_xvfb || exit 1
trap 'kill $xpid 2>/dev/null' EXIT
"$test" realCompilerAndPlayer
