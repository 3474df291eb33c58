#!/bin/sh
# The Makefile's configure step on a machine where Ninja came after the
# first build: a folder made with Makefiles configures again, twice, with the
# generator it has; a new folder takes Ninja when it is there.
#   configure_twice.sh CONFIGURE_SCRIPT WORK_DIR
set -eu
script=$1
work=$2
rm -rf "$work"
mkdir -p "$work/scripts"
cp "$script" "$work/scripts/configure.sh"
printf 'cmake_minimum_required(VERSION 3.16)\nproject(probe NONE)\n' > "$work/CMakeLists.txt"
generator_of() { sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$work/$1/CMakeCache.txt"; }

cmake -S "$work" -B "$work/build/first" -G "Unix Makefiles" > /dev/null
"$work/scripts/configure.sh" build/first
"$work/scripts/configure.sh" build/first
[ "$(generator_of build/first)" = "Unix Makefiles" ] || { echo "the first folder changed its generator" >&2; exit 1; }

"$work/scripts/configure.sh" build/new
if command -v ninja > /dev/null 2>&1; then
    [ "$(generator_of build/new)" = "Ninja" ] || { echo "a new folder did not take Ninja" >&2; exit 1; }
fi
"$work/scripts/configure.sh" build/new
rm -rf "$work"
echo "configured twice with the generator each folder has"
