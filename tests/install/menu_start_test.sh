#!/usr/bin/env bash
# The installed program started as the desktop menu starts it: a real
# install into a temporary prefix, then the desktop entry's own command run
# from an unrelated folder, for each way the book folder is found. The book
# is made there (or kept), the program's window shows over it, and its about
# box shows the picture installed with it.
source "$(dirname "$0")/install_support.sh"

prefix=$work/prefix
install_into "$prefix"
entry=$prefix/share/applications/tallendo.desktop

# --- the desktop entry and the icon it names ---------------------------------
check "the desktop entry is valid" desktop-file-validate "$entry"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
check "the entry starts a program installed beside tallendo" test -x "$prefix/bin/$exec_line"
icon=$(sed -n 's/^Icon=//p' "$entry")
png_size() {
    "$python" -c '
import struct, sys
head = open(sys.argv[1], "rb").read(24)
print("%dx%d" % struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else "no PNG")' "$1"
}
for n in 16 24 32 48 64 128 256; do
    file=$prefix/share/icons/hicolor/${n}x${n}/apps/$icon.png
    check "the ${n}x${n} icon is a PNG of that size" same "$(png_size "$file" 2>&1)" "${n}x${n}"
done

# --- starts -------------------------------------------------------------------
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"

items_in() {
    "$python" -c '
import sqlite3, sys
print(sqlite3.connect(sys.argv[1]).execute("SELECT count(*) FROM Items").fetchone()[0])' "$1"
}

# The about box, opened from the Help menu by keyboard as a user would and
# titled in Japanese like the rest of the program, shows
# the installed picture: its teal background is nowhere else on the screen.
# The menu is tried again when a key went astray, and the box's pixels are
# read again until it has been drawn.
about_shows_picture() {
    local main=$1 pid=$2 about="" teal=0 attempt
    for attempt in 1 2 3; do
        xdotool windowfocus --sync "$main" key F10 Left Down Return
        about=$(timeout 10 xdotool search --all --sync --onlyvisible --pid "$pid" \
            --name '^Tallendo について$' | head -n 1) && break
        xdotool key Escape Escape
    done
    [ -n "$about" ] || { echo "  no about box" >&2; return 1; }
    for attempt in $(seq 25); do
        teal=$(pixels_of_colour "$about" 22 122 134)
        [ "$teal" -ge 1000 ] && break
        sleep 0.2
    done
    xdotool windowfocus --sync "$about" key Escape
    [ "$teal" -ge 1000 ] || { echo "  $teal pixels of the picture's teal" >&2; false; }
}

# name | TALLENDO_HOME ("-": unset) | what is there before | where the book is
cases=(
    "a folder not there yet|book|nothing|book"
    "an empty folder|book|empty folder|book"
    "a book already there|book|demo book|book"
    "TALLENDO_HOME unset|-|nothing|home/Tallendo"
    "TALLENDO_HOME empty||nothing|home/Tallendo"
)
i=0
for row in "${cases[@]}"; do
    IFS='|' read -r name setting before where <<<"$row"
    i=$((i + 1))
    case_dir=$work/case$i
    mkdir -p "$case_dir/home"
    book=$case_dir/$where
    case $before in
        "empty folder") mkdir -p "$book" ;;
        "demo book") "$prefix/bin/tallendo-init" "$book" --demo >/dev/null ;;
    esac
    items_before=$([ -f "$book/Tallendo.db" ] && items_in "$book/Tallendo.db" || echo 0)
    workbook_before=$([ -f "$book/Tallendo.xlsx" ] && sha1sum <"$book/Tallendo.xlsx" || true)

    environment=(env -u TALLENDO_HOME HOME="$case_dir/home" PATH="$prefix/bin:$PATH")
    case $setting in
        -) ;;
        "") environment+=(TALLENDO_HOME=) ;;
        *) environment+=(TALLENDO_HOME="$case_dir/$setting") ;;
    esac
    start_in "$elsewhere" "$case_dir/run" "${environment[@]}" sh -c "exec $exec_line"

    if ! main=$(window_of "$pid" --name '^Tallendo from'); then
        check "$name: the main window shows" false
        cat "$case_dir/run.err" >&2
        stop "$pid"
        continue
    fi
    # The launcher became the installed program, in the book's folder.
    check "$name: the installed tallendo runs" \
        same "$(readlink "/proc/$pid/exe")" "$(realpath "$prefix/bin/tallendo")"
    check "$name: it works in the book's folder" same "$(readlink "/proc/$pid/cwd")" "$(realpath "$book")"
    check "$name: the book is there" test -f "$book/Tallendo.db"
    check "$name: the workbook is there" test -f "$book/Tallendo.xlsx"
    check "$name: the book's entries are the ones it had" \
        same "$(items_in "$book/Tallendo.db")" "$items_before"
    if [ -n "$workbook_before" ]; then
        check "$name: the workbook is kept as it was" \
            same "$(sha1sum <"$book/Tallendo.xlsx")" "$workbook_before"
    fi
    check "$name: the about box shows its picture" about_shows_picture "$main" "$pid"
    stop "$pid"
done
finish
