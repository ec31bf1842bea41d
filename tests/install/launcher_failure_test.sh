#!/usr/bin/env bash
# The installed launcher when it cannot start the program: a box on the
# screen that waits for the user (a menu start has no terminal), the same
# words on its standard error, exit status 1, and nothing made that the
# failure did not need.
source "$(dirname "$0")/install_support.sh"

installed=$work/installed
install_into "$installed"

caption="Tallendo を起動できません"

# name | taken from the installation | TALLENDO_HOME | in the case's folder
# before | part of the message | the case's folder after
cases=(
    "a book folder below a file|-|file/sub|file|file/sub を作成できません|file"
    "tallendo-init missing|tallendo-init|book|-|bin/tallendo-init を実行できません|"
    "tallendo missing|tallendo|book|-|bin/tallendo を起動できません|book book/Tallendo.db book/Tallendo.xlsx"
)
i=0
for row in "${cases[@]}"; do
    IFS='|' read -r name removed setting before message after <<<"$row"
    i=$((i + 1))
    prefix=$work/prefix$i
    cp -a "$installed" "$prefix"
    [ "$removed" = - ] || rm "$prefix/bin/$removed"
    case_dir=$work/case$i
    mkdir -p "$case_dir"
    [ "$before" = - ] || echo "not a folder" >"$case_dir/$before"

    start_in "$work" "$work/run$i" env TALLENDO_HOME="$case_dir/$setting" \
        "$prefix/bin/tallendo-launcher"
    if box=$(window_of "$pid" --classname '^tallendo-launcher$'); then
        check "$name: the box has the caption" same "$(xdotool getwindowname "$box")" "$caption"
        check "$name: the launcher waits for the user" kill -0 "$pid"
        xdotool windowfocus --sync "$box" key Return
    else
        check "$name: a box shows" false
        kill "$pid" 2>/dev/null || true
    fi
    status=0
    wait "$pid" || status=$?
    check "$name: exit status 1" same "$status" 1
    check "$name: the message says why" grep -qF "$message" "$work/run$i.err"
    check "$name: the folder holds what it should" \
        same "$(cd "$case_dir" && find . -mindepth 1 -printf '%P\n' | sort | xargs)" "$after"
    if [ "$before" != - ]; then
        check "$name: the file there is untouched" same "$(cat "$case_dir/$before")" "not a folder"
    fi
done
finish
