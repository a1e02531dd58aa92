#!/bin/sh
# Lints league: clang-tidy with the checked-in .clang-tidy (warnings are errors) over every C++
# source in git, and clang-format --dry-run -Werror over every C++ file in git.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-lint
tidy=${CLANG_TIDY:-clang-tidy}
format=${CLANG_FORMAT:-clang-format}
cd "$root"

fail() {
    echo "lint: $*" >&2
    exit 1
}

# clang++ so that the flags in the database are clang's; fuzz and bench on so that their
# sources are in it too.
configure() {
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DLEAGUE_FUZZ=ON -DLEAGUE_BENCH=ON >/dev/null
}

# A source that no target compiles would go unlinted without a word.
check_database() {
    for source in $(git ls-files '*.cpp'); do
        if ! grep -qF "\"file\": \"$root/$source\"" "$build/compile_commands.json"; then
            echo "lint: $source is compiled by no target, so its flags are guessed" >&2
            failed=1
        fi
    done
}

# One log per source, so that parallel runs do not mix their reports.
run_tidy() {
    echo "lint: $("$tidy" --version | grep -i version | head -n 1)"
    logs=$build/clang-tidy
    rm -rf "$logs"
    mkdir -p "$logs"
    status=0
    git ls-files -z '*.cpp' | xargs -0 -n 1 -P "$(nproc)" sh -c \
        '"$1" -p "$2" --quiet "$4" >"$3/$(printf %s "$4" | tr / _).log" 2>&1' \
        tidy "$tidy" "$build" "$logs" || status=$?
    cat "$logs"/*.log | grep -v -e '^[0-9]* warnings\{0,1\} generated\.$' || true
    if [ "$status" -eq 0 ]; then
        echo "lint: clang-tidy clean"
    else
        echo "lint: clang-tidy found the problems above" >&2
        failed=1
    fi
}

run_format() {
    if git ls-files -z '*.cpp' '*.hpp' '*.h' '*.cc' | xargs -0 "$format" --dry-run -Werror; then
        echo "lint: clang-format clean"
    else
        echo "lint: clang-format would change the files above" >&2
        failed=1
    fi
}

failed=0
configure
check_database
run_tidy
run_format
[ "$failed" -eq 0 ] || fail "not clean"
echo "lint: clean"
