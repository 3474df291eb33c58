#!/bin/sh
# The main command against files and folders that stand in the way of its
# work: each case ends quickly, with a clear message and a non-zero exit,
# and leaves what it found as it was.
#   hostile-files.sh <monster-dungeon> <assets folder> <scratch folder>
game=$1
assets=$2
scratch=$3
failures=0
rm -rf "$scratch"
mkdir -p "$scratch"

# expect <name> <exit status> <text in the output> <command...>
expect() {
    name=$1 code=$2 text=$3
    shift 3
    timeout 120 "$@" > "$scratch/out.txt" 2>&1
    got=$?
    if [ "$got" -ne "$code" ] || ! grep -qF -- "$text" "$scratch/out.txt"; then
        echo "FAILED: $name: exit $got (wanted $code), output:"
        head -c 2000 "$scratch/out.txt"
        failures=$((failures + 1))
    else
        echo "ok: $name"
    fi
}

# The run's own arguments (the paths hold no blanks).
run="$game --assets $assets --seconds 1 --now 1700000000"

mkdir -p "$scratch/a-folder"
expect "an input log that is a device" 2 "/dev/zero: is not a regular file" $run --input /dev/zero --data "$scratch/d1"
expect "an input log that is a folder" 2 "is a folder" $run --input "$scratch/a-folder" --data "$scratch/d1"

mkfifo "$scratch/record-fifo"
expect "an input log recorded into a FIFO" 2 "record-fifo: is not a regular file" \
    $run --record "$scratch/record-fifo" --data "$scratch/d1"

mkdir -p "$scratch/zero" "$scratch/fifo" "$scratch/folder"
ln -s /dev/zero "$scratch/zero/data.txt"
mkfifo "$scratch/fifo/data.txt"
mkdir "$scratch/folder/data.txt"
expect "a save linked to a device" 1 "data.txt is not a regular file" $run --data "$scratch/zero"
expect "a FIFO in place of the save" 1 "data.txt is not a regular file" $run --data "$scratch/fifo"
expect "a folder in place of the save" 1 "data.txt is a folder, not a save file" $run --data "$scratch/folder"
[ -L "$scratch/zero/data.txt" ] && [ -p "$scratch/fifo/data.txt" ] && [ -d "$scratch/folder/data.txt" ] ||
    { echo "FAILED: what stood in place of the save was replaced"; failures=$((failures + 1)); }

# A second instance on a data folder in use: refused, nothing written.
mkdir -p "$scratch/busy"
expect "a data folder in use" 2 "is in use by another instance of the game" \
    flock "$scratch/busy/instance.lock" "$game" --assets "$assets" --seconds 1 --data "$scratch/busy"
[ -e "$scratch/busy/data.txt" ] && { echo "FAILED: the refused instance wrote the save"; failures=$((failures + 1)); }

# The asset check over a copy of the assets with a link loop and counts no run could build.
cp -r "$assets" "$scratch/assets"
ln -s loop-b "$scratch/assets/Settings/loop-a"
ln -s loop-a "$scratch/assets/Settings/loop-b"
sed -i 's/"times": 1,/"times": 1000000000,/' "$scratch/assets/Settings/Lotteries/Pack.json"
expect "a link loop under the assets" 1 "Settings/loop-a: cannot be read: Too many levels of symbolic links" \
    "$game" --check-assets --assets "$scratch/assets"
grep -qF "times: 1000000000 is outside 0..100" "$scratch/out.txt" ||
    { echo "FAILED: the lottery's times passed the check"; failures=$((failures + 1)); }

rm -rf "$scratch"
exit $failures
