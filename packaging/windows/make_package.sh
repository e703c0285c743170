#!/bin/sh
# Makes the Windows zip or the installer from the same staged files: the
# programs without their debugging sections, and README.txt and LICENSE.txt
# with Windows line ends, so that every build of a release gives the same
# bytes. The zip holds them sorted, each dated SOURCE_DATE_EPOCH, without the
# extra fields of Unix times and owners; the installer is installer.nsi's
# (beside this script), which records no file times.
#
# Usage: make_package.sh zip ZIP STRIP README LICENSE PROGRAM...
#        make_package.sh installer INSTALLER STRIP README LICENSE ICON VERSION PROGRAM...
#   ZIP, INSTALLER  absolute paths
set -eu

usage() {
    echo "usage: make_package.sh zip ZIP STRIP README LICENSE PROGRAM..." >&2
    echo "       make_package.sh installer INSTALLER STRIP README LICENSE ICON VERSION PROGRAM..." >&2
    exit 2
}
[ $# -ge 6 ] || usage
kind=$1
output=$2
strip=$3
readme=$4
licence=$5
shift 5
case $kind in
zip) ;;
installer)
    [ $# -ge 3 ] || usage
    icon=$1
    version=$2
    shift 2
    ;;
*) usage ;;
esac
stage=$(mktemp -d "${TMPDIR:-/tmp}/zorvan-package.XXXXXX")
trap 'rm -rf "$stage"' EXIT
for program in "$@"; do
    "$strip" --strip-debug -o "$stage/$(basename "$program")" "$program"
    chmod 755 "$stage/$(basename "$program")"
done
sed 's/$/\r/' "$readme" >"$stage/README.txt"
sed 's/$/\r/' "$licence" >"$stage/LICENSE.txt"
chmod 644 "$stage/README.txt" "$stage/LICENSE.txt"

if [ "$kind" = zip ]; then
    # A zip keeps the modes, whatever the umask, and local times; UTC makes
    # them the same on every machine.
    : "${SOURCE_DATE_EPOCH:?make_package.sh needs SOURCE_DATE_EPOCH for a zip, the release time}"
    TZ=UTC touch -d "@$SOURCE_DATE_EPOCH" "$stage"/*
    rm -f "$output"
    (cd "$stage" && LC_ALL=C ls | TZ=UTC zip -X -D -q -@ "$output")
else
    makensis -V2 -WX -NOCD -INPUTCHARSET UTF8 "-DVERSION=$version" "-DSTAGE=$stage" "-DICON=$icon" \
        "-DOUTFILE=$output" "$(dirname "$0")/installer.nsi"
fi
