#!/bin/sh
# scripts/install-deps run by a user who is not root, on a machine where a
# package is missing: with sudo it installs through sudo; without it, it
# says that installing needs root or sudo, names the packages and the
# command to run as root, and fails without trying apt-get.
#
# Usage: install_deps_test.sh INSTALL_DEPS
# The programs it would run are stand-ins on PATH, which holds only them and
# the few tools the script itself uses.
set -eu

install_deps=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/bin"
for tool in sh env sed grep sort; do
    ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
stand_in() {  # NAME BODY
    printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1"
    chmod +x "$work/bin/$1"
}
stand_in id 'echo 1000'
# Of the fuzz set, every package but clang and libclang-rt-dev is installed.
stand_in dpkg-query 'printf "installed build-essential\ninstalled cmake\ninstalled ninja-build\n"'
stand_in apt-get "echo \"apt-get \$*\" >>'$work/ran'"

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

# Without sudo.
status=0
PATH=$work/bin "$install_deps" fuzz >"$work/out" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "without root or sudo, install-deps succeeded"
[ ! -e "$work/ran" ] || fail "without root or sudo, install-deps ran: $(cat "$work/ran")"
grep -q 'root or sudo' "$work/out" || fail "without root or sudo, install-deps does not say it needs them"
grep -qF 'apt-get install --no-install-recommends clang libclang-rt-dev' "$work/out" ||
    fail "without root or sudo, install-deps does not give the command that installs the missing packages"
if [ "$failed" -ne 0 ]; then
    echo "install-deps said (status $status):"
    cat "$work/out"
fi

# With sudo: apt-get runs through it, for the missing packages alone.
stand_in sudo "echo sudo >>'$work/ran'; exec \"\$@\""
PATH=$work/bin "$install_deps" fuzz >"$work/out" 2>&1 || fail "with sudo, install-deps failed: $(cat "$work/out")"
grep -q 'install -y --no-install-recommends clang libclang-rt-dev$' "$work/ran" ||
    fail "with sudo, install-deps did not install the missing packages: $(cat "$work/ran" 2>/dev/null)"
[ "$(grep -c '^sudo$' "$work/ran")" -eq 2 ] || fail "with sudo, apt-get did not run through sudo each time"

[ "$failed" -eq 0 ] && echo "install-deps needs root or sudo, and says so"
exit "$failed"
