#!/bin/sh
# Fails when a lower area of the game includes from an area above it: the
# settings and the save from the actors, the run, the player or the screens,
# and the actor core from the player. Checks the tree at $1 (default: this
# checkout).
set -eu
root=${1:-$(dirname "$0")/..}
cd "$root"
status=0

# check <area> <areas it must not include from, as an alternation>
check() {
    found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]((\.\./)+|game/)($2)/" "game/$1" || true)
    if [ -n "$found" ]; then
        echo "game/$1 includes from game/($2):" >&2
        echo "$found" >&2
        status=1
    fi
}

check settings 'actors|run|player|ui'
check data 'actors|run|player|ui'
check actors 'player'
[ "$status" -eq 0 ] && echo "layers: the settings, the save and the actors include nothing from above"
exit "$status"
