# What the benchmark scripts share: scratch folders for their data, on disk and
# on tmpfs, the Release build of the programs they time and of the writer of an
# earlier commit, the data sets, the timing of commands taking turns, and peak
# memory. Sourced, not run.

export LC_ALL=C

# The data's folders, removed when the script ends: `work` on disk (BENCH_DISK,
# /var/tmp unless told), `shm` on tmpfs (BENCH_TMPFS, /dev/shm unless told).
work=$(mktemp -d "${BENCH_DISK:-/var/tmp}/vexa-bench.XXXXXX")
shm=$(mktemp -d "${BENCH_TMPFS:-/dev/shm}/vexa-bench.XXXXXX")
trap 'rm -rf "$work" "$shm"' EXIT
# The places timed (BENCH_PLACES, of `disk tmpfs`: both unless told).
places=()
for place in ${BENCH_PLACES:-disk tmpfs}; do
    case $place in
    disk) places+=("$work") ;;
    tmpfs) places+=("$shm") ;;
    *) echo "BENCH_PLACES takes disk and tmpfs, not $place" >&2 && exit 2 ;;
    esac
done
jobs=${BENCH_JOBS:-$(nproc)}

# Builds the named targets in Release into the folder.
build_release() {
    local build=$1
    shift
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVEXA_WITH_QT=OFF >/dev/null
    cmake --build "$build" -j"$jobs" --target "$@" >/dev/null
}

# The commit whose writer the pages are held to, byte for byte, and timed
# beside: BENCH_REFERENCE, or the last commit before the latest work on speed.
reference_commit=${BENCH_REFERENCE:-2bfacc7}

# The pages timed (BENCH_STYLES): the classic page and the modern one (HTML5 +
# CSS) unless told; with a word after a dash, the answers as bench_write takes
# them: `classic-blank` and `html5-blank` are worksheets, `html5-folded` the
# page with folded answers, `classic-shown-text` and `html5-shown-text` the
# entries taken as plain text. An answer key is the page with its answers shown.
read -ra styles <<<"${BENCH_STYLES:-classic html5}"
declare -A STYLE_TITLE=([classic]=classic [html5]="HTML5 + CSS" [classic-blank]="classic worksheet"
    [html5-blank]="HTML5 + CSS worksheet" [html5-folded]="HTML5 + CSS, answers folded"
    [classic-shown-text]="classic, entries as text" [html5-shown-text]="HTML5 + CSS, entries as text")
for style in "${styles[@]}"; do
    [ -n "${STYLE_TITLE[$style]:-}" ] || { echo "BENCH_STYLES takes ${!STYLE_TITLE[*]}, not $style" >&2 && exit 2; }
done

# The words bench_write takes after the page for the style.
style_words() { echo "${1//-/ }"; }

# build_reference BUILD_DIR: builds bench_write of the reference commit from
# its own tree in a folder of the build folder, once, and sets `reference` to it.
build_reference() {
    local dir
    dir=$1/reference-$(git rev-parse --short "$reference_commit")
    if [ ! -x "$dir/build/bench/bench_write" ]; then
        rm -rf "$dir"
        mkdir -p "$dir/src"
        git archive "$reference_commit" | tar -x -C "$dir/src"
        cmake -S "$dir/src" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVEXA_WITH_QT=OFF \
            >/dev/null
        cmake --build "$dir/build" -j"$jobs" --target bench_write >/dev/null
    fi
    reference=$dir/build/bench/bench_write
}

# The data sets: their titles and the arguments gen_data takes for them
# around the entries and the two files (options before, encodings after).
data_sets=(long cp932 utf8 mixed)
declare -A SET_TITLE=(
    [long]="long lines, CP932"
    [cp932]="short lines, CP932"
    [utf8]="short lines, both UTF-8"
    [mixed]="short lines, CP932 questions into a UTF-8 page"
)
declare -A SET_OPTIONS=([long]=--long-lines [cp932]="" [utf8]="" [mixed]="")
declare -A SET_ENCODINGS=([long]="cp932 cp932" [cp932]="cp932 cp932" [utf8]="utf8 utf8" [mixed]="cp932 utf8")

# generate GEN_DATA SET ENTRIES Q A: writes the data set's two files.
generate() {
    local gen=$1 set=$2
    shift 2
    # shellcheck disable=SC2086 # the options and encodings are words
    "$gen" ${SET_OPTIONS[$set]} "$@" ${SET_ENCODINGS[$set]}
}

# Whether the folder is on tmpfs.
on_tmpfs() { [ "$(stat -f -c %T "$1")" = tmpfs ]; }

# Kilobytes free in the folder's file system.
free_kib() { df -Pk "$1" | awk 'NR == 2 { print $4 }'; }

# Microseconds that one run of the command takes, its output dropped.
elapsed_us() {
    local start
    start=$(date +%s%N)
    "$@" >/dev/null
    echo $((($(date +%s%N) - start) / 1000))
}

