#!/bin/bash
# Installs a build folder as make install does, into a prefix that already
# holds another program's file (twice, the second over the first) and into a
# staged tree; builds the Debian packages, which rewrite CMake's own manifest
# in the build folder; then uninstalls as make uninstall does. Each uninstall
# removes its own installation and nothing else: the prefix is as it was
# before, the staged tree is empty, and no manifest is left behind.
#
# Usage: source_install_test.sh SOURCE_INSTALL_SCRIPT BUILD_DIR
set -euo pipefail

script=$1
build_dir=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvan-source-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
stage=$work/stage
manifests=$work/manifests
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
tree() { (cd "$1" && find . | sort); }

mkdir -p "$prefix/share/applications" "$stage"
echo "[Desktop Entry]" >"$prefix/share/applications/other.desktop"
prefix_before=$(tree "$prefix")

for _ in 1 2; do
    "$script" install "" "$prefix" "$manifests" "$build_dir" >/dev/null
done
"$script" install "$stage" /usr "$manifests" "$build_dir" >/dev/null
[ -x "$prefix/bin/zorvan" ] && [ -x "$stage/usr/bin/zorvan-cli" ] || fail "the programs were not installed"
stage_installed=$(tree "$stage")

env -u DEBFULLNAME -u DEBEMAIL cpack --config "$build_dir/CPackConfig.cmake" -B "$work/package" >/dev/null ||
    fail "cpack could not build the packages (zorvan-cli and zorvan)"

"$script" uninstall "" "$prefix" "$manifests" >/dev/null
[ "$(tree "$prefix")" = "$prefix_before" ] ||
    fail "the prefix differs from before the install:"$'\n'"$(diff <(echo "$prefix_before") <(tree "$prefix"))"
[ "$(tree "$stage")" = "$stage_installed" ] || fail "uninstalling the prefix changed the staged tree"

"$script" uninstall "$stage" /usr "$manifests" >/dev/null
[ -z "$(ls -A "$stage")" ] || fail "the staged tree is not empty:"$'\n'"$(tree "$stage")"
[ ! -e "$manifests" ] || fail "manifests are left:"$'\n'"$(tree "$manifests")"
if "$script" uninstall "" "$prefix" "$manifests" 2>/dev/null; then
    fail "a second uninstall succeeded"
fi
echo "installed, packaged and uninstalled: nothing left"
