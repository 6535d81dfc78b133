#!/usr/bin/env bash
# Fails when a file of src/ or tests/ includes a layer it may not use.
#
# The core's layers and their order are read from src/layers.txt (lowest first): a core layer may
# include itself and the layers before it. Around the core: platform may include the core; cli
# and ui may include the core and platform, never each other; no file of the core includes Qt.
# tests/<layer> follows the rules of <layer> and may also include the shared test helpers
# (tests/common). An include without a folder ("harness.h") is a file of the same folder.
#
# Usage: scripts/check-layers.sh [ROOT]   (ROOT defaults to the repository holding this script)
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"

mapfile -t core < <(grep -E '^[a-z]+$' src/layers.txt)
if [ "${#core[@]}" -eq 0 ]; then
    echo "check-layers: no layers in src/layers.txt" >&2
    exit 2
fi

# allowed[<layer>] = the folders its files may include, space separated.
declare -A allowed
below=""
for layer in "${core[@]}"; do
    below="$below $layer"
    allowed[$layer]="$below"
done
allowed[platform]="$below platform"
allowed[cli]="$below platform cli"
allowed[ui]="$below platform ui"

is_core() {
    local layer
    for layer in "${core[@]}"; do
        [ "$layer" = "$1" ] && return 0
    done
    return 1
}

faults=0
checked=0
for top in src tests; do
    for dir in "$top"/*/; do
        layer=$(basename "$dir")
        if [ -z "${allowed[$layer]+set}" ]; then
            continue  # tests/common and other helper folders
        fi
        may=" ${allowed[$layer]} "
        [ "$top" = tests ] && may="$may common "
        while IFS= read -r file; do
            checked=$((checked + 1))
            while IFS=: read -r line text; do
                if [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([^\"/]+)/ ]]; then
                    used=${BASH_REMATCH[1]}
                    if [[ $may != *" $used "* ]]; then
                        echo "$file:$line: $layer may not include $used: ${text#"${text%%[![:space:]]*}"}"
                        faults=$((faults + 1))
                    fi
                elif is_core "$layer" && [[ $text =~ \#[[:space:]]*include[[:space:]]*\<Qt?[A-Z] ]]; then
                    echo "$file:$line: the core includes no Qt: $text"
                    faults=$((faults + 1))
                fi
            done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
        done < <(find "$dir" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
    done
done

if [ "$faults" -gt 0 ]; then
    echo "check-layers: $faults include(s) against the layer order (${core[*]}; see docs/architecture.md)"
    exit 1
fi
echo "check-layers: $checked files follow the layer order (${core[*]})"
