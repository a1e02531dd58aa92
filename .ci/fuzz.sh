#!/usr/bin/env bash
# Builds the fuzz targets, runs each over its kept regression cases, then fuzzes each for a
# bounded time (20 s by default) from a copy of its seeds, all targets side by side. Fails on any
# crash, leak, hang or failed check, and prints the fuzzer's report and the input that caused it.
# Needs clang++ with libFuzzer (Debian: clang, libclang-rt-14-dev); installs nothing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${LEAGUE_FUZZ_BUILD:-$root/build-fuzz}
seconds=${LEAGUE_FUZZ_SECONDS:-20}
targets=(usersLoad legacyUsersLoad configLoad plantillasLoad jugadoresPlantillasLoad
         futbolistasLoad equiposLoad consoleInput puntosLoad jornadasLoad alineacionesLoad
         csvReader)

generator=()
if [[ ! -f $build/CMakeCache.txt ]] && command -v ninja >/dev/null; then
    generator=(-G Ninja)
fi
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ -DLEAGUE_FUZZ=ON \
      -DBUILD_TESTING=OFF -DLEAGUE_WERROR=ON >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
for t in "${targets[@]}"; do
    cases=("$root/fuzz/regressions/$t"/*)
    if [[ -e ${cases[0]} ]]; then
        if "$build/fuzz/fuzz_$t" "${cases[@]}" >"$work/$t.regressions.log" 2>&1; then
            echo "fuzz: $t: ${#cases[@]} regression case(s) pass"
        else
            echo "fuzz: $t fails a regression case" >&2
            tail -n 40 "$work/$t.regressions.log" >&2
            failed=1
        fi
    fi
done

declare -A running
for t in "${targets[@]}"; do
    mkdir -p "$work/$t"
    cp -R "$root/fuzz/corpus/$t" "$work/$t/corpus"
    TMPDIR=$work "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/$t/" "$work/$t/corpus" \
        >"$work/$t.log" 2>&1 &
    running[$t]=$!
done
for t in "${targets[@]}"; do
    if wait "${running[$t]}"; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log")
        echo "fuzz: $t: ${runs:-?} runs, no finding"
    else
        echo "fuzz: $t found a fault" >&2
        tail -n 60 "$work/$t.log" >&2
        for artifact in "$work/$t"/crash-* "$work/$t"/leak-* "$work/$t"/timeout-* "$work/$t"/oom-*; do
            [[ -e $artifact ]] && { echo "input ($artifact):" >&2; od -c "$artifact" | head -n 20 >&2; }
        done
        failed=1
    fi
done
exit "$failed"
