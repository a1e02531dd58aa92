// league-admin import: the CSV file read beside the league's tables, each line judged against
// what its table holds, then the table with the file's records in it committed whole.
#include "admin/import.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "admin/commit.hpp"
#include "admin/ids.hpp"
#include "admin/importColumns.hpp"
#include "admin/importInput.hpp"
#include "admin/importParse.hpp"
#include "admin/limits.hpp"
#include "admin/progress.hpp"
#include "admin/recovery.hpp"
#include "admin/report.hpp"
#include "admin/tableChange.hpp"
#include "admin/tables.hpp"
#include "admin/text.hpp"
#include "console/caughtSignals.hpp"
#include "season/season.hpp"
#include "store/table/utf8.hpp"

namespace admin {
namespace {

template <class Record>
Ids idsOf(const Record* records, std::size_t count) {
    return {records, static_cast<int>(count), [](const Record& r) { return r.id; }};
}

// The ids of the file's records and of the tables they go with, each found beside the rest of
// the reading: the file's as soon as it is read, the tables' as soon as they are loaded.
struct FoundIds {
    std::optional<Ids> file;
    std::optional<Ids> table;
    std::optional<Ids> teams;
};

// Each id that an earlier line of the file holds too, as an error of the later line.
template <class Import>
void reportRepeatedIds(const Parsed<Import>& parsed, const Ids& ids, Messages& messages) {
    for (Ids::Repeat repeat : ids.repeats()) {
        auto at = static_cast<std::size_t>(repeat.position);
        messages.error(parsed.lines[at],
                       "id " + std::to_string(parsed.records[at].id) + " is also on line " +
                           std::to_string(parsed.lines[static_cast<std::size_t>(repeat.first)]) +
                           "; an id stands on one line of the file");
    }
}

// A footballer whose team is no team, worded as check words it.
void reportReferences(const League& league, const Parsed<FootballerImport>& parsed,
                      const Ids& teams, Messages& messages) {
    if (!league.teams.read) {
        return;
    }
    for (std::size_t i = 0; i < parsed.records.size(); ++i) {
        if (!teams.has(parsed.records[i].teamId)) {
            messages.warning(parsed.lines[i], teamOfNoTeam(parsed.records[i].teamId));
        }
    }
}

void reportReferences(const League& /*league*/, const Parsed<TeamImport>& /*parsed*/,
                      const Ids& /*teams*/, Messages& /*messages*/) {}

bool refuse(const std::string& why) {
    std::fprintf(stderr, "league-admin: %s; nothing was imported\n", why.c_str());
    return false;
}

// Whether the table as read can take the import: it was read whole (or is not there yet, and so
// empty), and written back its lines keep what they hold.
template <class Import>
bool currentUsable(Loaded<typename Import::Record>& current, const Report& report) {
    struct stat status = {};
    if (!current.read) {
        if (stat(Import::path, &status) != 0 && errno == ENOENT) {
            current.count = 0;
            return true;
        }
        table::Array<typename Import::Record> again;
        int loaded = Import::load(Import::path, again.address());
        return refuse(std::string("cannot read ") + Import::path + ": " +
                      std::strerror(loaded == 0 ? EIO : errno));
    }
    if (report.any(Import::path, lostOnRewrite)) {
        return refuse(std::string(Import::path) +
                      " must be mended first: written back, some of its lines would lose what "
                      "they hold (league-admin check names them)");
    }
    return true;
}

// The table with the file's records, written as the transaction's replacement: each in the place
// of the last record that holds its id (the one the program's lookups find), or after the others.
// The loaded table takes them where it stands, grown once for the records added.
template <class Import>
season::Result<season::Done> merge(season::Transaction& transaction,
                                   Loaded<typename Import::Record>& current, const Ids& ids,
                                   const Parsed<Import>& parsed, long long& added) {
    using Record = typename Import::Record;
    std::unordered_map<int, int> lastOf;
    for (Ids::Repeat repeat : ids.repeats()) {
        lastOf[repeat.first] = repeat.position;
    }
    std::vector<int> places(parsed.records.size(), -1);
    added = 0;
    for (std::size_t i = 0; i < parsed.records.size(); ++i) {
        int first = ids.first(parsed.records[i].id);
        auto last = first >= 0 ? lastOf.find(first) : lastOf.end();
        places[i] = last == lastOf.end() ? first : last->second;
        added += places[i] < 0 ? 1 : 0;
    }
    if (current.count + added > INT_MAX) {
        refuse("the table would hold more records than a count can hold");
        return saidAlready();
    }
    int count = current.count + static_cast<int>(added);
    Record* records = current.records.release();
    if (added > 0) {
        void* grown = std::realloc(records, static_cast<std::size_t>(count) * sizeof(Record));
        if (grown == nullptr) {
            table::outOfMemory();
        }
        records = static_cast<Record*>(grown);
    }
    *current.records.address() = records;
    int next = current.count;
    for (std::size_t i = 0; i < parsed.records.size(); ++i) {
        records[places[i] >= 0 ? places[i] : next++] = parsed.records[i];
    }
    return writeTable(transaction, Import::path, current.records, count);
}

// What a table file was when it was read: a carry that replaces it (a session's, at its end)
// gives data/ a new file; a write in place, a new size or time.
struct Stamp {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long mtimeNs = 0;

    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const std::string& path) {
    struct stat status = {};
    if (stat(path.c_str(), &status) != 0) {
        return {};
    }
    return {true, status.st_dev, status.st_ino, status.st_size,
            status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec};
}

// The table as the transaction finds it, under the carry lock: the one read beside the file,
// unless another change replaced it meanwhile, which is then read again. What the first
// reading found of the file's references stands.
template <class Import>
season::Result<season::Done> importInto(season::Transaction& transaction, League& league,
                                        const Stamp& read, FoundIds& ids,
                                        const Parsed<Import>& parsed, long long& added) {
    if (stampOf(transaction.current(Import::path)) == read) {
        return merge<Import>(transaction, Import::current(league), *ids.table, parsed, added);
    }
    League again;
    Report report;
    readLeague(again, report, [&] {
        const auto& current = Import::current(again);
        ids.table.emplace(idsOf(current.begin(), static_cast<std::size_t>(current.count)));
    });
    Loaded<typename Import::Record>& current = Import::current(again);
    if (!currentUsable<Import>(current, report)) {
        return saidAlready();
    }
    return merge<Import>(transaction, current, *ids.table, parsed, added);
}

template <class Import>
int importFile(Input& input, const ImportOptions& options, Progress& progress) {
    Messages messages(input.name, progress);
    Parsed<Import> parsed;
    FoundIds ids;
    auto work = [&] {
        parseInput<Import>(input, options, messages, progress, parsed);
        ids.file.emplace(idsOf(parsed.records.data(), parsed.records.size()));
    };
    std::thread parser;
    try {
        parser = std::thread(work);
    } catch (const std::system_error&) {
        work();
    }
    Stamp read = stampOf(Import::path);
    League league;
    Report report;
    readLeague(league, report, [&] {
        const auto& current = Import::current(league);
        ids.table.emplace(idsOf(current.begin(), static_cast<std::size_t>(current.count)));
        ids.teams.emplace(
            idsOf(league.teams.begin(), static_cast<std::size_t>(league.teams.count)));
    });
    if (parser.joinable()) {
        parser.join();
    }
    reportRepeatedIds(parsed, *ids.file, messages);
    reportReferences(league, parsed, *ids.teams, messages);
    messages.flush();
    if (messages.errors() > 0) {
        int n = messages.errors();
        refuse(std::to_string(n) + (n == 1 ? " error in " : " errors in ") + input.name);
        return 1;
    }
    if (!currentUsable<Import>(Import::current(league), report)) {
        return 1;
    }
    if (parsed.records.empty()) {
        std::printf("%s: no %s in %s; nothing was imported\n", Import::path, Import::plural,
                    input.source.c_str());
        return 0;
    }
    long long added = 0;
    std::optional<season::CarryOutcome> outcome = commit(
        [&](season::Transaction& transaction) {
            return importInto<Import>(transaction, league, read, ids, parsed, added);
        },
        "nothing was imported");
    if (!outcome) {
        return 1;
    }
    auto n = static_cast<long long>(parsed.records.size());
    std::printf("%s: %lld %s imported from %s (%lld replaced, %lld added)\n", Import::path, n,
                n == 1 ? Import::singular : Import::plural, input.source.c_str(), n - added, added);
    return outcome->unfinished ? 1 : 0;
}

// A signal ends the import as it would end any program, so that nothing is changed; the
// progress line, when up, is ended first so that the shell's prompt comes on a line of its own.
void endBySignal(int signal) {
    if (Progress::isShowing()) {
        ssize_t ignored = write(STDERR_FILENO, "\n", 1);
        static_cast<void>(ignored);
    }
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

std::optional<ImportTable> importTableNamed(std::string_view name) {
    if (name == "teams") {
        return ImportTable::teams;
    }
    if (name == "footballers") {
        return ImportTable::footballers;
    }
    return std::nullopt;
}

std::string importOptionsProblem(const ImportOptions& options) {
    ColumnNames names;
    std::string problem = options.table == ImportTable::teams
                              ? parseColumnNames<TeamImport>(options.columns, names)
                              : parseColumnNames<FootballerImport>(options.columns, names);
    if (!problem.empty() || options.dash.empty()) {
        return problem;
    }
    if (options.table == ImportTable::teams) {
        return "'--dash' is an option of import footballers: a team's name may hold '-'";
    }
    std::string_view dash = options.dash;
    if (table::characterLength(dash) != dash.size() || dash == "-" ||
        firstByteFault(dash).kind != ByteFault::none) {
        return "'--dash' takes one character that a name may hold, not " + quoted(dash);
    }
    return "";
}

namespace {

// The import from the file given, in the league folder, with the signals caught.
int importIn(const ImportOptions& options) {
    Input input;
    if (std::string why = openInput(options.file, input); !why.empty()) {
        std::fprintf(stderr, "%s: error: %s\n", input.name.c_str(), why.c_str());
        return 1;
    }
    Progress progress(input.name, input.fd);
    season::Locks locks;
    // Sessions go on beside it: each carry reads the current tables under the carry lock.
    const char* table =
        options.table == ImportTable::teams ? TeamImport::path : FootballerImport::path;
    if (!finishEarlierCarry() || !lockTable(locks, table, "nothing was imported")) {
        return 1;
    }
    return options.table == ImportTable::teams
               ? importFile<TeamImport>(input, options, progress)
               : importFile<FootballerImport>(input, options, progress);
}

}  // namespace

int importTable(const ImportOptions& options) {
    console::CaughtSignals<std::size(endingSignals)> signals;
    signals.catchAll(endingSignals, endBySignal);
    int status = importIn(options);
    signals.releaseAll();
    return status;
}

}  // namespace admin
