#!/usr/bin/env bash
# Times each listing session on a generated league of 200,000 footballers against the same
# session without the listing, the two run in turn, and prints the medians and their ratio:
# what printing a listing costs on top of signing in, loading and saving.
#
#   bench/listings.sh          RUNS=31 bench/listings.sh for more runs (default 21)
# Needs bash 5, cmake and a C++ compiler.
set -euo pipefail

RUNS=${RUNS:-21}
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
size=${SIZE:-200000}
goal=1.3

buildTargets league leagueGenerate
"$generate" "$size" "$work/league"
cd "$work/league"

# Each listing as keystrokes, beside the same session without it. The participant owns the
# roster at position 0, which holds a share of the footballers that grows with the league.
participant=$'part1\nkickoff1\n'
cronista=$'cron1\nledger22\n'
declare -A keysOf=(
    [onRoster]=$participant$'2\n0\n1\n5\n6\n' [onRoster.base]=$participant$'2\n0\n5\n6\n'
    [available]=$participant$'2\n0\n2\n5\n6\n' [available.base]=$participant$'2\n0\n5\n6\n'
    [rosters]=$participant$'3\n6\n' [rosters.base]=$participant$'6\n'
    [ranking]=$participant$'5\n6\n' [ranking.base]=$participant$'6\n'
    [teams]=$cronista$'1\n6\n' [teams.base]=$cronista$'6\n'
)
declare -A labelOf=(
    [onRoster]="participant: players on a roster" [available]="participant: available players"
    [rosters]="participant: list rosters" [ranking]="participant: show ranking"
    [teams]="cronista: list the teams"
)
session() { visit "${keysOf[$1]}"; }
for name in "${!keysOf[@]}"; do
    eval "run_${name/./_}() { session $name; }"
    commandOf[$name]=run_${name/./_}
done

echo "listing sessions at $size footballers: $runs runs each, in turn with the same session"
echo "without the listing (medians, whole processes), $(nproc) CPUs"
echo
printf '%-36s %10s %10s %7s\n' listing "with s" "without s" ratio
for name in onRoster available rosters ranking teams; do
    timeInTurn "$name" "$name.base"
    r=$(ratio "${medianOf[$name]}" "${medianOf[$name.base]}")
    printf '%-36s %10s %10s %7s   %s\n' "${labelOf[$name]}" "$(seconds "${medianOf[$name]}")" \
        "$(seconds "${medianOf[$name.base]}")" "$r" "$(verdict "$r" "<=" "$goal")"
done
