#!/usr/bin/env bash
# Start-up of the release console against an empty Qt Widgets window built
# against the same Qt, several runs each, alternating: time to the first
# painted frame (the login screen), and the resident memory 5 s after start.
# Prints each median and the ratios. Not part of CTest.
#
#   bench/bench_startup.sh [build directory, default build/release] [runs, default 5]
#
# Without a DISPLAY it runs on the offscreen platform.
set -euo pipefail

build=${1:-build/release}
runs=${2:-5}
probe="$build/bench/quorvine-startup-probe"
empty="$build/bench/quorvine-empty-window"
runner="$build/runner/quorvine"
for program in "$probe" "$empty" "$runner"; do
    if [[ ! -x $program ]]; then
        echo "missing $program: build $build with -DQUORVINE_BUILD_BENCH=ON" >&2
        exit 1
    fi
done
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
fi

# Seconds from the launch of $1 to its first paint.
first_paint() {
    local start painted
    start=$(date +%s%N)
    painted=$(timeout 30 "$1" | head -n 1)
    awk -v ns="$((painted - start))" 'BEGIN { printf "%.4f\n", ns / 1e9 }'
}

# Resident memory in MiB of $@, 5 s after its start.
resident() {
    "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep 5
    local kib
    kib=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk -v kib="$kib" 'BEGIN { printf "%.1f\n", kib / 1024 }'
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f\n", a / b }'
}

console_paint=() empty_paint=() console_memory=() empty_memory=()
for ((i = 0; i < runs; ++i)); do
    console_paint+=("$(first_paint "$probe")")
    empty_paint+=("$(first_paint "$empty")")
done
for ((i = 0; i < runs; ++i)); do
    console_memory+=("$(resident "$runner")")
    empty_memory+=("$(resident "$empty" --stay)")
done

cp=$(printf '%s\n' "${console_paint[@]}" | median)
ep=$(printf '%s\n' "${empty_paint[@]}" | median)
cm=$(printf '%s\n' "${console_memory[@]}" | median)
em=$(printf '%s\n' "${empty_memory[@]}" | median)
printf 'first paint: console %.3f s, empty window %.3f s, ratio %.2fx (target at most 1.5x)\n' \
    "$cp" "$ep" "$(ratio "$cp" "$ep")"
printf 'resident after 5 s: console %.1f MiB, empty window %.1f MiB, ratio %.2fx\n' \
    "$cm" "$em" "$(ratio "$cm" "$em")"
