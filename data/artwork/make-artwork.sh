#!/usr/bin/env bash
# Regenerates the shipped pictures, icon and sample topics in data/Resources
# and the desktop icon in data/desktop.
# Needs g++, pkg-config, qt6-base-dev, fonts-liberation2 and python3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../Resources"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O1 -fPIC -o "$tmp/MakeArtwork" "$here/MakeArtwork.cpp" $(pkg-config --cflags --libs Qt6Gui)
"$tmp/MakeArtwork" "$out"
python3 "$here/make-topics.py"
