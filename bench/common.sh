# Shared by the benchmark scripts: the optimised build, a silent stand-in `clear`, and timing of
# whole processes in turn. Source it from bash 5; it sets `root`, `build`, `runs`, `work`,
# `league` and `generate`, and removes `work` on exit.
[[ -n ${EPOCHREALTIME:-} ]] || { echo "${0##*/}: needs bash 5 or later" >&2; exit 2; }

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD:-$root/build-bench}
runs=${RUNS:-5}

# Builds `targets...` with optimisation in $build; prints the log only when the build fails.
buildTargets() {
    local generator=() log
    command -v ninja >/dev/null && generator=(-G Ninja)
    log=$(mktemp)
    if ! { cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DLEAGUE_BENCH=ON -DBUILD_TESTING=OFF && cmake --build "$build" --target "$@"; } \
        >"$log" 2>&1; then
        cat "$log" >&2
        echo "${0##*/}: the build failed" >&2
        rm -f "$log"
        exit 1
    fi
    rm -f "$log"
}

league=$build/league
generate=$build/bench/leagueGenerate

work=$(mktemp -d "${TMPDIR:-/tmp}/league-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The screen is cleared through the shell's `clear`; a silent stand-in, a small program as
# `clear` is, keeps the terminal out.
mkdir "$work/bin"
ln -s "$(type -P true)" "$work/bin/clear"
export PATH="$work/bin:$PATH"

visit() { "$league" <<<"$1" >/dev/null; }

# Microseconds that one run of "$@" takes, the whole process. The clock is bash's own, so that
# no process started to read it is counted.
elapsed() {
    local start=${EPOCHREALTIME/[.,]/}
    "$@"
    local end=${EPOCHREALTIME/[.,]/}
    echo $((end - start))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
seconds() { awk -v us="$1" 'BEGIN { printf "%.3f", us / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Median times of several commands, each named in `commandOf`, run in turn (A B C A B C ...) so
# that a drift of the machine's speed falls on all of them alike; one warm-up round first.
declare -A medianOf commandOf
timeInTurn() {
    local name round
    for name in "$@"; do : >"$work/times.$name"; done
    for ((round = 0; round <= runs; round++)); do
        for name in "$@"; do
            local us
            us=$(elapsed "${commandOf[$name]}")
            ((round > 0)) && echo "$us" >>"$work/times.$name"
        done
    done
    for name in "$@"; do medianOf[$name]=$(median <"$work/times.$name"); done
}

# The verdict on a figure against its goal: "1.18 <= 1.3: met".
verdict() { awk -v v="$1" -v limit="$3" -v op="$2" 'BEGIN {
    ok = op == "<=" ? v <= limit : v >= limit; printf "%s %s %s: %s", v, op, limit, ok ? "met" : "missed" }'; }
