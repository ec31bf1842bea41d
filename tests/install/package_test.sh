#!/usr/bin/env bash
# The Debian package, made by CPack from this build into a temporary folder
# (as scripts/package does from its own): its name, its control fields, the
# shared-library packages found for what it links, and exactly the files it
# puts on the system.
# Usage: package_test.sh BUILD_DIR CPACK VERSION
set -euo pipefail
source "$(dirname "$0")/checks.sh"
build=$1
cpack=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cpack" --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    exit 1
}

deb=$work/tallendo_${version}_$(dpkg --print-architecture).deb
if [ ! -f "$deb" ]; then
    echo "FAILED: no $(basename "$deb"); made: $(cd "$work" && ls ./*.deb 2>/dev/null | xargs)" >&2
    exit 1
fi

field() { dpkg-deb -f "$deb" "$1"; }
check "the package is tallendo" same "$(field Package)" tallendo
check "its version is the project's" same "$(field Version)" "$version"
check "it names a maintainer" grep -qE '^[^<]+ <[^>]+@[^>]+>$' <<<"$(field Maintainer)"
check "it has a section" grep -qxE 'misc|utils' <<<"$(field Section)"
check "it has a description" test -n "$(field Description)"

# dpkg-shlibdeps found the packages of the libraries the programs link.
depends=$(field Depends)
for library in libwxgtk3.2 libwxbase3.2 libsqlite3 libzip libpugixml libstdc++6 libc6; do
    check "it depends on $library" grep -qE "(^|, )${library//+/\\+}[-0-9a-z.]* \(>=" <<<"$depends"
done

check "it depends on the toolkit's translations" grep -qE "(^|, )wx3\.2-i18n(,|$)" <<<"$depends"

# Exactly these files, no test or benchmark program among them.
expected=(
    ./usr/bin/tallendo
    ./usr/bin/tallendo-init
    ./usr/bin/tallendo-launcher
    ./usr/share/applications/tallendo.desktop
    ./usr/share/tallendo/Tallendo_about.png
)
for n in 16 24 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${n}x${n}/apps/tallendo.png")
done
files=$(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $6 }' | sort)
check "it holds exactly the program's files" same "$files" "$(printf '%s\n' "${expected[@]}" | sort)"

finish
