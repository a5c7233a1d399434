#!/bin/sh
# Makes the sample shoreline file resources/data/shore.d: the waters off Hanko, Gulf of Finland,
# from the high-resolution GSHHG coastline (Debian packages gmt and gmt-gshhg-high).
#
#   chart/display/tools/make_shore.sh [build folder] [region]
#
# The build folder (default build) must hold the make_shore tool
# (cmake --build build --target make_shore). The region is GMT's -R west/east/south/north.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../../.." && pwd)
build=${1:-$top/build}
region=${2:-22.5/24.5/59.5/60.2}
tool="$build/bin/make_shore"
[ -x "$tool" ] || { echo "make_shore.sh: build the make_shore target first ($tool)" >&2; exit 1; }
command -v gmt >/dev/null || { echo "make_shore.sh: gmt is not installed (apt-get install gmt gmt-gshhg-high)" >&2; exit 1; }
# gmt keeps a session file in the folder it runs in: run it in a folder of its own, removed after.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && gmt coast -R"$region" -Dh -W -M) | "$tool" "$top/resources/data/shore.d"
