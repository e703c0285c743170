#!/bin/sh
# Configuring with -DZORVAN_PACKAGE_CHECKS=ON where GoogleTest is missing
# (hidden from CMake here) is an error that names its package, not a build
# without the package checks.
#
# Usage: package_checks_need_tests_test.sh SOURCE_DIR CMAKE
set -eu

source_dir=$1
cmake=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
"$cmake" -S "$source_dir" -B "$work/build" -DZORVAN_GUI=OFF -DZORVAN_BENCH=OFF \
    -DZORVAN_PACKAGE_CHECKS=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/out" 2>&1 || status=$?
if [ "$status" -eq 0 ] || ! grep -q 'libgtest-dev' "$work/out"; then
    echo "FAIL: configuring with the package checks and without GoogleTest gave status $status:"
    cat "$work/out"
    exit 1
fi
echo "The package checks without GoogleTest stop the configure step:"
grep -A3 'CMake Error' "$work/out"
