#!/bin/sh
# Makes the GRIB edition 1 test fixtures from the rules files beside this script with ecCodes'
# grib_filter (Debian package libeccodes-tools), starting from its regular lat/lon GRIB1
# template. Run it in this folder; the .grb files are committed with it.
set -e
cd "$(dirname "$0")"
template="$(codes_info -s)/regular_ll_sfc_grib1.tmpl"
for rules in *.rules; do
    name="${rules%.rules}.grb"
    rm -f "$name"
    grib_filter "$rules" "$template"
done
