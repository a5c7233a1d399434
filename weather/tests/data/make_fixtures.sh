#!/bin/sh
# Makes the GRIB edition 1 fixture of the weather tests and benchmarks from hanko.rules with
# ecCodes' grib_filter (Debian package libeccodes-tools), starting from its regular lat/lon GRIB1
# template. The .grb file is committed with it.
set -e
cd "$(dirname "$0")"
template="$(codes_info -s)/regular_ll_sfc_grib1.tmpl"
rm -f hanko.grb
grib_filter hanko.rules "$template"
