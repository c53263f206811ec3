#!/usr/bin/env bash
# Builds Vexa into build/ (or the folder given), warnings as errors:
#   build.sh [DIR] [--target NAME]... [CMAKE OPTION]...
# Each --target builds that target alone (with what it needs), else everything.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
configure=() targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = --target ]; then
    targets+=(--target "$2")
    shift 2
  else
    configure+=("$1")
    shift
  fi
done
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_WERROR=ON "${configure[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
