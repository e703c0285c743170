#!/bin/sh
# Installs a build into DESTDIR/PREFIX and removes it again, exactly.
#
# Usage: source_install.sh install DESTDIR PREFIX MANIFEST_DIR BUILD_DIR
#        source_install.sh uninstall DESTDIR PREFIX MANIFEST_DIR
#
# Each installation keeps a manifest of its own,
# MANIFEST_DIR/<DESTDIR><PREFIX>/zorvan.manifest, apart from the one that
# CMake rewrites in the build folder on every install, a package build's or a
# staged one's too. It lists each file installed and each directory the
# installation created (those end in "/"), so that uninstall removes those
# files, then those directories as far as they are empty, and nothing else.
set -eu

usage() {
    echo "usage: source_install.sh install DESTDIR PREFIX MANIFEST_DIR BUILD_DIR" >&2
    echo "       source_install.sh uninstall DESTDIR PREFIX MANIFEST_DIR" >&2
    exit 2
}

[ $# -ge 4 ] || usage
action=$1
destdir=$2
prefix=$3
# Absolute from here on, as CMake reads them from the current directory.
[ -z "$destdir" ] || destdir=$(realpath -m -- "$destdir")
prefix=$(realpath -m -- "$prefix")
manifest_dir=$(realpath -m -- "$4")
target=$destdir$prefix
record=${target#/}
manifest=$manifest_dir/${record:+$record/}zorvan.manifest

# Prints each line of standard input with the real installation's DESTDIR
# in place of the leading "." of a path in the staged tree.
in_destdir() {
    while IFS= read -r path; do
        printf '%s%s\n' "$destdir" "${path#.}"
    done
}

install() {
    build_dir=$1
    stage=$(mktemp -d "${TMPDIR:-/tmp}/zorvan-install.XXXXXX")
    trap 'rm -rf "$stage"' EXIT

    # What the installation will hold, staged first, so that the directories
    # it is about to create are known before it creates them.
    DESTDIR=$stage cmake --install "$build_dir" --prefix "$prefix" >/dev/null
    mkdir -p "$(dirname "$manifest")"
    {
        [ ! -f "$manifest" ] || cat "$manifest"
        (cd "$stage" && find . -mindepth 1 ! -type d) | in_destdir
        (cd "$stage" && find . -mindepth 1 -type d) | in_destdir | while IFS= read -r directory; do
            [ -d "$directory" ] || printf '%s/\n' "$directory"
        done
    } | sort -u >"$manifest.new"
    mv "$manifest.new" "$manifest"

    DESTDIR=$destdir cmake --install "$build_dir" --prefix "$prefix"
}

uninstall() {
    [ -f "$manifest" ] || {
        echo "source_install.sh: no installation into $target is recorded in $manifest_dir" >&2
        exit 1
    }
    grep -v '/$' "$manifest" | while IFS= read -r file; do
        echo "-- Removing: $file"
        rm -f -- "$file"
    done
    # Deepest first, so that a directory is empty when its turn comes.
    grep '/$' "$manifest" | sort -r | while IFS= read -r directory; do
        rmdir --ignore-fail-on-non-empty -- "$directory"
    done
    rm -- "$manifest"
    [ -z "$record" ] || (cd "$manifest_dir" && rmdir -p --ignore-fail-on-non-empty -- "$record")
    rmdir --ignore-fail-on-non-empty -- "$manifest_dir"
}

case $action in
install)
    [ $# -eq 5 ] || usage
    install "$5"
    ;;
uninstall)
    [ $# -eq 4 ] || usage
    uninstall
    ;;
*) usage ;;
esac
