#!/bin/sh
# A run killed hard after its first checkpoint (as a phone ends a game in
# the background) is continued by the next start: the same seed, from the
# checkpoint's floor or later.
#   kill-resume.sh <monster-dungeon> <assets folder> <scratch folder>
game=$1
assets=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch"
MONSTER_DUNGEON_KILL_AFTER_CHECKPOINTS=1 timeout 300 "$game" --assets "$assets" --seed 7 --seconds 60 \
    --now 1700000000 --data "$scratch/data" > "$scratch/first.txt" 2>&1
code=$?
if [ "$code" -ne 137 ]; then
    echo "FAILED: the first run was not killed (exit $code)"
    cat "$scratch/first.txt"
    exit 1
fi
timeout 300 "$game" --assets "$assets" --seed 7 --seconds 2 --now 1700000100 --data "$scratch/data" \
    > "$scratch/second.txt" 2>&1 || { echo "FAILED: the second run"; cat "$scratch/second.txt"; exit 1; }
seed=$(sed -n 's/.*1 runs unsettled; next run.s seed \([0-9-]*\).*/\1/p' "$scratch/second.txt" | head -n 1)
line=$(grep "continued the run left in the account" "$scratch/second.txt")
if [ -z "$seed" ] || [ -z "$line" ]; then
    echo "FAILED: the killed run was not continued:"
    cat "$scratch/second.txt"
    exit 1
fi
floor=$(echo "$line" | sed -n 's/.*seed \([0-9-]*\), floor \([0-9]*\).*/\2/p')
got=$(echo "$line" | sed -n 's/.*seed \([0-9-]*\), floor.*/\1/p')
if [ "$got" != "$seed" ] || [ "${floor:-0}" -lt 1 ]; then
    echo "FAILED: continued seed $got (wanted $seed), floor $floor"
    exit 1
fi
echo "continued seed $got from floor $floor"
