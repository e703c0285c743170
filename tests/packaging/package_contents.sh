#!/bin/bash
# Builds the Debian package from a build folder with CPack and checks it as
# Debian checks its own: lintian finds no error and no warning, and
# hardening-check passes on both programs. It also holds every installed
# file, its dependencies were derived from the linked libraries, its
# Maintainer field is the project's when the packager set none, and the
# terminal program runs from the unpacked files.
#
# Usage: package_contents.sh BUILD_DIR VERSION FILE...
# FILE: an installed file relative to the installation prefix.
set -euo pipefail

build_dir=$1
version=$2
shift 2

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvan-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

env -u DEBFULLNAME -u DEBEMAIL cpack --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack could not build the package" >&2
    exit 1
}
package=$(find "$work" -maxdepth 1 -name "zorvan_${version}_*.deb")
[ -n "$package" ] || { echo "FAIL: no zorvan_${version}_*.deb in the CPack output" >&2; exit 1; }

lintian --fail-on error,warning --no-override "$package" >"$work/lintian.log" 2>&1 ||
    fail "lintian reports errors or warnings:"$'\n'"$(grep -v 'running with root privileges' "$work/lintian.log")"

dpkg-deb --contents "$package" | awk '{ print $6 }' >"$work/contents"
for file in "$@"; do
    grep -qxF "./usr/$file" "$work/contents" || fail "the package lacks /usr/$file"
done

depends=$(dpkg-deb --field "$package" Depends)
for library in libc6 libstdc++6 libqt6widgets6; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
maintainer=$(dpkg-deb --field "$package" Maintainer)
[ "$maintainer" = "Zorvan developers <zorvan@packaging.invalid>" ] ||
    fail "Maintainer is \"$maintainer\" with DEBFULLNAME and DEBEMAIL unset"

dpkg-deb --extract "$package" "$work/root"
hardening-check --nocfprotection "$work/root/usr/bin/zorvan" "$work/root/usr/bin/zorvan-cli" >"$work/hardening.log" 2>&1 ||
    fail "hardening-check fails:"$'\n'"$(cat "$work/hardening.log")"
output=$("$work/root/usr/bin/zorvan-cli" --version) || fail "zorvan-cli --version from the package failed"
[ "$output" = "zorvan-cli $version" ] || fail "zorvan-cli --version says \"$output\", not version $version"

[ "$failures" -eq 0 ] || exit 1
echo "$(basename "$package"): all checks passed"
