#!/usr/bin/env bash
# The installed program closed by its user on an account that has no settings
# folder yet (no ~/.config, no XDG_CONFIG_HOME), and on one whose settings
# folder cannot be made: it ends with status 0 and never a box, and where the
# folder could be made, the window's size and place are back on the next start.
# Usage: close_test.sh BUILD_DIR CMAKE CLOSE_WINDOW
source "$(dirname "$0")/install_support.sh"
close_window=$3

prefix=$work/prefix
install_into "$prefix"

# The window's position and size as the display has them: "X Y W H".
geometry_of() {
    xdotool getwindowgeometry --shell "$1" | sed -n 's/^[XYWIDTHEG]*=//p' | xargs
}

# start BOOK HOME LOG: the program over BOOK with that home; its main window
# in `main`, or the check fails and `main` is empty.
start() {
    start_in "$1" "$3" env -u XDG_CONFIG_HOME HOME="$2" "$prefix/bin/tallendo"
    main=$(window_of "$pid" --name '^Tallendo from') || main=""
}

# close_and_wait: closes the main window as its close button does and waits
# for the program; its exit status in `status`.
close_and_wait() {
    "$close_window" "$main"
    status=0
    timeout 30 tail --pid="$pid" -f /dev/null || kill -9 "$pid"
    wait "$pid" || status=$?
}

book=$work/book
"$prefix/bin/tallendo-init" "$book" >/dev/null

# name | what the home holds | whether the place can be kept
cases=(
    "a new account|nothing|kept"
    "a file where the settings folder goes|.config is a file|not kept"
)
i=0
for row in "${cases[@]}"; do
    IFS='|' read -r name before kept <<<"$row"
    i=$((i + 1))
    home=$work/home$i
    mkdir -p "$home"
    [ "$before" = nothing ] || echo "not a folder" >"$home/.config"

    start "$book" "$home" "$work/first$i"
    if [ -z "$main" ]; then
        check "$name: the main window shows" false
        cat "$work/first$i.err" >&2
        stop "$pid"
        continue
    fi
    xdotool windowmove "$main" 130 90 windowsize "$main" 1100 860
    sleep 0.5
    left=$(geometry_of "$main")
    close_and_wait
    check "$name: the program ends with status 0" same "$status" 0

    if [ "$kept" = kept ]; then
        check "$name: the settings folder is made private to the user" \
            same "$(stat -c %a "$home/.config" 2>&1)" 700
        check "$name: the place is written" test -s "$home/.config/Tallendo.conf"
        start "$book" "$home" "$work/second$i"
        check "$name: the window opens where it was left" \
            same "$([ -n "$main" ] && geometry_of "$main")" "$left"
        close_and_wait
        check "$name: the second run ends with status 0" same "$status" 0
    else
        check "$name: the file there is untouched" same "$(cat "$home/.config")" "not a folder"
        check "$name: why the place was not kept is on standard error" \
            grep -qF "'$home/.config'" "$work/first$i.err"
    fi
done
finish
