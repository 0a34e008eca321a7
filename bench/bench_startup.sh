#!/usr/bin/env bash
# Start-up of the release console against an empty Qt Widgets window built
# against the same Qt, several runs each, alternating: time to the first
# painted frame (the login screen), and the resident memory 5 s after start.
# Then, where the build has the workspace probe (tests on), the resident
# memory signed in against the tests' fake service, idle in the workspace for
# 10 s. Prints each median with its spread (lowest to highest) and the
# ratios. Not part of CTest.
#
#   bench/bench_startup.sh [build directory, default build/release] [runs, default 7]
#
# Without a DISPLAY it runs on the offscreen platform.
set -euo pipefail

build=${1:-build/release}
runs=${2:-7}
probe="$build/bench/quorvine-startup-probe"
empty="$build/bench/quorvine-empty-window"
runner="$build/runner/quorvine"
workspace="$build/bench/quorvine-workspace-probe"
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
    if [[ ! $painted =~ ^[0-9]+$ ]]; then
        # A run that never painted is a failure, not a time.
        echo "$1 ended without a first paint" >&2
        return 1
    fi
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

# "lowest-highest" of the values on standard input.
spread() {
    sort -n | awk 'NR == 1 { low = $1 } { high = $1 } END { printf "%s-%s\n", low, high }'
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f\n", a / b }'
}

# "met" when $1 <= $2, else "NOT met".
verdict() {
    awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b ? "met" : "NOT met") }'
}

console_paint=() empty_paint=() console_memory=() empty_memory=() workspace_memory=()
for ((i = 0; i < runs; ++i)); do
    console_paint+=("$(first_paint "$probe")")
    empty_paint+=("$(first_paint "$empty")")
done
for ((i = 0; i < runs; ++i)); do
    console_memory+=("$(resident "$runner")")
    empty_memory+=("$(resident "$empty" --stay)")
done
if [[ -x $workspace ]]; then
    for ((i = 0; i < runs; ++i)); do
        kib=$(timeout 60 "$workspace" 2>/dev/null | tail -n 1)
        workspace_memory+=("$(awk -v kib="$kib" 'BEGIN { printf "%.1f\n", kib / 1024 }')")
    done
fi

cp=$(printf '%s\n' "${console_paint[@]}" | median)
ep=$(printf '%s\n' "${empty_paint[@]}" | median)
cm=$(printf '%s\n' "${console_memory[@]}" | median)
em=$(printf '%s\n' "${empty_memory[@]}" | median)
pr=$(ratio "$cp" "$ep")
mr=$(ratio "$cm" "$em")
echo "runs: $runs, alternating"
printf 'first paint: console %.3f s (%s), empty window %.3f s (%s), ratio %.2fx (target at most 1.5x: %s)\n' \
    "$cp" "$(printf '%s\n' "${console_paint[@]}" | spread)" "$ep" "$(printf '%s\n' "${empty_paint[@]}" | spread)" \
    "$pr" "$(verdict "$pr" 1.5)"
printf 'resident after 5 s: console %.1f MiB (%s), empty window %.1f MiB (%s), ratio %.2fx (target at most 1.6x: %s)\n' \
    "$cm" "$(printf '%s\n' "${console_memory[@]}" | spread)" "$em" "$(printf '%s\n' "${empty_memory[@]}" | spread)" \
    "$mr" "$(verdict "$mr" 1.6)"
if ((${#workspace_memory[@]})); then
    wm=$(printf '%s\n' "${workspace_memory[@]}" | median)
    printf 'resident signed in, idle 10 s in the workspace: %.1f MiB (%s) (target at most 80 MB = %.1f MiB: %s)\n' \
        "$wm" "$(printf '%s\n' "${workspace_memory[@]}" | spread)" 76.3 "$(verdict "$wm" 76.29)"
else
    echo "resident in the workspace: not measured ($workspace missing: configure with -DQUORVINE_BUILD_TESTS=ON)"
fi
