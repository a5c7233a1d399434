#!/bin/sh
# Makes the sample data folder's raster chart (KAP) and S-57 cell of the waters off Hanko,
# 59.5-60.2N 22.5-24.5E, from GSHHG's high-resolution coastline (Debian packages gmt and
# gmt-gshhg-high). Run from the source tree after building: platform/enc/tools/make_sample_charts.sh [build]
set -eu
build=${1:-build}
out=resources/data/charts
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
# gmt keeps a session file in the folder it runs in: it runs in the temporary folder.
(cd "$tmp" && gmt grdlandmask -R22.5/24.5/59.5/60.2 -Dh -I0.001 -N0/1/0/1/0 -r -Gmask.tif=gd:GTiff)
(cd "$tmp" && gmt coast -R22.5/24.5/59.5/60.2 -Dh -W -M > coast.txt)
"$build/bin/make_sample_charts" "$tmp/mask.tif" "$tmp/coast.txt" "$out"
