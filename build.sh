#!/usr/bin/env bash
# The two commands of the README's Quick start:
#   ./build.sh run    install what is missing, build, start Veltrane on the sample data
#   ./build.sh test   install what is missing, build, run every test
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build ccache g++ googletest libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev fonts-dejavu-core libbz2-dev libeccodes-tools libeccodes-dev cdo
          libgdal-dev gdal-bin libsecret-1-dev gnome-keyring dbus locales)
# Desktop locales the tests run in: decimal commas (Finnish, German) and Turkish letter case.
TEST_LOCALES=(fi_FI de_DE tr_TR)
BUILD_DIR=${VELTRANE_BUILD_DIR:-build}
JOBS=${VELTRANE_JOBS:-$(nproc)}

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

make_test_locales() {
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    for l in "${TEST_LOCALES[@]}"; do
        locale -a 2>/dev/null | grep -qix "$l.utf-\?8" && continue
        echo "Making the locale $l.UTF-8"
        $sudo localedef -i "$l" -c -f UTF-8 "$l.UTF-8"
    done
}

configure_and_build() {
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$BUILD_DIR" -G Ninja "${launcher[@]}"
    cmake --build "$BUILD_DIR" -j "$JOBS"
}

case "${1:-}" in
    test)
        install_missing
        make_test_locales
        configure_and_build
        ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"
        ;;
    run)
        install_missing
        configure_and_build
        if [ ! -x "$BUILD_DIR/bin/Veltrane" ]; then
            echo "Veltrane: the desktop program is not built yet; the libraries and their tests are." >&2
            exit 1
        fi
        if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
            echo "No display found: starting Veltrane offscreen." >&2
            export QT_QPA_PLATFORM=offscreen
        fi
        shift
        exec "$BUILD_DIR/bin/Veltrane" "$@"
        ;;
    *)
        echo "usage: ./build.sh run | test" >&2
        exit 2
        ;;
esac
