#!/bin/bash
# Builds the Debian packages from a build folder with CPack and checks each as
# Debian checks its own: lintian finds no error and no warning, and
# hardening-check passes on its program. Each holds exactly the files the
# build lists for it (BUILD_DIR/package-contents/PACKAGE), and no file is in
# two packages; the Depends fields were derived from the linked libraries,
# and only the calculator's names Qt; the calculator recommends zorvan-cli;
# the Homepage is the project's and the Maintainer the project's when the
# packager set none; and the terminal program runs from the unpacked files.
#
# Usage: package_contents.sh BUILD_DIR VERSION HOMEPAGE
set -euo pipefail

build_dir=$1
version=$2
homepage=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvan-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

env -u DEBFULLNAME -u DEBEMAIL cpack --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack could not build the packages" >&2
    exit 1
}

# hardening-check's options differ between releases: Debian 13's also checks
# branch protection, which --nocfprotection does not cover and Debian 12's
# does not know.
hardening_options=(--nocfprotection)
if [[ "$(hardening-check --help 2>&1)" == *--nobranchprotection* ]]; then
    hardening_options+=(--nobranchprotection)
fi

for listed in "$build_dir"/package-contents/*; do
    package=$(basename "$listed")
    deb=$(find "$work" -maxdepth 1 -name "${package}_${version}_*.deb")
    [ -n "$deb" ] || { fail "no ${package}_${version}_*.deb in the CPack output"; continue; }

    lintian --fail-on error,warning --no-override "$deb" >"$work/lintian.log" 2>&1 ||
        fail "lintian reports errors or warnings on $package:"$'\n'"$(grep -v 'running with root privileges' "$work/lintian.log")"

    dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' | sort >"$work/$package.held"
    sort "$listed" >"$work/$package.listed"
    diff -u "$work/$package.listed" "$work/$package.held" >"$work/contents.diff" ||
        fail "$package does not hold what the build lists for it (- listed, + held):"$'\n'"$(cat "$work/contents.diff")"

    depends=$(dpkg-deb --field "$deb" Depends)
    for library in libc6 libstdc++6; do
        [[ "$depends" == *"$library"* ]] || fail "$package: Depends lacks $library: $depends"
    done
    field=$(dpkg-deb --field "$deb" Homepage)
    [ "$field" = "$homepage" ] || fail "$package: Homepage is \"$field\", not $homepage"
    field=$(dpkg-deb --field "$deb" Maintainer)
    [ "$field" = "Zorvan developers <zorvan@packaging.invalid>" ] ||
        fail "$package: Maintainer is \"$field\" with DEBFULLNAME and DEBEMAIL unset"

    dpkg-deb --extract "$deb" "$work/root"
    hardening-check "${hardening_options[@]}" "$work/root/usr/bin/$package" >"$work/hardening.log" 2>&1 ||
        fail "hardening-check fails on $package:"$'\n'"$(cat "$work/hardening.log")"

    case $package in
    zorvan-cli)
        [[ "$depends" != *qt* ]] || fail "zorvan-cli depends on Qt: $depends"
        output=$("$work/root/usr/bin/zorvan-cli" --version) || fail "zorvan-cli --version from the package failed"
        [ "${output%%$'\n'*}" = "zorvan-cli $version" ] ||
            fail "zorvan-cli --version says \"$output\", not version $version"
        ;;
    zorvan)
        [[ "$depends" == *libqt6widgets6* ]] || fail "zorvan: Depends lacks libqt6widgets6: $depends"
        field=$(dpkg-deb --field "$deb" Recommends)
        [[ "$field" == *zorvan-cli* ]] || fail "zorvan does not recommend zorvan-cli: Recommends: $field"
        [[ "$field" == *qt6-wayland* ]] || fail "zorvan does not recommend qt6-wayland: Recommends: $field"
        ;;
    esac
    echo "$(basename "$deb"): checked"
done

shared=$(sort "$work"/*.held | uniq -d)
[ -z "$shared" ] || fail "files in more than one package:"$'\n'"$shared"

[ "$failures" -eq 0 ] || exit 1
echo "all checks passed"
