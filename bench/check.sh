#!/usr/bin/env bash
# Times `league-admin check` against a cronista's visit of the same generated league (sign in,
# leave at once: every table the visit needs loaded, the footballers written back), and against
# the loads of the six tables alone (bench/tablesLoad.cpp). Check runs in the league that the
# visits leave, so that it also compares the visit's output with its data, and in a copy of the
# league that no visit has written to. All of them run in turn; the figures are medians of whole
# processes, for leagues of 10^6 and 4*10^6 footballers. The goals: check at most 1.2 times a
# visit, and 4 times the league at most 5 times the time.
#
#   bench/check.sh                  RUNS=21 bench/check.sh for more runs (default 11)
#   SIZES=1000000 bench/check.sh    other league sizes (the last over the first is the growth)
# Needs bash 5, cmake, a C++ compiler and /usr/bin/time.
set -euo pipefail

RUNS=${RUNS:-11}
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
read -r -a sizes <<<"${SIZES:-1000000 4000000}"
goal=1.2
growthGoal=5

command -v /usr/bin/time >/dev/null || { echo "check.sh: /usr/bin/time is missing" >&2; exit 2; }
buildTargets league league-admin leagueGenerate tablesLoad
admin=$build/league-admin
tablesLoad=$build/bench/tablesLoad

# check's report is its work, so it is written out; it says little of a generated league.
checkVisited() { (cd "$work/visited" && "$admin" check >"$work/report" 2>&1) || true; }
checkUnvisited() { (cd "$work/unvisited" && "$admin" check >/dev/null 2>&1) || true; }
cronistaVisit() { (cd "$work/visited" && visit $'cron1\nledger22\n6'); }
loadRun() { (cd "$work/unvisited" && "$tablesLoad"); }
commandOf=([check]=checkVisited [clean]=checkUnvisited [visit]=cronistaVisit [load]=loadRun)

# Median user + system seconds of `runs` runs of the command named `name`, in the league that
# the visits leave.
processorTime() {
    local round
    for ((round = 0; round < runs; round++)); do
        (cd "$work/visited" && /usr/bin/time -f '%U %S' "$@" 2>&1 >/dev/null <<<$'cron1\nledger22\n6' |
            tail -n 1 | awk '{ print $1 + $2 }')
    done | sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", v[int((NR + 1) / 2)] }'
}

echo "league-admin check against a cronista's visit: $runs runs each, in turn (medians, whole"
echo "processes), $(nproc) CPUs"
echo
row='%-12s %8s %8s %12s %8s %12s %8s %12s %10s %10s\n'
printf "$row" footballers "visit s" "check s" check/visit "clean s" clean/visit "loads s" \
    check/loads "visit cpu" "check cpu"
declare -A checkAt
for size in "${sizes[@]}"; do
    rm -rf "$work/visited" "$work/unvisited"
    "$generate" "$size" "$work/visited"
    # The same tables, linked: no visit writes to data/.
    mkdir -p "$work/unvisited/outputfiles"
    cp -al "$work/visited/data" "$work/unvisited/data"
    timeInTurn visit check clean load
    checkAt[$size]=${medianOf[check]}
    r=$(ratio "${medianOf[check]}" "${medianOf[visit]}")
    printf "$row" "$size" \
        "$(seconds "${medianOf[visit]}")" "$(seconds "${medianOf[check]}")" "$r" \
        "$(seconds "${medianOf[clean]}")" "$(ratio "${medianOf[clean]}" "${medianOf[visit]}")" \
        "$(seconds "${medianOf[load]}")" "$(ratio "${medianOf[check]}" "${medianOf[load]}")" \
        "$(processorTime "$league")" "$(processorTime "$admin" check)"
    if [[ $size == "${sizes[0]}" ]]; then
        firstRatio=$r
        findings=$(grep -c ': \(error\|warning\): ' "$work/report" || true)
    fi
done
echo
echo "check: in the league the visits leave, their output beside data/; clean: check in a league"
echo "that no visit wrote to; loads: the six tables loaded alone; cpu: user + system seconds."
echo "findings on the generated league of ${sizes[0]}: $findings"
echo "check / visit at ${sizes[0]}: $(verdict "$firstRatio" "<=" "$goal")"
if ((${#sizes[@]} > 1)); then
    last=${sizes[-1]}
    growth=$(ratio "${checkAt[$last]}" "${checkAt[${sizes[0]}]}")
    echo "check at $last / at ${sizes[0]}: $(verdict "$growth" "<=" "$growthGoal")"
fi
