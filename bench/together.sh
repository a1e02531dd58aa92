#!/usr/bin/env bash
# Times a league played by many at once: 32 participants of the season league of 10^6
# footballers, each signing in, buying one footballer for a roster of theirs and leaving (every
# table loaded, the purchase carried), all started at the same moment, against the same 32
# sessions one after another. The figure is the time until the last has carried; medians of
# rounds in turn, the league put back as it was before each round. Each round also checks that
# all 32 purchases are in data/.
#
#   bench/together.sh        RUNS=9 bench/together.sh for more rounds (default 5)
# Needs bash 5, cmake, awk and a C++ compiler.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
size=${SIZE:-1000000}
sessions=${SESSIONS:-32}

buildTargets league leagueGenerate
"$generate" "$size" "$work/league"
cd "$work/league"
mv data "$work/pristine"

# The generated users: user k (odd, from 5) is a participant, username u<k-1, 4 digits>,
# password pass<k-1>, and owns the roster at position k-4, whose id is k-3. Each session buys
# for it the cheapest footballer among the first thousand that it can pay for and does not
# hold, so that every purchase is made. One file of keys per session, and what it buys:
# "roster footballer"; the last, of one more participant, makes the carry that each round
# starts from.
mkdir "$work/keys"
awk -F- -v sessions="$((sessions + 1))" -v dir="$work/keys" '
    FILENAME ~ /Jugadores/ { held[$2 + 0, $1 + 0] = 1; next }
    FILENAME ~ /Plantillas/ { funds[FNR - 1] = $4 + 0; next }
    FNR < 1000 { id[FNR] = $1 + 0; price[FNR] = $4 + 0 }
    END {
        for (s = 1; s <= sessions; s++) {
            k = 3 + 2 * s; position = k - 4; roster = k - 3; best = 0
            for (f = 1; f < 1000; f++) {
                if (price[f] < funds[position] && !held[roster, id[f]] &&
                    (best == 0 || price[f] < price[best])) best = f
            }
            if (best == 0) { print "together.sh: no footballer for user " k > "/dev/stderr"; exit 1 }
            printf "u%04d\npass%d\n2\n%d\n3\n%d\n5\n6\n", k - 1, k - 1, position, id[best] \
                > (dir "/" s ".keys")
            print roster, id[best] > (dir "/" s ".buys")
        }
    }' "$work/pristine/Plantillas.txt" "$work/pristine/Jugadores_Plantillas.txt" \
    "$work/pristine/Futbolistas.txt"

# The league as generated, a season league that has carried once (data links to a generation),
# so that every session's carry is a later carry.
pristine() {
    rm -rf data .season outputfiles
    cp -al "$work/pristine" data
    mkdir .season outputfiles
    echo "history 1000" >.season/settings
    "$league" <"$work/keys/$((sessions + 1)).keys" >/dev/null 2>&1
    [[ -L data ]] || { echo "together.sh: the first carry was not made" >&2; exit 1; }
}

session() { "$league" <"$work/keys/$1.keys" >"$work/out.$1" 2>&1; }
inTurn() { for ((s = 1; s <= sessions; s++)); do session "$s"; done; }
atOnce() {
    local pids=() s
    for ((s = 1; s <= sessions; s++)); do session "$s" & pids+=($!); done
    for s in "${pids[@]}"; do wait "$s"; done
}

# Every session said its work was kept, and every purchase is in data/.
allCarried() {
    local s
    for ((s = 1; s <= sessions; s++)); do
        grep -q '^Your work is kept in data/' "$work/out.$s" || {
            echo "together.sh: session $s did not carry:" >&2; cat "$work/out.$s" >&2; exit 1; }
        read -r roster footballer <"$work/keys/$s.buys"
        awk -F- -v r="$roster" -v f="$footballer" '$1 + 0 == f && $2 + 0 == r { found = 1 }
            END { exit !found }' data/Jugadores_Plantillas.txt || {
            echo "together.sh: footballer $footballer is not in roster $roster" >&2; exit 1; }
    done
}

for name in together inTurn; do : >"$work/times.$name"; done
for ((round = 0; round <= runs; round++)); do
    pristine
    together=$(elapsed atOnce)
    allCarried
    pristine
    inTurn=$(elapsed inTurn)
    allCarried
    if ((round > 0)); then
        echo "$together" >>"$work/times.together"
        echo "$inTurn" >>"$work/times.inTurn"
    fi
done
for name in together inTurn; do medianOf[$name]=$(median <"$work/times.$name"); done

echo "$sessions purchase sessions on the season league of $size footballers: $runs rounds"
echo "(medians, whole processes, until the last has carried), $(nproc) CPUs"
echo
printf '%-40s %9s %7s\n' sessions seconds ratio
printf '%-40s %9s %7s\n' "one after another" "$(seconds "${medianOf[inTurn]}")" 1.00
printf '%-40s %9s %7s\n' "all at once" "$(seconds "${medianOf[together]}")" \
    "$(ratio "${medianOf[together]}" "${medianOf[inTurn]}")"
echo
echo "side by side against in a row: $(verdict "$(ratio "${medianOf[together]}" \
    "${medianOf[inTurn]}")" "<=" 1.00)"
