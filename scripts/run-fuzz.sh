#!/bin/sh
# Runs every fuzz target of a fuzz build for a bounded time each, on the
# sample assets (and the kept regression inputs) as seeds.
#   scripts/run-fuzz.sh BUILD_DIR SECONDS
# Each target's working corpus grows under BUILD_DIR/corpus/<target>; a crash
# leaves its input under BUILD_DIR/artifacts/<target>/ and fails the run.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/fuzz}
seconds=${2:-60}
assets=assets
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}"
export GAME_ASSETS="$PWD/$assets"

seeds_of() {
    case "$1" in
        json_fields|settings_*|persistent_data) echo "$assets/Settings" ;;
        template) echo "$assets/Templates" ;;
        ui_template) echo "$assets/Templates/UI" ;;
        behavior_tree) echo "$assets/Behaviors" ;;
        animator) echo "$assets/Animators" ;;
        localization) echo "$assets/Localization" ;;
        input_script) echo "$assets/ProjectSettings" ;;
        save_file) echo "tests/fuzz-regressions/save_file" ;;
        room_layout) echo "$assets/Settings/Rooms/Layouts" ;;
        *) echo "$assets" ;;
    esac
}

failed=0
for program in "$build"/fuzz/fuzz_*; do
    [ -x "$program" ] || continue
    name=${program##*/fuzz_}
    corpus="$build/corpus/$name"
    artifacts="$build/artifacts/$name"
    mkdir -p "$corpus" "$artifacts"
    regressions="tests/fuzz-regressions/$name"
    [ -d "$regressions" ] || regressions=""
    log="$build/fuzz-$name.log"
    # shellcheck disable=SC2046
    if "$program" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=65536 \
        -artifact_prefix="$artifacts/" -print_final_stats=1 \
        "$corpus" $(seeds_of "$name") $regressions > "$log" 2>&1; then
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
        echo "fuzz $name: $runs executions in ${seconds}s, no fault"
    else
        echo "fuzz $name: FAULT (see $log and $artifacts)"
        tail -40 "$log"
        failed=1
    fi
done
exit $failed
