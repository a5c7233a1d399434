#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, address and undefined-behaviour sanitizers) in
# build-fuzz/ and runs each for a given time, its corpus seeded from the test fixtures.
#
#   scripts/fuzz.sh [SECONDS [TARGET...]]     default 60 seconds, every target
#
# Corpora grow in build-fuzz/fuzz-corpus/<target>/; a crash leaves its input in
# build-fuzz/fuzz-artifacts/<target>/ and the run's output in build-fuzz/fuzz-artifacts/<target>.log.
# Replay one input with: build-fuzz/fuzz/<target> <input file>. Exit status 1 when any target
# crashed. Further libFuzzer options come from FUZZ_OPTIONS (default: an input that runs longer
# than 30 s counts as a hang). comms_fuzz_udp makes a network namespace of its own: run as root.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
build=${VELTRANE_FUZZ_BUILD:-build-fuzz}
launcher=""
command -v ccache >/dev/null 2>&1 && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"

CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELTRANE_FUZZ=ON -DVELTRANE_WERROR=OFF $launcher >/dev/null
cmake --build "$build" --target veltrane_fuzzers -j "${JOBS:-3}"

targets="$*"
if [ -z "$targets" ]; then
    targets=$(cd "$build/fuzz" && ls | grep -v '\.seeds$')
fi
# System libraries (fontconfig, Qt's font caches) keep memory until the process ends; only
# those are suppressed, so that a leak of our own still fails the run.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/cmake/lsan-system.supp:print_suppressions=0}"
status=0
for target in $targets; do
    corpus="$build/fuzz-corpus/$target"
    artifacts="$build/fuzz-artifacts/$target"
    mkdir -p "$corpus" "$artifacts"
    while IFS= read -r seed; do
        if [ -d "$seed" ]; then
            find "$seed" -maxdepth 1 -type f -exec cp {} "$corpus"/ \;
        elif [ -f "$seed" ]; then
            cp "$seed" "$corpus"/
        fi
    done < "$build/fuzz/$target.seeds"
    # shellcheck disable=SC2086
    if "$build/fuzz/$target" -max_total_time="$seconds" -artifact_prefix="$artifacts/" \
        ${FUZZ_OPTIONS:--timeout=30} "$corpus" >"$artifacts.log" 2>&1; then
        runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 runs in \2 s/p' "$artifacts.log")
        echo "$target: no crash in $seconds s (${runs:-no run count})"
    else
        echo "$target: CRASH (input in $artifacts/, output in $artifacts.log)"
        status=1
    fi
done
exit $status
