#!/usr/bin/env bash
# Times what --persist costs on the league of 10^6 footballers: a cronista's visit (every table
# loaded, the footballers written back) that carries them into data/, against the same visit
# without --persist, and a --persist visit that finds nothing to carry. Medians of whole
# processes, the three run in turn; the league is put back as generated before each carry.
#
#   bench/persist.sh          RUNS=9 bench/persist.sh for more runs (default 5)
# Needs bash 5, cmake and a C++ compiler.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
size=${SIZE:-1000000}

buildTargets league leagueGenerate
"$generate" "$size" "$work/league"
cd "$work/league"
# The tables as generated, kept aside: a carry replaces data/ with a link to a generation.
mv data "$work/pristine"
cronistaLeaves=$'cron1\nledger22\n6\n'

# data/ as generated, a folder of its own again, with no season beside it (hard links: nothing
# here is written in place).
pristine() {
    rm -rf data .season
    cp -al "$work/pristine" data
}
persistVisit() { "$league" --persist <<<"$cronistaLeaves" >/dev/null; }
plainVisit() { visit "$cronistaLeaves"; }

for name in carry unchanged plain; do : >"$work/times.$name"; done
for ((round = 0; round <= runs; round++)); do
    pristine
    carry=$(elapsed persistVisit)
    [[ -L data ]] || { echo "persist.sh: the visit carried nothing" >&2; exit 1; }
    # The footballers in data/ are now those the visit writes: nothing to carry.
    unchanged=$(elapsed persistVisit)
    plain=$(elapsed plainVisit)
    if ((round > 0)); then
        echo "$carry" >>"$work/times.carry"
        echo "$unchanged" >>"$work/times.unchanged"
        echo "$plain" >>"$work/times.plain"
    fi
done
for name in carry unchanged plain; do medianOf[$name]=$(median <"$work/times.$name"); done

echo "--persist on a cronista's visit at $size footballers: $runs runs each, in turn"
echo "(medians, whole processes), $(nproc) CPUs"
echo
printf '%-48s %9s %7s\n' visit seconds ratio
printf '%-48s %9s %7s\n' "without --persist" "$(seconds "${medianOf[plain]}")" 1.00
printf '%-48s %9s %7s\n' "--persist, the footballers carried into data/" \
    "$(seconds "${medianOf[carry]}")" "$(ratio "${medianOf[carry]}" "${medianOf[plain]}")"
printf '%-48s %9s %7s\n' "--persist, nothing to carry" "$(seconds "${medianOf[unchanged]}")" \
    "$(ratio "${medianOf[unchanged]}" "${medianOf[plain]}")"
