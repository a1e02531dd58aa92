#!/usr/bin/env bash
# Times whole runs of league on generated leagues of 10^5, 10^6 and 4*10^6 footballers: a
# cronista's visit (every table loaded, the footballers written back) against `cat | cat` and
# the mawk one-liner on the same file, its peak memory, and two listings at two sizes.
#
#   bench/run.sh            build in build-bench (Release) and print the table
#   RUNS=9 bench/run.sh     counted runs per figure (default 5, after one warm-up)
#   BUILD=DIR bench/run.sh  another build directory
# The microbenchmarks of each table and listing: build-bench/bench/leagueMicro, once built with
# `cmake --build build-bench --target leagueMicro`.
# Needs bash 5, cmake, a C++ compiler, Google Benchmark (the microbenchmarks are configured
# beside), mawk and /usr/bin/time.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
sizes=(100000 1000000 4000000)
listingSizes=(1000000 4000000)

for tool in mawk /usr/bin/time cmake; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing" >&2; exit 2; }
done
buildTargets league leagueGenerate storeVisit
storeVisit=$build/bench/storeVisit

# shellcheck disable=SC2016 # an awk program, for awk to expand
oneLiner='{printf "%02d-%03d-%s-%d-%d\n",$1,$2,$3,$4,$5}'
cronistaLeaves=$'cron1\nledger22\n6\n'
cronistaListsTeams=$'cron1\nledger22\n1\n6\n'
participantListsAvailable=$'part1\nkickoff1\n2\n0\n2\n5\n6\n'

# shellcheck disable=SC2002 # the I/O limit: read the bytes, pass them on, write them
catCat() { cat data/Futbolistas.txt | cat >"$work/cat.out"; }
oneLinerRun() { mawk -F- "$oneLiner" data/Futbolistas.txt >"$work/mawk.out"; }
storeOnly() { "$storeVisit"; }

peakMiB() {
    /usr/bin/time -v "$league" <<<"$cronistaLeaves" 2>&1 >/dev/null |
        awk -F: '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }'
}

cronistaVisit() { visit "$cronistaLeaves"; }
teamsVisit() { visit "$cronistaListsTeams"; }
availableVisit() { visit "$participantListsAvailable"; }
commandOf=(
    [visit]=cronistaVisit [store]=storeOnly [cat]=catCat [mawk]=oneLinerRun
    [teams]=teamsVisit [available]=availableVisit
)

echo "league benchmark: $runs runs per figure (medians, whole processes), $(nproc) CPUs"
echo
printf '%-12s %9s %9s %9s %9s %10s %11s %9s %10s\n' footballers "visit s" "store s" \
    "cat|cat s" "mawk s" visit/cat mawk/visit "peak MiB" identical
declare -A listing goal
goalSize=1000000
for size in "${sizes[@]}"; do
    dir=$work/league-$size
    "$generate" "$size" "$dir"
    cd "$dir"
    timeInTurn visit store cat mawk
    identical=no
    cmp -s outputfiles/newFutbolistas.txt "$work/mawk.out" && identical=yes
    peak=$(peakMiB)
    if [[ $size == "$goalSize" ]]; then
        goal[visitCat]=$(ratio "${medianOf[visit]}" "${medianOf[cat]}")
        goal[mawkVisit]=$(ratio "${medianOf[mawk]}" "${medianOf[visit]}")
        goal[peak]=$peak
        goal[identical]=$identical
    fi
    printf '%-12s %9s %9s %9s %9s %10s %11s %9s %10s\n' "$size" \
        "$(seconds "${medianOf[visit]}")" "$(seconds "${medianOf[store]}")" \
        "$(seconds "${medianOf[cat]}")" "$(seconds "${medianOf[mawk]}")" \
        "$(ratio "${medianOf[visit]}" "${medianOf[cat]}")" \
        "$(ratio "${medianOf[mawk]}" "${medianOf[visit]}")" "$peak" "$identical"
    for wanted in "${listingSizes[@]}"; do
        if [[ $size == "$wanted" ]]; then
            timeInTurn available teams
            listing[available.$size]=${medianOf[available]}
            listing[teams.$size]=${medianOf[teams]}
        fi
    done
    cd "$work"
    rm -rf "$dir" "$work/cat.out" "$work/mawk.out"
done

small=${listingSizes[0]}
large=${listingSizes[1]}
echo
echo "store s: the same loads and write without the console (bench/storeVisit.cpp)"
echo
printf '%-44s %10s %10s %7s\n' "whole visit with a listing (every table x4)" "$small s" \
    "$large s" ratio
for what in available teams; do
    label="participant: list the available footballers"
    [[ $what == teams ]] && label="cronista: list the teams"
    printf '%-44s %10s %10s %7s\n' "$label" "$(seconds "${listing[$what.$small]}")" \
        "$(seconds "${listing[$what.$large]}")" \
        "$(ratio "${listing[$what.$large]}" "${listing[$what.$small]}")"
done

# The goals, on the league of a million footballers and across the two listing sizes.
echo
echo "goals at $goalSize footballers:"
echo "  visit / cat|cat              $(verdict "${goal[visitCat]}" "<=" 4)"
echo "  mawk / visit                 $(verdict "${goal[mawkVisit]}" ">=" 6)"
echo "  peak MiB                     $(verdict "${goal[peak]}" "<=" 48)"
echo "  output as mawk's             ${goal[identical]}"
for what in available teams; do
    printf '  %-28s %s\n' "$what listing, tables x4" "$(verdict "$(ratio "${listing[$what.$large]}" \
        "${listing[$what.$small]}")" "<=" 5)"
done
