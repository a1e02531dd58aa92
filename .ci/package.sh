#!/bin/sh
# Builds the Debian package (the `package` presets: the flags of dpkg-buildflags), checks its
# fields and contents, runs lintian on it (any error or warning fails) and hardening-check on its
# programs, installs it on this machine, runs a scripted cronista visit of the installed demo with
# the installed program, and removes the package again. Run as root; needs dpkg-dev, lintian and
# devscripts.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-pkg

fail() {
    echo "package: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "dpkg -i needs root"

build_package() {
    cd "$root"
    cmake --preset package -DLEAGUE_WERROR=ON
    cmake --build --preset package
    rm -f "$build"/league_*.deb
    cpack --preset package
    set -- "$build"/league_*.deb
    [ $# -eq 1 ] && [ -f "$1" ] || fail "cpack made no single league_*.deb"
    deb=$1
}

field() {
    dpkg-deb -f "$deb" "$1"
}

# The version is the changelog's latest, and that is the project's version with a Debian revision.
check_package() {
    dpkg-deb -I "$deb"
    dpkg-deb -c "$deb"
    project=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
    version=$(dpkg-parsechangelog -l "$root/cmake/debian/changelog" -S Version)
    [ "$(field Package)" = league ] || fail "Package is '$(field Package)'"
    [ "$(field Version)" = "$version" ] || fail "Version '$(field Version)' is not the changelog's $version"
    [ "${version%-*}" = "$project" ] || fail "the changelog's $version is not the project's $project"
    [ "$(field Section)" = misc ] || fail "Section is '$(field Section)'"
    [ -n "$(field Maintainer)" ] || fail "no Maintainer"
    field Depends | grep -q 'libc6' || fail "Depends '$(field Depends)' lacks what dpkg-shlibdeps finds"
    contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
    for path in ./usr/bin/league ./usr/share/man/man1/league.1.gz ./usr/bin/league-admin \
        ./usr/share/man/man1/league-admin.1.gz ./usr/share/league/demo/data/ \
        ./usr/share/doc/league/copyright ./usr/share/doc/league/changelog.Debian.gz \
        ./usr/share/doc/league/README.md ./usr/share/doc/league/demo/README.md; do
        printf '%s\n' "$contents" | grep -qxF "$path" || fail "$path is not in the package"
    done
}

# Zero errors and zero warnings; the informational tags are shown, and do not fail.
lint_package() {
    lintian --version
    lintian --display-info --fail-on error,warning "$deb" || fail "lintian finds fault with $deb"
    echo "package: lintian: no error, no warning"
}

# Every program of the package has the hardening of dpkg-buildflags: PIE, the stack protector,
# fortified functions, relro and bindnow. Control flow protection is not among the flags that
# this dpkg gives, so it is not asked for.
check_hardening() {
    checked=0
    for program in "$unpacked"/usr/bin/* "$unpacked"/usr/games/*; do
        [ -f "$program" ] || continue
        hardening-check --nocfprotection "$program" || fail "$(basename "$program") lacks hardening"
        checked=$((checked + 1))
    done
    [ "$checked" -gt 0 ] || fail "no program in the package"
}

# The machine-readable format, and the licence text word for word that of LICENSE.
check_copyright() {
    copyright=$unpacked/usr/share/doc/league/copyright
    [ "$(head -n 1 "$copyright")" = \
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
        fail "copyright does not open with the format's Format line"
    grep -qx 'Files: \*' "$copyright" || fail "copyright has no 'Files: *' paragraph"
    grep -qx 'License: Expat' "$copyright" || fail "copyright names no Expat licence"
    sed -n '/^License: Expat$/,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//' \
        >"$unpacked/licence"
    sed -n '/^Permission/,$p' "$root/LICENSE" | diff -u - "$unpacked/licence" ||
        fail "the copyright file's licence text is not that of LICENSE"
}

remove_package() {
    dpkg -r league >/dev/null
    [ ! -e /usr/bin/league ] || fail "/usr/bin/league is still there after dpkg -r"
    [ ! -e /usr/share/league ] || fail "/usr/share/league is still there after dpkg -r"
}

# A table line split as the loader splits it: every field but the last is a run of characters
# other than '-', and the last field is the rest of the line.
awk_fields='
function fields(line, n, f,    i, at) {
    for (i = 1; i < n; i++) {
        sub(/^-+/, "", line)
        at = index(line, "-")
        if (at == 0) { f[i] = line; line = ""; continue }
        f[i] = substr(line, 1, at - 1)
        line = substr(line, at + 1)
    }
    f[n] = line
}'

# The cronista's listing, from the demo's own tables: every team in file order with the
# footballers whose teamId is its id.
expected_listing() {
    awk "$awk_fields"'
        BEGIN { print "TEAMS:" }
        FILENAME == ARGV[1] { fields($0, 5, f); n++; team[n] = f[2] + 0; name[n] = f[3]; value[n] = f[5] + 0; next }
        {
            fields($0, 2, t)
            printf "ID:%d Team name:%s\n\tPlayers:\n", t[1] + 0, t[2]
            for (i = 1; i <= n; i++) if (team[i] == t[1] + 0) printf "\tName:%s Value:%d\n", name[i], value[i]
        }' data/Futbolistas.txt data/Equipos.txt
}

expected_footballers() {
    awk "$awk_fields"'{ fields($0, 5, f); printf "%02d-%03d-%s-%d-%d\n", f[1], f[2], f[3], f[4], f[5] }' \
        data/Futbolistas.txt
}

cronista_menu() {
    printf '%s\n' '*****Cronista Menu*****' 'Select an option' '<1>List Teams' '<2>Evaluate Teams' \
        '<6>Exit'
}

# The cronista signs in, lists the teams once and leaves, in a copy of the demo given its own
# outputfiles/ as the man page says, run from beside it with -C.
visit_demo() {
    scratch=$(mktemp -d)
    cp -R /usr/share/league/demo "$scratch/demo"
    mkdir "$scratch/bin"
    printf '#!/bin/sh\necho "<clear>"\n' >"$scratch/bin/clear"
    chmod +x "$scratch/bin/clear"
    cd "$scratch/demo"
    [ ! -e outputfiles ] || fail "the installed demo ships an outputfiles/"
    mkdir outputfiles
    cronista=$(awk "$awk_fields"'{ fields($0, 5, u) } u[3] == "cronista" { print; exit }' data/Usuarios.txt)
    [ -n "$cronista" ] || fail "the demo has no cronista"
    name=$(printf '%s\n' "$cronista" | awk "$awk_fields"'{ fields($0, 5, u); print u[2] }')
    user=$(printf '%s\n' "$cronista" | awk "$awk_fields"'{ fields($0, 5, u); print u[4] }')
    pass=$(printf '%s\n' "$cronista" | awk "$awk_fields"'{ fields($0, 5, u); print u[5] }')

    {
        printf '<clear>\nUsername:\n\nPassword:<clear>\nWelcome %s\n' "$name"
        cronista_menu
        expected_listing
        cronista_menu
    } >"$scratch/expected"
    expected_footballers >"$scratch/expected-footballers"

    status=0
    cd "$scratch"
    printf '%s\n%s\n1\n6\n' "$user" "$pass" |
        PATH="$scratch/bin:$PATH" /usr/bin/league -C demo >"$scratch/out" 2>"$scratch/err" ||
        status=$?
    cd "$scratch/demo"
    [ "$status" -eq 0 ] || fail "league ended with status $status: $(cat "$scratch/err")"
    [ ! -s "$scratch/err" ] || fail "league wrote to standard error: $(cat "$scratch/err")"
    diff -u "$scratch/expected" "$scratch/out" || fail "the cronista's transcript differs"
    diff -u "$scratch/expected-footballers" outputfiles/newFutbolistas.txt ||
        fail "outputfiles/newFutbolistas.txt differs"
    cd "$root"
    rm -rf "$scratch"
    echo "package: the installed demo's cronista visit matches"
}

build_package
check_package
lint_package
unpacked=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
check_hardening
check_copyright
rm -rf "$unpacked"
dpkg -i "$deb"
trap 'dpkg -r league >/dev/null 2>&1 || true' EXIT
visit_demo
trap - EXIT
remove_package
echo "package: $deb built, installed, run and removed"
