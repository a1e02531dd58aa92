#!/usr/bin/env bash
# Times `league-admin check` on a generated league of 1,000,000 footballers against the loads of
# the same six tables alone (bench/tablesLoad.cpp: what league's consoles read before their
# menus), the two run in turn, and prints the medians, their ratio, and the processor time of
# each. The goal: check takes at most twice the time of the loads.
#
#   bench/check.sh            RUNS=21 bench/check.sh for more runs (default 11)
#   SIZE=4000000 bench/check.sh   another league size
# Needs bash 5, cmake, a C++ compiler and /usr/bin/time.
set -euo pipefail

RUNS=${RUNS:-11}
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
size=${SIZE:-1000000}
goal=2

command -v /usr/bin/time >/dev/null || { echo "check.sh: /usr/bin/time is missing" >&2; exit 2; }
buildTargets league-admin leagueGenerate tablesLoad
admin=$build/league-admin
tablesLoad=$build/bench/tablesLoad
"$generate" "$size" "$work/league"
cd "$work/league"

# check's report is the work, so it is written out; it says little of a generated league.
checkRun() { "$admin" check >"$work/report" 2>&1 || true; }
loadRun() { "$tablesLoad"; }
commandOf=([check]=checkRun [load]=loadRun)

# Median user + system seconds of `runs` runs of "$@".
processorTime() {
    local round
    for ((round = 0; round < runs; round++)); do
        /usr/bin/time -f '%U %S' "$@" 2>&1 >/dev/null | tail -n 1 | awk '{ print $1 + $2 }'
    done | sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", v[int((NR + 1) / 2)] }'
}

echo "league-admin check at $size footballers: $runs runs each, in turn with the loads of the"
echo "same tables (medians, whole processes), $(nproc) CPUs"
echo
timeInTurn check load
checkCpu=$(processorTime "$admin" check)
loadCpu=$(processorTime "$tablesLoad")
r=$(ratio "${medianOf[check]}" "${medianOf[load]}")
printf '%-28s %9s %14s\n' "" "wall s" "processor s"
printf '%-28s %9s %14s\n' "league-admin check" "$(seconds "${medianOf[check]}")" "$checkCpu"
printf '%-28s %9s %14s\n' "the six tables loaded" "$(seconds "${medianOf[load]}")" "$loadCpu"
echo
echo "findings on the generated league: $(grep -c ': \(error\|warning\): ' "$work/report" || true)"
echo "check / loads: $(verdict "$r" "<=" "$goal")"
