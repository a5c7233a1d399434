#!/bin/sh
# Makes the GRIB edition 1 fixtures of the weather tests and benchmarks from the rules files
# beside this script (hanko.rules: a wind, pressure and temperature forecast; currenthole.rules:
# a coastal current with a point missing from its bit map; windhole.rules: a small wind forecast
# with a point missing from the bit maps of its first step, and a pressure field; staggered.rules:
# a wind at four forecast times with a pressure, a current and a temperature at times of their
# own) with ecCodes' grib_filter (Debian package libeccodes-tools), starting from its regular
# lat/lon GRIB1 template. The .grb files are committed with them.
set -e
cd "$(dirname "$0")"
template="$(codes_info -s)/regular_ll_sfc_grib1.tmpl"
for rules in *.rules; do
    name="${rules%.rules}.grb"
    rm -f "$name"
    grib_filter "$rules" "$template"
done
