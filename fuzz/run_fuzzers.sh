#!/bin/sh
# Runs every fuzz target at once for a bounded time and fails when any of
# them finds a crash, a leak, a hang or a broken invariant.
#
#   fuzz/run_fuzzers.sh BUILD_DIR SECONDS
#
# Each target starts from its seeds in fuzz/corpus/<target>/ (only read) and
# grows its own corpus in BUILD_DIR/fuzz/corpus/<target>/; a failing input is
# saved in BUILD_DIR/fuzz/artifacts/<target>/ and its log is printed.
set -eu

build=$1
seconds=$2
targets="fuzz_challenge fuzz_six_words fuzz_profile"
here=$(cd "$(dirname "$0")" && pwd)
work=$build/fuzz

# The profile target writes and renames a file on every input: a file system
# in memory keeps that from wearing the disk and keeps the run fast.
scratch=$work/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch=/dev/shm/zorvan-fuzz-$$
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT

for target in $targets; do
    mkdir -p "$work/corpus/$target" "$work/artifacts/$target"
    TMPDIR=$scratch "$build/bin/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/$target/" \
        "$work/corpus/$target" "$here/corpus/$target" >"$work/$target.log" 2>&1 &
    eval "pid_$target=$!"
done

failed=""
for target in $targets; do
    eval "pid=\$pid_$target"
    if wait "$pid"; then
        echo "$target: $(grep -E '^#[0-9]+' "$work/$target.log" | tail -n 1)"
    else
        failed="$failed $target"
        echo "$target: FAILED, log follows"
        tail -n 60 "$work/$target.log"
    fi
done
[ -z "$failed" ] || { echo "fuzzing failed:$failed"; exit 1; }
