#!/bin/bash
# Builds the Debian packages from a build folder and installs them with dpkg
# into an empty root: each package alone, then all of them at once, which
# dpkg refuses if two packages hold the same file. Each install holds the
# files the build lists for its package, and each removal leaves the root as
# it was before. Dependencies are not installed: the root holds no system.
#
# Usage: package_install_test.sh BUILD_DIR VERSION
set -euo pipefail

build_dir=$1
version=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvan-package-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
tree() { (cd "$root" && find . -path ./var/lib/dpkg -prune -o -print | sort); }

env -u DEBFULLNAME -u DEBEMAIL cpack --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    fail "cpack could not build the packages"
}
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
empty=$(tree)

# dpkg wants root to own what it installs; fakeroot stands in for it.
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(fakeroot)
in_root() {
    "${as_root[@]}" dpkg --root="$root" --log=/dev/null --force-depends --force-not-root "$@" >"$work/dpkg.log" 2>&1 ||
        fail "dpkg $*:"$'\n'"$(cat "$work/dpkg.log")"
}
holds_its_files() {
    local file
    while IFS= read -r file; do
        [ -f "$root/usr/$file" ] || fail "installing $1 leaves no /usr/$file"
    done <"$build_dir/package-contents/$1"
}

packages=()
debs=()
for listed in "$build_dir"/package-contents/*; do
    package=$(basename "$listed")
    deb=$(find "$work" -maxdepth 1 -name "${package}_${version}_*.deb")
    [ -n "$deb" ] || fail "no ${package}_${version}_*.deb in the CPack output"
    packages+=("$package")
    debs+=("$deb")

    in_root --install "$deb"
    holds_its_files "$package"
    in_root --purge "$package"
    [ "$(tree)" = "$empty" ] || fail "removing $package leaves:"$'\n'"$(diff <(echo "$empty") <(tree))"
done

in_root --install "${debs[@]}"
for package in "${packages[@]}"; do
    holds_its_files "$package"
done
in_root --purge "${packages[@]}"
[ "$(tree)" = "$empty" ] || fail "removing ${packages[*]} leaves:"$'\n'"$(diff <(echo "$empty") <(tree))"
echo "${packages[*]}: each installs alone and all together, and leaves nothing"
