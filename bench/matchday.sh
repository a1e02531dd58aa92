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
# Then the commands themselves: league-admin standings in each format (to /dev/null) against the
# same loads, and league-admin matchday close, a carry of the five tables into a new generation,
# against the cronista's visit, each close on the league as generated (hard links, put back
# before each run), with its peak memory.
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
buildTargets league league-admin leagueGenerate scoreLeague matchdayWork
admin=$build/league-admin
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
textCommand() { "$admin" standings >/dev/null; }
csvCommand() { "$admin" standings --format=csv >/dev/null; }
htmlCommand() { "$admin" standings --format=html >/dev/null; }
commandOf[textCommand]=textCommand
commandOf[csvCommand]=csvCommand
commandOf[htmlCommand]=htmlCommand
# Three sets, each timed in turn on its own: the close writes 40 MB a run and the renderers here
# write their files, whose flush to the disk would fall on whichever run follows them; the
# commands write to /dev/null, each set with the loads beside it.
commandOf[commandLoads]=standingsLoads
closeNames=(visit close closeLoads)
standingsNames=(standingsLoads text csv html)
commandNames=(commandLoads textCommand csvCommand htmlCommand)
names=("${closeNames[@]}" "${standingsNames[@]}" "${commandNames[@]}")

# data/ as generated again, a folder of its own with no season beside it, its tables hard links
# to those kept aside: a close writes its tables new, never in place.
pristine() {
    rm -rf data .season
    cp -al "$work/pristine" data
}
closeCommand() { "$admin" matchday close >/dev/null; }
# The command's close, each on the league as generated, in turn with a visit; their medians.
timeCloses() {
    : >"$work/times.closeCommand"
    : >"$work/times.closeVisit"
    for ((round = 0; round <= runs; round++)); do
        pristine
        local us visitUs
        us=$(elapsed closeCommand)
        [[ -L data ]] || { echo "matchday.sh: the close carried nothing" >&2; exit 1; }
        visitUs=$(elapsed cronistaVisit)
        ((round > 0)) && echo "$us" >>"$work/times.closeCommand" && echo "$visitUs" >>"$work/times.closeVisit"
    done
    medianOf[closeCommand]=$(median <"$work/times.closeCommand")
    medianOf[closeVisit]=$(median <"$work/times.closeVisit")
    pristine
}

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
    timeInTurn "${closeNames[@]}"
    sync
    timeInTurn "${standingsNames[@]}"
    sync
    timeInTurn "${commandNames[@]}"
    for name in "${names[@]}"; do at[$name.$size]=${medianOf[$name]}; done
    peak[close.$size]=$(peakMiB "$matchdayWork" close)
    peak[visit.$size]=$(visitPeak)
    cp -al data "$work/pristine"
    timeCloses
    at[closeCommand.$size]=${medianOf[closeCommand]}
    at[closeVisit.$size]=${medianOf[closeVisit]}
    peak[closeCommand.$size]=$(peakMiB "$admin" matchday close)
    pristine
    rm -rf "$work/pristine"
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
row "the same loads, beside the commands" commandLoads
row "league-admin standings, text" textCommand
row "league-admin standings --format=csv" csvCommand
row "league-admin standings --format=html" htmlCommand
row "league-admin matchday close (a carry)" closeCommand
row "cronista's visit, beside those closes" closeVisit
echo
printf '%-44s %10s %10s\n' "peak MiB" "$small" "$large"
printf '%-44s %10s %10s\n' "cronista's visit" "${peak[visit.$small]}" "${peak[visit.$large]}"
printf '%-44s %10s %10s\n' "close" "${peak[close.$small]}" "${peak[close.$large]}"
printf '%-44s %10s %10s\n' "league-admin matchday close" "${peak[closeCommand.$small]}" \
    "${peak[closeCommand.$large]}"

echo
echo "goals at $goalSize footballers:"
echo "  close / visit                   $(verdict "$(ratio "${at[close.$goalSize]}" "${at[visit.$goalSize]}")" "<=" 1.5)"
echo "  close peak / visit peak         $(verdict "$(ratio "${peak[close.$goalSize]}" "${peak[visit.$goalSize]}")" "<=" 1.5)"
for format in text csv html; do
    printf '  %-31s %s\n' "standings $format / loads" \
        "$(verdict "$(ratio "${at[$format.$goalSize]}" "${at[standingsLoads.$goalSize]}")" "<=" 1.5)"
done
for format in text csv html; do
    printf '  %-31s %s\n' "command $format / loads" \
        "$(verdict "$(ratio "${at[${format}Command.$goalSize]}" "${at[commandLoads.$goalSize]}")" "<=" 1.5)"
done
echo "  command close / visit           $(verdict "$(ratio "${at[closeCommand.$goalSize]}" "${at[closeVisit.$goalSize]}")" "<=" 1.5)"
echo "  command close peak / visit peak $(verdict "$(ratio "${peak[closeCommand.$goalSize]}" "${peak[visit.$goalSize]}")" "<=" 1.5)"
echo "linear, 4 times the league:"
for name in close text csv html textCommand closeCommand; do
    printf '  %-31s %s\n' "$name" "$(verdict "$(ratio "${at[$name.$large]}" "${at[$name.$small]}")" "<=" 5)"
done
