// league-admin standings: the users, rosters and results tables loaded, the standings after a
// matchday ranked and rendered, to standard output or to a file written whole.
#include "admin/standings.hpp"

#include <malloc.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "admin/matchdayTables.hpp"
#include "admin/recovery.hpp"
#include "admin/tables.hpp"
#include "matchday/close.hpp"
#include "matchday/scored.hpp"
#include "matchday/standings.hpp"
#include "store/jornadasLoad.hpp"
#include "store/leagueFiles.hpp"
#include "store/plantillasLoad.hpp"
#include "store/table/atomicFile.hpp"
#include "store/usersLoad.hpp"

namespace admin {
namespace {

void refuse(const std::string& why) {
    std::fprintf(stderr, "league-admin: %s\n", why.c_str());
}

// Touches, beside the load of the results, the heap memory that the ranking of `rosters`
// rosters will take (a cell per roster and closed matchday, a row per roster), and gives it back
// to the heap, which keeps it (keepFreedMemory): the ranking then writes into pages that are
// there already, where fresh ones would cost a page fault each. The cells are counted from the
// results table's size, a cell to each line as long as the shortest that the writers write: no
// fewer than there will be when every roster has a result in every matchday.
void warmHeap(int rosters) {
    struct stat status = {};
    if (rosters <= 0 || stat(leagueFiles::results, &status) != 0) {
        return;
    }
    constexpr std::size_t shortestLine = sizeof "01-001-0";
    std::size_t bytes =
        static_cast<std::size_t>(status.st_size) / shortestLine * sizeof(std::optional<int>) +
        static_cast<std::size_t>(rosters) * (sizeof(matchday::Standing) + 2 * sizeof(int));
    void* block = std::malloc(bytes);
    if (block == nullptr) {
        return;
    }
    constexpr std::size_t page = 4096;
    auto* touched = static_cast<volatile char*>(block);
    for (std::size_t at = 0; at < bytes; at += page) {
        touched[at] = 0;
    }
    std::free(block);
}

struct StandingsTables {
    Read<User> users;
    Read<Plantilla> rosters;
    Read<Jornada> results;

    // Lets the tables go once the standings hold what they need of them.
    void release() {
        std::free(users.records.release());
        std::free(rosters.records.release());
        std::free(results.records.release());
    }

    // Three hands: the results, the largest table, loaded here; the users and the rosters
    // loaded beside them; and the results' lines walked beside both, so that naming the faulty
    // ones costs the command no time of its own. Each loader sets its own table's count.
    season::Result<season::Done> read() {
        matchday::FaultyLines faulty;
        std::jthread walk =
            beside([&faulty] { faulty = matchday::faultyLines(leagueFiles::results); });
        std::optional<season::Failure> small;
        std::jthread others = beside([this, &small] {
            if (auto got =
                    readTable(loadUsers, usercount, leagueFiles::users, leagueFiles::users, users);
                !got) {
                small = got.failure();
            } else if (auto loaded = readTable(loadPlantillas, plantillacount, leagueFiles::rosters,
                                               leagueFiles::rosters, rosters);
                       !loaded) {
                small = loaded.failure();
            }
            warmHeap(rosters.count);
        });
        season::Result<season::Done> got =
            readTable(loadJornadas, jornadacount, leagueFiles::results, leagueFiles::results,
                      results, Missing::isEmpty);
        for (std::jthread* hand : {&walk, &others}) {
            if (hand->joinable()) {
                hand->join();
            }
        }
        if (faulty.count > 0) {
            refuse(matchday::faultyLinesText(leagueFiles::results, faulty));
        }
        if (!got) {
            return got;
        }
        if (small) {
            return *small;
        }
        return season::Done{};
    }
};

using Render = void (*)(table::LineWriter&, const matchday::Standings&);

Render renderOf(StandingsFormat format) {
    switch (format) {
        case StandingsFormat::csv:
            return matchday::renderCsv;
        case StandingsFormat::html:
            return matchday::renderHtml;
        case StandingsFormat::text:
            break;
    }
    return matchday::renderText;
}

// To standard output, or to the file whole: a failed write leaves the file as it was.
bool writeOut(const std::string& output, Render render, const matchday::Standings& standings) {
    if (output.empty() || output == "-") {
        table::LineWriter out(stdout);
        render(out, standings);
        if (!out.finish() || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
            refuse(std::string("cannot write the standings: ") + std::strerror(errno));
            return false;
        }
        return true;
    }
    table::AtomicFile file;
    bool written = file.open(output.c_str());
    if (written) {
        table::LineWriter out(file);
        render(out, standings);
        written = out.finish();
    }
    if (!written || !file.commit()) {
        refuse("cannot write " + output + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

// Large blocks come from the process's own heap and stay with it once freed, instead of being
// mapped anew and handed back at once: the blocks that the standings are written in then reuse
// pages that the tables' loads touched, where fresh ones would cost a page fault each, as much
// again as the writing.
void keepFreedMemory() {
    constexpr int largest = 256 << 20;
    mallopt(M_MMAP_THRESHOLD, largest);
    mallopt(M_TRIM_THRESHOLD, 2 * largest);
    // One heap for every thread, so that what one frees another takes.
    mallopt(M_ARENA_MAX, 1);
}

}  // namespace

std::optional<StandingsFormat> standingsFormatNamed(std::string_view name) {
    if (name == "text") {
        return StandingsFormat::text;
    }
    if (name == "csv") {
        return StandingsFormat::csv;
    }
    if (name == "html") {
        return StandingsFormat::html;
    }
    return std::nullopt;
}

int standings(const StandingsOptions& options) {
    if (!finishEarlierCarry()) {
        return 1;
    }
    keepFreedMemory();
    constexpr const char* noneClosed = "No matchday has been closed in this league yet.\n";
    if (!matchday::isScoredLeague()) {
        std::fputs(noneClosed, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    StandingsTables tables;
    if (season::Result<season::Done> got = tables.read(); !got) {
        refuse("cannot read " + got.failure().text());
        return 1;
    }
    int last = matchday::openMatchday(tables.results.all()) - 1;
    if (last < 1) {
        std::fputs(noneClosed, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    int after = options.matchday.value_or(last);
    if (after > last) {
        refuse("matchday " + std::to_string(after) + " is not closed yet; the last closed is " +
               std::to_string(last));
        return 1;
    }
    matchday::Standings ranked = matchday::standingsAfter(
        after, tables.users.all(), tables.rosters.all(), tables.results.all());
    // The text is laid out in the memory that the tables leave.
    tables.release();
    return writeOut(options.output, renderOf(options.format), ranked) ? 0 : 1;
}

}  // namespace admin
