#!/usr/bin/env bash
# Times the scored league's two heavy pieces of work on generated leagues of 10^6 and 4*10^6
# footballers (10,000 and 40,000 rosters, 200,000 and 800,000 links, a tenth of the footballers
# scored in the open matchday, 38 closed matchdays), as whole processes (bench/matchdayWork.cpp):
#   - the close (its six tables loaded, the open matchday scored from the locked line-ups, the
#     five changed tables written) against a cronista's visit of the same league and against
#     the close's loads alone, with the peak memory of the close and of the visit;
#   - the standings after matchday 38 in each format against the loads of the users, rosters
#     and results tables alone;
# and the ratio of each between the two sizes: 4 times the league, at most 5 times the time.
#
#   bench/matchday.sh         RUNS=11 bench/matchday.sh for more runs (default 5, after a warm-up)
#   BUILD=DIR bench/matchday.sh  another build directory
# Needs bash 5, cmake, a C++ compiler, Google Benchmark (the bench folder is configured whole)
# and /usr/bin/time.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
sizes=(1000000 4000000)
goalSize=1000000

command -v /usr/bin/time >/dev/null || { echo "matchday.sh: /usr/bin/time is missing" >&2; exit 2; }
buildTargets league leagueGenerate scoreLeague matchdayWork
matchdayWork=$build/bench/matchdayWork
score=$build/bench/scoreLeague
cronistaLeaves=$'cron1\nledger22\n6\n'

cronistaVisit() { visit "$cronistaLeaves"; }
closeRun() { "$matchdayWork" close; }
closeLoads() { "$matchdayWork" close-loads; }
textRun() { "$matchdayWork" standings text; }
csvRun() { "$matchdayWork" standings csv; }
htmlRun() { "$matchdayWork" standings html; }
standingsLoads() { "$matchdayWork" standings-loads; }
commandOf=(
    [visit]=cronistaVisit [close]=closeRun [closeLoads]=closeLoads [text]=textRun
    [csv]=csvRun [html]=htmlRun [standingsLoads]=standingsLoads
)
names=(visit close closeLoads text csv html standingsLoads)

peakMiB() {
    /usr/bin/time -v "$@" 2>&1 >/dev/null </dev/null |
        awk -F: '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }'
}
visitPeak() { /usr/bin/time -v "$league" <<<"$cronistaLeaves" 2>&1 >/dev/null |
    awk -F: '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }'; }

echo "scored league benchmark: $runs runs per figure (medians, whole processes, in turn),"
echo "$(nproc) CPUs"
declare -A at peak
for size in "${sizes[@]}"; do
    dir=$work/league-$size
    "$generate" "$size" "$dir"
    "$score" "$dir"
    cd "$dir"
    timeInTurn "${names[@]}"
    for name in "${names[@]}"; do at[$name.$size]=${medianOf[$name]}; done
    peak[close.$size]=$(peakMiB "$matchdayWork" close)
    peak[visit.$size]=$(visitPeak)
    cd "$work"
    rm -rf "$dir"
done

small=${sizes[0]}
large=${sizes[1]}
echo
printf '%-44s %10s %10s %7s\n' "whole process" "$small s" "$large s" "x4 ratio"
row() {
    printf '%-44s %10s %10s %7s\n' "$1" "$(seconds "${at[$2.$small]}")" \
        "$(seconds "${at[$2.$large]}")" "$(ratio "${at[$2.$large]}" "${at[$2.$small]}")"
}
row "cronista's visit (league)" visit
row "close: load, score, write five tables" close
row "close's loads alone" closeLoads
row "standings after 38, text" text
row "standings after 38, csv" csv
row "standings after 38, html" html
row "standings' loads (users, rosters, results)" standingsLoads
echo
printf '%-44s %10s %10s\n' "peak MiB" "$small" "$large"
printf '%-44s %10s %10s\n' "cronista's visit" "${peak[visit.$small]}" "${peak[visit.$large]}"
printf '%-44s %10s %10s\n' "close" "${peak[close.$small]}" "${peak[close.$large]}"

echo
echo "goals at $goalSize footballers:"
echo "  close / visit                   $(verdict "$(ratio "${at[close.$goalSize]}" "${at[visit.$goalSize]}")" "<=" 1.5)"
echo "  close peak / visit peak         $(verdict "$(ratio "${peak[close.$goalSize]}" "${peak[visit.$goalSize]}")" "<=" 1.5)"
for format in text csv html; do
    printf '  %-31s %s\n' "standings $format / loads" \
        "$(verdict "$(ratio "${at[$format.$goalSize]}" "${at[standingsLoads.$goalSize]}")" "<=" 1.5)"
done
echo "linear, 4 times the league:"
for name in close text csv html; do
    printf '  %-31s %s\n' "$name" "$(verdict "$(ratio "${at[$name.$large]}" "${at[$name.$small]}")" "<=" 5)"
done
