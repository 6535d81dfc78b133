#!/usr/bin/env bash
# The manual page veloran-cli(1) and the bash completion name every command and every option that
# `veloran-cli --help` and `veloran-cli COMMAND --help` list, and veloran(1) every option of
# `veloran --help`, so that none falls behind its program. Lists what is missing.
#
#   bash tests/install/docs_cover_cli_test.sh VELORAN_CLI VELORAN
set -euo pipefail
cli="$1"
window="$2"
here="$(cd "$(dirname "$0")/../.." && pwd)"
man="$here/packaging/man/veloran-cli.1"
completion="$here/packaging/completion/veloran-cli"
export QT_QPA_PLATFORM=offscreen

# The man page as plain words: roff's \- is a hyphen.
man_text="$(sed 's/\\-/-/g' "$man")"
missing=0
need() {  # need WHAT WORD
    if ! grep -qF -- "$2" <<<"$man_text"; then
        echo "veloran-cli(1) lacks $1 $2"
        missing=$((missing + 1))
    fi
    if ! grep -qwF -- "$2" "$completion"; then
        echo "the bash completion lacks $1 $2"
        missing=$((missing + 1))
    fi
}
options_of() {  # the long options of a help text
    grep -oE '^  +(-[a-z],)?--[a-z][a-z-]*' | sed -E 's/^ +(-[a-z],)?//' | sort -u
}

# The commands are the indented lines under "Subcommands:" (the help's closing notes follow).
commands=$("$cli" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && /^  +[a-z]/ {print $1}')
[ -n "$commands" ] || { echo "no commands in veloran-cli --help"; exit 1; }
for option in $("$cli" --help | options_of); do
    need "the global option" "$option"
done
for command in $commands; do
    need "the command" "$command"
    for option in $("$cli" "$command" --help | options_of); do
        need "the option of $command" "$option"
    done
done
window_man="$(sed 's/\\-/-/g' "$here/packaging/man/veloran.1")"
for option in $("$window" --help | options_of); do
    if ! grep -qF -- "$option" <<<"$window_man"; then
        echo "veloran(1) lacks the option $option"
        missing=$((missing + 1))
    fi
done
if [ "$missing" -gt 0 ]; then
    echo "docs_cover_cli: $missing missing (packaging/man/, packaging/completion/veloran-cli)"
    exit 1
fi
echo "docs_cover_cli: the manual pages and the completion name every command and option"
