#!/usr/bin/env bash
# Times what keeping a session's work costs on the league of 10^6 footballers: a participant's
# purchase (every table loaded, the rosters and the membership written out) whose journal is
# carried into data/, the league's first carry, against the same visit with --no-persist, and a
# --persist visit whose purchase is refused, so that it finds nothing to carry. Medians of whole
# processes, the three run in turn; the league is put back as generated before each carry.
#
#   bench/persist.sh          RUNS=9 bench/persist.sh for more runs (default 5)
# Needs bash 5, cmake, awk and a C++ compiler.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
size=${SIZE:-1000000}

buildTargets league leagueGenerate
"$generate" "$size" "$work/league"
cd "$work/league"
# The tables as generated, kept aside: a carry replaces data/ with a link to a generation.
mv data "$work/pristine"

# User 5 (u0004, a participant) owns the roster at position 1 (id 2); the visit buys for it the
# cheapest footballer among the first thousand that it can pay for and does not hold. Bought
# once, the second purchase is refused: that visit changes nothing.
footballer=$(awk -F- '
    FILENAME ~ /Jugadores/ { if ($2 + 0 == 2) held[$1 + 0] = 1; next }
    FILENAME ~ /Plantillas/ { if (FNR == 2) funds = $4 + 0; next }
    FNR < 1000 && !held[$1 + 0] && $4 + 0 < funds && (best == 0 || $4 + 0 < price) {
        best = $1 + 0; price = $4 + 0 }
    END { print best }' "$work/pristine/Jugadores_Plantillas.txt" \
    "$work/pristine/Plantillas.txt" "$work/pristine/Futbolistas.txt")
purchase=$'u0004\npass4\n2\n1\n3\n'"$footballer"$'\n5\n6\n'

# data/ as generated, a folder of its own again, with no season beside it (hard links: nothing
# here is written in place).
pristine() {
    rm -rf data .season
    cp -al "$work/pristine" data
}
persistVisit() { "$league" --persist <<<"$purchase" >/dev/null; }
plainVisit() { "$league" --no-persist <<<"$purchase" >/dev/null; }

for name in carry unchanged plain; do : >"$work/times.$name"; done
for ((round = 0; round <= runs; round++)); do
    pristine
    carry=$(elapsed persistVisit)
    [[ -L data ]] || { echo "persist.sh: the visit carried nothing" >&2; exit 1; }
    # The footballer is the roster's now: buying it again changes nothing.
    unchanged=$(elapsed persistVisit)
    plain=$(elapsed plainVisit)
    if ((round > 0)); then
        echo "$carry" >>"$work/times.carry"
        echo "$unchanged" >>"$work/times.unchanged"
        echo "$plain" >>"$work/times.plain"
    fi
done
for name in carry unchanged plain; do medianOf[$name]=$(median <"$work/times.$name"); done

echo "--persist on a participant's purchase at $size footballers: $runs runs each, in turn"
echo "(medians, whole processes), $(nproc) CPUs"
echo
printf '%-48s %9s %7s\n' visit seconds ratio
printf '%-48s %9s %7s\n' "--no-persist" "$(seconds "${medianOf[plain]}")" 1.00
printf '%-48s %9s %7s\n' "--persist, the purchase carried into data/" \
    "$(seconds "${medianOf[carry]}")" "$(ratio "${medianOf[carry]}" "${medianOf[plain]}")"
printf '%-48s %9s %7s\n' "--persist, nothing to carry" "$(seconds "${medianOf[unchanged]}")" \
    "$(ratio "${medianOf[unchanged]}" "${medianOf[plain]}")"