# Removes the outputs of the runs before and waits until the system has
# written out what they left unwritten, so that no run pays for another's.
settle() {
    clean_outputs
    sync
}

# best_of RUNS NAME...: runs the commands NAME (shell functions) RUNS times in
# turns, so that all see the same machine, each after `settle`, and leaves
# the least microseconds of each in BEST[NAME].
declare -A BEST
best_of() {
    local runs=$1 name us
    shift
    for name in "$@"; do unset "BEST[$name]"; done
    for _ in $(seq "$runs"); do
        for name in "$@"; do
            settle
            us=$(elapsed_us "$name")
            if [ -z "${BEST[$name]:-}" ] || [ "$us" -lt "${BEST[$name]}" ]; then BEST[$name]=$us; fi
        done
    done
}

# paired ROUNDS NAME...: runs the commands NAME (shell functions) ROUNDS times
# in turns, each after `settle`, so that each round's runs see the same
# machine; leaves the microseconds of each run in TIMES[NAME], one a round.
declare -A TIMES
paired() {
    local rounds=$1 name
    shift
    for name in "$@"; do TIMES[$name]=""; done
    for _ in $(seq "$rounds"); do
        for name in "$@"; do
            settle
            TIMES[$name]+="$(elapsed_us "$name") "
        done
    done
}

# The median of the numbers given.
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# median_ratio A B: the median over the rounds of A's time over B's.
median_ratio() {
    local -a a b ratios=()
    read -ra a <<<"${TIMES[$1]}"
    read -ra b <<<"${TIMES[$2]}"
    for i in "${!a[@]}"; do ratios+=("$(awk -v x="${a[$i]}" -v y="${b[$i]}" 'BEGIN { print x / y }')"); done
    LC_NUMERIC=C printf '%.2f' "$(median "${ratios[@]}")"
}

# The median milliseconds of a command's runs, with one decimal.
median_ms() {
    local -a times
    read -ra times <<<"${TIMES[$1]}"
    ms "$(median "${times[@]}")"
}

# The maximum resident set size of one run of the command, in KiB.
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

# Milliseconds from microseconds, with one decimal.
ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }

# The ratio of two times, with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# ns_per_byte NAME FILE...: the median of a command's runs over the bytes the
# files take together, in nanoseconds, with two decimals.
ns_per_byte() {
    local -a times
    local name=$1
    shift
    read -ra times <<<"${TIMES[$name]}"
    du -cb "$@" | awk -v us="$(median "${times[@]}")" 'END { printf "%.2f", us * 1000 / $1 }'
}

# Megabytes (10^6 bytes) that the files take together.
size_mb() { du -cb "$@" | awk 'END { printf "%.1f", $1 / 1000000 }'; }

# The bytes an entry of each data set takes at most while it is timed: its
# input, and two pages for the comparison (CP932 long lines about 1 KB an
# entry in, short lines 210 to 300 bytes, a page some 25 % more).
declare -A SET_BYTES_PER_ENTRY=([long]=3000 [cp932]=750 [utf8]=1050 [mixed]=1000)

# Whether the data set fits in the folder at that size, with 1 GiB to spare;
# on tmpfs also in the memory still available.
fits() {
    local dir=$1 set=$2 entries=$3 kib
    kib=$(free_kib "$dir")
    if on_tmpfs "$dir"; then
        kib=$(awk -v f="$kib" '/^MemAvailable:/ { print f < $2 ? f : $2 }' /proc/meminfo)
    fi
    [ $((entries * SET_BYTES_PER_ENTRY[$set] / 1024 + 1048576)) -le "$kib" ]
}

# bench_arguments [BUILD_DIR] [ENTRIES]: what a script of one size takes, into
# `build` and `entries` (build-bench and 1000000 unless given), with `rounds`
# (BENCH_ROUNDS, 7) and `sets` (BENCH_SETS, all).
bench_arguments() {
    build=${1:-build-bench}
    entries=${2:-1000000}
    rounds=${BENCH_ROUNDS:-7}
    read -ra sets <<<"${BENCH_SETS:-${data_sets[*]}}"
}

# inputs_ready DIR SET ENTRIES CELLS: the data set's q.txt and a.txt
# generated into the folder and read once, so that all runs start from the
# page cache; where they do not fit, false, with a row for each style that
# says so and CELLS empty cells.
inputs_ready() {
    local dir=$1 set=$2 entries=$3 cells=$4 style
    if ! fits "$dir" "$set" "$entries"; then
        for style in "${styles[@]}"; do
            echo "| ${SET_TITLE[$set]} | ${STYLE_TITLE[$style]} | $entries | (does not fit in $dir)" \
                "$(printf '%*s' "$cells" '' | tr ' ' '|')"
        done
        return 1
    fi
    generate "$gen" "$set" "$entries" "$dir/q.txt" "$dir/a.txt"
    cat "$dir/q.txt" "$dir/a.txt" >/dev/null
}

