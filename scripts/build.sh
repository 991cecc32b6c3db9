#!/bin/sh
# Configures and builds one build tree.
#   scripts/build.sh [build-dir] [extra cmake arguments...]
# Default tree: build/ (RelWithDebInfo).
set -eu
cd "$(dirname "$0")/.."
dir="${1:-build}"
[ $# -gt 0 ] && shift
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "$@"
elif [ $# -gt 0 ]; then
  cmake -S . -B "$dir" "$@"
fi
cmake --build "$dir"
