# What the benchmark scripts share: a scratch folder for their data, the
# Release build of the programs they time, the timing of commands taking turns,
# and peak memory. Sourced, not run.

export LC_ALL=C

# The data's folder, removed when the script ends.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Builds the named targets in Release into the folder.
build_release() {
    local build=$1
    shift
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVEXA_WITH_QT=OFF >/dev/null
    cmake --build "$build" -j"$(nproc)" --target "$@" >/dev/null
}

# Microseconds that one run of the command takes, its output dropped.
elapsed_us() {
    local start
    start=$(date +%s%N)
    "$@" >/dev/null
    echo $((($(date +%s%N) - start) / 1000))
}

# best_of RUNS NAME...: runs the commands NAME (shell functions) RUNS times in
# turns, so that all see the same machine, each after `clean_outputs`, and
# leaves the least microseconds of each in BEST[NAME].
declare -A BEST
best_of() {
    local runs=$1 name us
    shift
    for name in "$@"; do unset "BEST[$name]"; done
    for _ in $(seq "$runs"); do
        for name in "$@"; do
            clean_outputs
            us=$(elapsed_us "$name")
            if [ -z "${BEST[$name]:-}" ] || [ "$us" -lt "${BEST[$name]}" ]; then BEST[$name]=$us; fi
        done
    done
}

# The maximum resident set size of one run of the command, in KiB.
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

# Milliseconds from microseconds, with one decimal.
ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }

# The ratio of two times, with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Megabytes (10^6 bytes) that the files take together.
size_mb() { du -cb "$@" | awk 'END { printf "%.1f", $1 / 1000000 }'; }
