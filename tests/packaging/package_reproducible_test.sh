#!/bin/bash
# Runs make package in two copies of the source tree, in two places and with
# file times years apart, with SOURCE_DATE_EPOCH unset: the packages must be
# the same byte for byte, and every time in them the release's, the top
# entry of packaging/changelog.
#
# Usage: package_reproducible_test.sh SOURCE_DIR
set -euo pipefail

source_dir=$1

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvan-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The tree as a checkout holds it: no build folder, no manifest.
copy_source() {
    mkdir -p "$1"
    tar -C "$source_dir" --exclude=./.git --exclude='./build*' --exclude=./install-manifests -cf - . | tar -C "$1" -xf -
}
build() {
    env -u SOURCE_DATE_EPOCH make -C "$1" package JOBS=4 >"$1.log" 2>&1 ||
        fail "make package in $1 failed:"$'\n'"$(tail -n 30 "$1.log")"
}

first=$work/first/zorvan
second=$work/second/elsewhere/zorvan-1
copy_source "$first"
build "$first"
copy_source "$second"
find "$second" -exec touch --no-dereference --date='2001-02-03 04:05:06' {} +
build "$second"

release_time=$(dpkg-parsechangelog --file "$source_dir/packaging/changelog" --show-field Timestamp)
release_date=$(date --utc --date="@$release_time" '+%F %T')
count=0
for deb in "$first"/build-release/*.deb; do
    name=$(basename "$deb")
    other=$second/build-release/$name
    [ -f "$other" ] || fail "the second build made no $name"
    if ! cmp "$deb" "$other"; then
        dpkg-deb --raw-extract "$deb" "$work/first-files"
        dpkg-deb --raw-extract "$other" "$work/second-files"
        fail "$name differs between the two builds; the files that differ:"$'\n'"$(
            cd "$work" && diff -rq first-files second-files)"
    fi
    times=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --numeric-owner --full-time | awk '{ print $4 " " $5 }' | sort -u)
    [ "$times" = "$release_date" ] || fail "$name holds times other than the release's ($release_date):"$'\n'"$times"
    count=$((count + 1))
done
[ "$count" -gt 0 ] || fail "make package made no package"

# The Windows zip: its three files, sorted, every one dated the release.
zip=$(cd "$first" && echo build-windows-release/zorvan-windows-*-x86_64.zip)
[ -f "$first/$zip" ] || fail "make package made no Windows zip"
cmp "$first/$zip" "$second/$zip" ||
    fail "$zip differs between the two builds:"$'\n'"$(diff <(zipinfo -l "$first/$zip") <(zipinfo -l "$second/$zip"))"
entries=$(zipinfo -1 "$first/$zip" | tr '\n' ' ')
[ "$entries" = "LICENSE.txt README.txt zorvan-cli.exe zorvan.exe " ] || fail "$zip holds other files: $entries"
zip_times=$(zipinfo -T "$first/$zip" | awk '$1 ~ /^-/ { print $7 }' | sort -u)
[ "$zip_times" = "$(date --utc --date="@$release_time" '+%Y%m%d.%H%M%S')" ] ||
    fail "$zip holds times other than the release's: $zip_times"
# The Windows installer, which records no times.
installer=$(cd "$first" && echo build-windows-release/zorvan-windows-*-x86_64-setup.exe)
[ -f "$first/$installer" ] || fail "make package made no Windows installer"
cmp "$first/$installer" "$second/$installer" || fail "$installer differs between the two builds"
echo "$count packages, the Windows zip and installer, the same from both builds, dated $release_date"
