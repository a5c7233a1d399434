#!/bin/sh
# Runs a test program under a private session bus with a secret service daemon of its own, in a
# home folder of its own (so no keyring of the user is touched). Exits 77 (skipped) with the
# reason where no such daemon can run.
set -u
test_program="$1"
shift
if ! command -v dbus-run-session >/dev/null 2>&1; then
    echo "skipped: dbus-run-session is not installed (package dbus)"
    exit 77
fi
if ! command -v gnome-keyring-daemon >/dev/null 2>&1; then
    echo "skipped: no secret service daemon is installed (package gnome-keyring)"
    exit 77
fi
home=$(mktemp -d)
# Not exec: the home folder is removed once the test program has ended.
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
       XDG_RUNTIME_DIR="$home"
dbus-run-session -- sh -c '
    printf "%s" "keyring-for-tests" | gnome-keyring-daemon --unlock --components=secrets \
        >/dev/null 2>&1
    exec "$0" "$@"
' "$test_program" "$@"
exit $?
