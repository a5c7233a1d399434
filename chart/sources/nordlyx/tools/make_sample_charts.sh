#!/bin/sh
# Makes the sample Nordlyx charts of the data folder (resources/data/nordlyxs) from the GSHHG
# shorelines through GMT (Debian packages gmt and gmt-gshhg-high). Run once by hand; the made
# files are kept in the repository, so the build needs neither GMT nor GSHHG.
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
    cd "$work"
    # Land polygons: the land mask with a ring of sea around it, contoured half way.
    gmt grdlandmask -R$(echo "$w - $cell" | bc -l)/$(echo "$e + $cell" | bc -l)/$(echo "$s - $cell" | bc -l)/$(echo "$n + $cell" | bc -l) \
        -I$cell -D$res -N0/1/1/1/1 -Gland.nc
    gmt grdmath land.nc X $w GT MUL X $e LT MUL Y $s GT MUL Y $n LT MUL = pad.nc
    gmt grdcontour pad.nc -C+0.5 -Dland.txt
    # Lakes likewise, drawn over the land.
    gmt grdlandmask -R$(echo "$w - $cell" | bc -l)/$(echo "$e + $cell" | bc -l)/$(echo "$s - $cell" | bc -l)/$(echo "$n + $cell" | bc -l) \
        -I$cell -D$res -N0/0/1/0/1 -Glakes.nc
    gmt grdmath lakes.nc X $w GT MUL X $e LT MUL Y $s GT MUL Y $n LT MUL = pad.nc
    gmt grdcontour pad.nc -C+0.5 -Dlakes.txt
    # Coastlines as GSHHG gives them.
    gmt coast -R$w/$e/$s/$n -D$res -W -M > coast.txt
    "$tool" chart "$out/$name.b" "$name" "$w" "$s" "$e" "$n" "$scale" "$title" land.txt lakes.txt coast.txt \
        "$grid" "$@"
    rm -f land.nc lakes.nc pad.nc land.txt lakes.txt coast.txt gmt.history
}

chart nxworld -30 30 60 75 20000000 c 0.1 600 "Europe (GSHHG crude)"
chart GULFFIN 20.5 58.8 27.5 60.8 500000 i 0.01 60 "Gulf of Finland (GSHHG intermediate)" \
    22.968 59.823 "Hanko" 24.945 60.170 "Helsinki"
chart HANKO 22.5 59.5 24.5 60.2 50000 h 0.001 10 "Hanko, Gulf of Finland (GSHHG high)" \
    22.968 59.823 "Hanko"
"$tool" folio "$out"
