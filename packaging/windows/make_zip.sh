#!/bin/sh
# Makes the Windows zip: zorvan-cli.exe without its debugging sections, and
# README.txt and LICENSE.txt with Windows line ends, each dated
# SOURCE_DATE_EPOCH, in a zip that holds them sorted and without the extra
# fields of Unix times and owners, so that every build of a release gives
# the same bytes.
#
# Usage: make_zip.sh STRIP ZIP PROGRAM README LICENSE   (ZIP an absolute path)
set -eu

[ $# -eq 5 ] || {
    echo "usage: make_zip.sh STRIP ZIP PROGRAM README LICENSE" >&2
    exit 2
}
strip=$1
zip=$2
: "${SOURCE_DATE_EPOCH:?make_zip.sh needs SOURCE_DATE_EPOCH, the release time}"

stage=$(mktemp -d "${TMPDIR:-/tmp}/zorvan-zip.XXXXXX")
trap 'rm -rf "$stage"' EXIT
"$strip" --strip-debug -o "$stage/zorvan-cli.exe" "$3"
sed 's/$/\r/' "$4" >"$stage/README.txt"
sed 's/$/\r/' "$5" >"$stage/LICENSE.txt"
# A zip keeps the modes, whatever the umask, and local times; UTC makes them
# the same on every machine.
chmod 644 "$stage/README.txt" "$stage/LICENSE.txt"
chmod 755 "$stage/zorvan-cli.exe"
TZ=UTC touch -d "@$SOURCE_DATE_EPOCH" "$stage"/*
rm -f "$zip"
(cd "$stage" && LC_ALL=C ls | TZ=UTC zip -X -D -q -@ "$zip")
