#!/usr/bin/env bash
# Times `league-admin import footballers` of a CSV file of as many footballers as the generated
# league holds (bench/leagueGenerator.cpp writes both) against a cronista's visit of that league
# (sign in, leave at once: every table loaded, the footballers written back), the two run in
# turn, at 1,000,000 and 4,000,000 footballers. The goals: at 1,000,000 the import takes at most
# twice the visit, and four times the lines take at most five times as long.
#
#   bench/import.sh          RUNS=21 bench/import.sh for more runs (default 11)
# The import goes into a copy of the league; its first run (the warm-up) adds the ids that the
# league lacks, every later one replaces each footballer where it stands. The CSV names a team
# the league lacks on one line in a hundred, which the import reports as a warning.
# Needs bash 5, cmake and a C++ compiler.
set -euo pipefail

RUNS=${RUNS:-11}
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
sizes=(1000000 4000000)
goal=2
linear=5

buildTargets league league-admin leagueGenerate
admin=$build/league-admin
cronistaLeaves=$'cron1\nledger22\n6\n'

cronistaVisit() { visit "$cronistaLeaves"; }
commandOf=([visit]=cronistaVisit [import]=importRun)

echo "league-admin import at ${sizes[*]} footballers: $runs runs each, in turn with a cronista's"
echo "visit (medians, whole processes), $(nproc) CPUs"
echo
printf '%-12s %9s %9s %13s %10s\n' footballers "visit s" "import s" import/visit "CSV MiB"
declare -A importAt ratioAt
for size in "${sizes[@]}"; do
    "$generate" "$size" "$work/league-$size"
    cp -R "$work/league-$size" "$work/import-$size"
    "$generate" --csv "$size" "$work/footballers-$size.csv"
    importRun() {
        "$admin" -C "$work/import-$size" import footballers "$work/footballers-$size.csv" \
            >/dev/null 2>"$work/import.err"
    }
    cd "$work/league-$size"
    timeInTurn visit import
    importAt[$size]=${medianOf[import]}
    ratioAt[$size]=$(ratio "${medianOf[import]}" "${medianOf[visit]}")
    mib=$(awk -v b="$(stat -c %s "$work/footballers-$size.csv")" 'BEGIN { printf "%.1f", b / 1048576 }')
    printf '%-12s %9s %9s %13s %10s\n' "$size" "$(seconds "${medianOf[visit]}")" \
        "$(seconds "${medianOf[import]}")" "${ratioAt[$size]}" "$mib"
    rm -rf "$work/league-$size" "$work/import-$size" "$work/footballers-$size.csv"
done
echo
echo "import / visit at ${sizes[0]}: $(verdict "${ratioAt[${sizes[0]}]}" "<=" "$goal")"
growth=$(ratio "${importAt[${sizes[1]}]}" "${importAt[${sizes[0]}]}")
echo "import at ${sizes[1]} / at ${sizes[0]}: $(verdict "$growth" "<=" "$linear")"