# The head of bench_row's table.
row_head() {
    echo "| data set | page | entries | input MB | page MB | cat ms | cat + sync ms | page alone ms |" \
        "handed over ms | before ms | now ms | now ns / input byte | before / cat | now / cat | alone / cat |" \
        "handed / cat | now / (cat + sync) | page as before | peak KiB | idle KiB |"
    echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|---:|---:|"
}

# bench_row DIR SET ENTRIES ROUNDS: the data set generated into the folder,
# then for each style `cat q a > out` (and its sync), the page's bytes alone
# (as many zeros written by dd: what the page costs the system however it is
# made), as many bytes handed over (each buffer filled on one thread and
# written from the write-behind thread, as the writer's are, with nothing to
# make), the reference writer and the writer timed in ROUNDS rounds: the
# median of each and the median of the ratios of each round; whether the
# pages are the same to the byte, and the writer's peak memory beside that
# on 3 entries. Uses `gen`, `writer`, `hand_over` and `reference`.
bench_row() {
    local dir=$1 set=$2 entries=$3 rounds=$4 style peak idle same bytes
    local -a words
    inputs_ready "$dir" "$set" "$entries" 17 || return 0
    generate "$gen" "$set" 3 "$dir/tiny-q.txt" "$dir/tiny-a.txt"

    # The modern page's title is its file's name: the reference's page is
    # written under the same name, in a folder of its own.
    mkdir -p "$dir/before"
    clean_outputs() { rm -f "$dir/out" "$dir/alone" "$dir/handed" "$dir/before/page.htm" "$dir/page.htm"; }
    copy_with_cat() { cat "$dir/q.txt" "$dir/a.txt" >"$dir/out"; }
    copy_with_cat_and_sync() { copy_with_cat && sync "$dir/out"; }
    write_alone() { dd if=/dev/zero of="$dir/alone" bs=256K iflag=count_bytes count="$bytes" status=none; }
    hand_over_alone() { "$hand_over" "$bytes" "$dir/handed"; }
    write_before() { "$reference" "$entries" "$dir/q.txt" "$dir/a.txt" "$dir/before/page.htm" "${words[@]}"; }
    write_page() { "$writer" "$entries" "$dir/q.txt" "$dir/a.txt" "$dir/page.htm" "${words[@]}"; }
    for style in "${styles[@]}"; do
        read -ra words <<<"$(style_words "$style")"
        clean_outputs
        write_page >/dev/null
        bytes=$(stat -c %s "$dir/page.htm")
        paired "$rounds" copy_with_cat copy_with_cat_and_sync write_alone hand_over_alone write_before write_page

        clean_outputs
        write_before >/dev/null
        peak=$(peak_kib "$writer" "$entries" "$dir/q.txt" "$dir/a.txt" "$dir/page.htm" "${words[@]}")
        idle=$(peak_kib "$writer" 3 "$dir/tiny-q.txt" "$dir/tiny-a.txt" "$dir/tiny.htm" "${words[@]}")
        if cmp -s "$dir/before/page.htm" "$dir/page.htm"; then same=yes; else same=NO; fi
        echo "| ${SET_TITLE[$set]} | ${STYLE_TITLE[$style]} | $entries | $(size_mb "$dir/q.txt" "$dir/a.txt") |" \
            "$(size_mb "$dir/page.htm") | $(median_ms copy_with_cat) | $(median_ms copy_with_cat_and_sync) |" \
            "$(median_ms write_alone) | $(median_ms hand_over_alone) | $(median_ms write_before) |" \
            "$(median_ms write_page) | $(ns_per_byte write_page "$dir/q.txt" "$dir/a.txt") |" \
            "$(median_ratio write_before copy_with_cat) | $(median_ratio write_page copy_with_cat) |" \
            "$(median_ratio write_alone copy_with_cat) | $(median_ratio hand_over_alone copy_with_cat) |" \
            "$(median_ratio write_page copy_with_cat_and_sync) | $same | $peak | $idle |"
        rm -f "$dir"/*.htm "$dir/before/page.htm" "$dir/out" "$dir/alone" "$dir/handed"
    done
    rm -rf "$dir"/*.txt "$dir/before"
}

# bench_places ROUNDS "ENTRIES..." SET...: a table for each place timed, disk
# then tmpfs, a row for each size and data set.
bench_places() {
    local rounds=$1 place set entries
    local -a sizes
    read -ra sizes <<<"$2"
    shift 2
    for place in "${places[@]}"; do
        echo
        if on_tmpfs "$place"; then echo "On tmpfs ($place):"; else echo "On disk ($place):"; fi
        echo
        row_head
        for entries in "${sizes[@]}"; do
            for set in "$@"; do bench_row "$place" "$set" "$entries" "$rounds"; done
        done
    done
}
