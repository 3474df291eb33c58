#!/bin/sh
# Configures a build folder for the Makefile's commands.
#   scripts/configure.sh BUILD_DIR [CMAKE_ARGS...]
# The generator is chosen here, when the build runs, not when make reads the
# Makefile: a folder configured before keeps the generator it was made with
# (a first build made with Makefiles before Ninja was installed goes on with
# Makefiles), and a new folder takes Ninja when it is installed.
set -eu
cd "$(dirname "$0")/.."
dir=$1
shift
generator=""
if [ -f "$dir/CMakeCache.txt" ]; then
    generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$dir/CMakeCache.txt")
fi
if [ -z "$generator" ] && command -v ninja >/dev/null 2>&1; then
    generator=Ninja
fi
if [ -n "$generator" ]; then
    exec cmake -S . -B "$dir" -G "$generator" "$@" > /dev/null
fi
exec cmake -S . -B "$dir" "$@" > /dev/null
