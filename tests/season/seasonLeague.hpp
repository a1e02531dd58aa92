// What the season tests share: the small league run with --persist, the season's folders read
// back, and the check that a league folder holds one whole generation and no leftover.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "harness.hpp"

namespace seasonCase {

// A visit of the small league: `keys` on standard input, `arguments` after the program.
harness::Setup visit(const std::string& keys, std::vector<std::string> arguments = {"--persist"});

// The small league as a season league whose history keeps `history` carries (.season/settings
// written before the first run).
harness::Setup keepingHistory(int history);

// The lines of `text`, each without its line feed.
std::vector<std::string> lines(const std::string& text);

// Bram (id 2, owner of Harbour, position 1) opens Harbour, buys Dev Moss (price 0) and leaves:
// the membership changes and the rosters do not.
std::string bramBuysDev();
// Alba opens Comets (position 0), buys Ben Hale (price 120) and leaves: both tables change.
std::string albaBuysBen();

std::optional<std::string> fileText(const std::string& path);

// The generation that `league`/data links to, or nothing when data is not a link of the season.
std::optional<int> currentGeneration(const std::string& league);
// The names in `league`/.season/ that are generation folders, ascending.
std::vector<int> generationFolders(const std::string& league);

// Empty when `league` holds one whole generation and nothing that a carry left unfinished: no
// .data.new, no intent, nothing being pruned, no generation of a carry's making after the
// current one, each with its data/; else what is wrong.
std::string leftoversIn(const std::string& league);

// Whether this machine lets a user make mounts of its own (a user and mount namespace), for
// the tests that need a small or a read-only file system.
bool namespacesWork();

// Empty when no file of the history (every generation but the current one) shares its inode
// with a file of data/ or outputfiles/; else the pairs that do.
std::string sharedWithTheHistory(const std::string& league);

// Every file of the history (every generation but the current one), by path, with its bytes.
harness::Files historyFiles(const std::string& league);

// Whether strace can trace a program here (installed, and ptrace allowed).
bool straceWorks();
// The wrapper that runs the program under strace with `injection` ("getdents64:error=EIO:when=3"),
// its children too.
std::vector<std::string> straced(const std::string& injection);
// How many times the run's own process makes each of `syscalls`, as strace counts them.
std::map<std::string, int> syscallCounts(harness::League& league, harness::Setup setup,
                                         const std::vector<std::string>& syscalls);

// Runs `run(i)` for every i below `count`, on up to eight threads.
void inParallel(int count, const std::function<void(int)>& run);

// A run's end and its standard output and error, for a failed check to show.
std::string describe(const harness::Result& r);

// Names in outputfiles/ that are temporaries of a writer (.NAME.XXXXXX).
std::vector<std::string> temporaries(const harness::Files& outputs);

}  // namespace seasonCase
