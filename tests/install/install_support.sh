# What the tests of the installed program share: a real install into a
# temporary prefix, programs started in the background and their windows on
# the test display. Sourced by the tests, which are run as TEST BUILD_DIR CMAKE.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

build=$1
cmake=$2
python=/usr/bin/python3  # Debian's, whatever else is on the PATH

work=$(mktemp -d)
started=()
cleanup() {
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    echo "no display: run under xvfb-run, as scripts/test does" >&2
    exit 1
fi
export GDK_BACKEND=x11 NO_AT_BRIDGE=1

# install_into PREFIX: the build's own install rules, into PREFIX.
install_into() {
    "$cmake" --install "$build" --prefix "$1" >"$work/install.log" || {
        cat "$work/install.log" >&2
        exit 1
    }
}

# start_in FOLDER LOG COMMAND...: starts COMMAND in FOLDER in the background,
# its output into LOG.out and LOG.err; its process id in `pid`.
start_in() {
    local folder=$1 log=$2
    shift 2
    (cd "$folder" && exec "$@") >"$log.out" 2>"$log.err" &
    pid=$!
    started+=("$pid")
}

# The visible window of process PID that matches the xdotool search options,
# waited for up to half a minute so that a program that never shows one
# fails the check instead of hanging the run.
window_of() {
    local pid=$1
    shift
    timeout 30 xdotool search --all --sync --onlyvisible --pid "$pid" "$@" | head -n 1
}

# How many pixels of window ID have exactly the colour R G B.
pixels_of_colour() {
    import -window "$1" -depth 8 rgb:- | "$python" -c '
import sys
data, colour = sys.stdin.buffer.read(), bytes(int(c) for c in sys.argv[1:4])
print(sum(1 for i in range(0, len(data), 3) if data[i:i + 3] == colour))' "$2" "$3" "$4"
}

# stop PID: ends a started program and waits for it.
stop() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
