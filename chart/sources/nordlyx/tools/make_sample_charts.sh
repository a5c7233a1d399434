#!/bin/sh
# Makes the sample Nordlyx charts of the data folder (resources/data/nordlyxs) from the GSHHG
# shorelines through GMT (Debian packages gmt and gmt-gshhg-high, and python3). Run once by hand;
# the made files are kept in the repository, so the build needs neither GMT nor GSHHG. Nothing is
# left behind but the charts.
#   chart/sources/nordlyx/tools/make_sample_charts.sh build/bin/nordlyx_make_chart
set -eu
tool=$(realpath "${1:?path of nordlyx_make_chart}")
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../../../resources/data/nordlyxs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
rm -f "$out"/*.b "$out"/nx.cat "$out"/nx.fol

# chart <NAME> <west> <south> <east> <north> <scale> <resolution> <cell degrees> <grid minutes>
#       <title> [lon lat label]...
chart() {
    name=$1 w=$2 s=$3 e=$4 n=$5 scale=$6 res=$7 cell=$8 grid=$9 title=${10}
    shift 10
    # Land, lakes, islands and ponds as polygons of GSHHG's own shorelines, and the shorelines
    # themselves: fill and outline of the same points. gmt keeps a session file where it runs:
    # it runs in the temporary folder.
    (cd "$work" && python3 "$here/coast_polygons.py" "$w" "$s" "$e" "$n" "$res" "$cell" \
        fills.txt coast.txt)
    "$tool" chart "$out/$name.b" "$name" "$w" "$s" "$e" "$n" "$scale" "$title" \
        "$work/fills.txt" "$work/coast.txt" "$grid" "$@"
}

chart nxworld -30 30 60 75 20000000 c 10 600 "Europe (GSHHG crude)"
chart GULFFIN 20.5 58.8 27.5 60.8 500000 i 1 60 "Gulf of Finland (GSHHG intermediate)" \
    22.968 59.823 "Hanko" 24.945 60.170 "Helsinki"
chart HANKO 22.5 59.5 24.5 60.2 50000 h 0.25 10 "Hanko, Gulf of Finland (GSHHG high)" \
    22.968 59.823 "Hanko"
"$tool" folio "$out"
