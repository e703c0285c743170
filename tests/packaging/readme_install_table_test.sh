#!/bin/sh
# The README's table of what each make target installs holds exactly the
# packages scripts/install-deps installs for each set, and has a row for
# every set.
#
# Usage: readme_install_table_test.sh SOURCE_DIR
set -eu

source_dir=$1
readme=$source_dir/README.md
install_deps=$source_dir/scripts/install-deps
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The table's rows as "SET NAME...", where a name is a package or another set,
# from the backquoted words of its Set and Installs columns.
awk -F'|' '
    /^\| Target \| Set \| Installs \|/ { inside = 1; next }
    inside && !/^\|/ { exit }
    inside && $3 ~ /`/ {
        line = $3 " " $4
        row = ""
        while (match(line, /`[^`]+`/)) {
            row = row " " substr(line, RSTART + 1, RLENGTH - 2)
            line = substr(line, RSTART + RLENGTH)
        }
        print substr(row, 2)
    }' "$readme" >"$work/rows"
[ -s "$work/rows" ] || {
    echo "FAIL: no table \"| Target | Set | Installs |\" in $readme"
    exit 1
}

# install-deps names its sets in its usage line: "... (run, package, ...)".
sets=$("$install_deps" 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p' | tr -d ,)
[ -n "$sets" ] || {
    echo "FAIL: install-deps names no sets in its usage line"
    exit 1
}

failed=0
for set in $sets; do
    row=$(awk -v set="$set" '$1 == set' "$work/rows")
    if [ -z "$row" ]; then
        echo "FAIL: the README's table has no row for the set \"$set\""
        failed=1
        continue
    fi
    for name in ${row#"$set"}; do
        case " $sets " in
        *" $name "*) "$install_deps" --list "$name" ;;
        *) echo "$name" ;;
        esac
    done | sort -u >"$work/table"
    "$install_deps" --list "$set" >"$work/script"
    if ! cmp -s "$work/table" "$work/script"; then
        echo "FAIL: the README's row for \"$set\" differs from install-deps --list $set (< README, > install-deps):"
        diff "$work/table" "$work/script" | grep '^[<>]' || true
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "The README's table matches install-deps for: $sets"
exit "$failed"
