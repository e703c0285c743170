#!/bin/bash
# Each shell's completion of zorvan-cli offers exactly the options that
# zorvan-cli --help lists, as the shell itself completes them: bash and fish
# complete "-" on a command line; zsh's _arguments is replaced by one that
# prints the option specifications it is given.
#
# Usage: completions_test.sh ZORVAN_CLI COMPLETIONS_DIR
set -euo pipefail

cli=$1
dir=$2
failures=0

# "  -4, --md4   ..." and "      --sha1   ...": every option, one a line.
expected=$("$cli" --help | grep -oE '^ +(-[0-9a-z], )?--[a-z0-9-]+' | tr -d ' ' | tr ',' '\n' | sort)

check() {
    local shell=$1 offered
    offered=$(sort)
    if [ "$offered" != "$expected" ]; then
        echo "FAIL: $shell offers other options than --help lists (- listed, + offered):" >&2
        diff <(echo "$expected") <(echo "$offered") | grep '^[<>]' | sed 's/^</-/; s/^>/+/' >&2
        failures=$((failures + 1))
    fi
}

# shellcheck disable=SC2016
bash --norc --noprofile -c 'source "$1"; COMP_WORDS=(zorvan-cli -n 3 -); COMP_CWORD=3; _zorvan_cli
                            printf "%s\n" "${COMPREPLY[@]}"' bash "$dir/bash/zorvan-cli" | check bash
# After "--" and after an option that takes a value, nothing is an option.
# shellcheck disable=SC2016
for words in '-- -' '--count -'; do
    offered=$(bash --norc --noprofile -c 'source "$1"; read -ra COMP_WORDS <<<"zorvan-cli $2"
                                          COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _zorvan_cli
                                          printf "%s\n" "${COMPREPLY[@]}"' bash "$dir/bash/zorvan-cli" "$words")
    [ -z "$offered" ] || { echo "FAIL: bash offers options after \"$words\": $offered" >&2; failures=$((failures + 1)); }
done

fish --no-config -c "source '$dir/fish/zorvan-cli.fish'; complete -C 'zorvan-cli -'" | cut -f1 | check fish

# The option names in the specifications, those with a "[description]":
# "(group)" and the description on dropped, "{-4,--md4}" already expanded
# by zsh, "-n+" and "--count=" as "-n" and "--count".
# shellcheck disable=SC2016
zsh -f -c '_arguments() { print -rl -- "$@"; }; source "$1"' zsh "$dir/zsh/_zorvan-cli" |
    grep -F '[' | sed -E 's/^\([^)]*\)//; s/\[.*//; s/[=+]$//' | check zsh

[ "$failures" -eq 0 ] || exit 1
echo "all checks passed"
