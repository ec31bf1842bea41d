# Checks that tell what failed and let the rest run; `finish` ends the test
# with status 1 when any failed. Sourced by the tests of the installation.
failures=0
# check WHAT COMMAND...: runs the command and tells WHAT when it fails.
check() {
    local what=$1
    shift
    if ! "$@"; then
        echo "FAILED: $what" >&2
        failures=$((failures + 1))
    fi
}
# same GOT EXPECTED: equal, or their difference told.
same() {
    [ "$1" = "$2" ] || {
        diff --label expected --label got -u <(printf '%s\n' "$2") <(printf '%s\n' "$1") >&2
        false
    }
}
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
}
