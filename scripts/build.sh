#!/usr/bin/env bash
# Builds Vexa into build/ (or the folder given), warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_WERROR=ON "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
