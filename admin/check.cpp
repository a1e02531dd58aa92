// league-admin check: the tables' lines as the loaders read them (admin/lineCheck.hpp), then
// what the records say of one another, then the work that the tables do not hold yet.
#include "admin/check.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "admin/checkScored.hpp"
#include "admin/ids.hpp"
#include "admin/limits.hpp"
#include "admin/report.hpp"
#include "admin/roles.hpp"
#include "admin/strays.hpp"
#include "admin/tables.hpp"
#include "admin/text.hpp"
#include "season/season.hpp"
#include "store/futbolistasFormat.hpp"
#include "store/jugadoresPlantillasFormat.hpp"
#include "store/leagueFiles.hpp"
#include "store/plantillasFormat.hpp"
#include "store/tableFile.hpp"

namespace admin {
namespace {

// Turns the loaded tables into findings, each placed by the zero-based index of its record and
// printed as a one-based line. What the records say of one another is gathered while the tables
// load, and reported only once the loading has told which records are whole. A record that is not
// whole gets no finding of its own here, yet its id still counts when others name it. The full
// check first settles any interrupted carry, compares outputs with their data on a second thread,
// and joins that thread before using its result. The single-table check runs only the loading and
// the cross-references, with one file swapped in.
std::string line(int index) {
    return std::to_string(index + 1);
}

void warn(Report& report, const char* path, int index, std::string message) {
    report.add(path, index + 1, Severity::warning, Kind::reference, std::move(message));
}

// Every whole record whose id an earlier record holds too, with what that means to the program.
template <class Record>
void reportRepeats(const char* path, const Loaded<Record>& table, const Ids& ids,
                   const char* effect, Report& report) {
    for (Ids::Repeat repeat : ids.repeats()) {
        if (table.whole(repeat.position)) {
            warn(report, path, repeat.position,
                 "id " + std::to_string(table.begin()[repeat.position].id) + " is also on line " +
                     line(repeat.first) + "; " + effect);
        }
    }
}

// Takes in all the loaded records, whole or not, so that a record from a line that lacks fields
// still answers for its id and those that name it are not reported as naming nothing.
template <class Record>
Ids idsOf(const Loaded<Record>& table) {
    return {table.begin(), table.count, [](const Record& r) { return r.id; }};
}

void checkUsers(const Loaded<User>& users, Report& report) {
    const char* path = leagueFiles::users;
    // The keys are views into the loaded records, not copies, so the table must stay in place
    // while this map is used.
    std::unordered_map<std::string_view, int> firstWith;
    for (int i = 0; i < users.count; ++i) {
        if (!users.whole(i)) {
            continue;
        }
        const User& user = users.begin()[i];
        std::string_view role = textOf(user.role);
        if (!isRole(role)) {
            warn(report, path, i,
                 "role " + quoted(role) +
                     " is none of participante, cronista and administrador; the user signs "
                     "in to no console");
        }
        // try_emplace leaves an existing entry alone, so the map keeps the first whole user with
        // each name, and a third holder is compared with that first one, not with the second.
        auto [first, isNew] = firstWith.try_emplace(textOf(user.username), i);
        if (isNew) {
            continue;
        }
        const User& earlier = users.begin()[first->second];
        std::string both =
            "username " + quoted(textOf(user.username)) + " is also on line " + line(first->second);
        // The same name and password leave nothing to tell the two users apart, so the later one
        // is lost and this is an error. With different passwords both can still be reached, hence
        // only a warning.
        if (textOf(earlier.password) == textOf(user.password)) {
            report.add(path, i + 1, Severity::error, Kind::reference,
                       both + ", with the same password; the program signs in the user of line " +
                           line(first->second) + ", so this one can never sign in");
        } else {
            warn(report, path, i, both + "; the password typed decides which of the two signs in");
        }
    }
    reportRepeats(path, users, idsOf(users), "both users own the same rosters", report);
}

void checkConfig(const Loaded<Config, configTable::Array>& config, Report& report) {
    const char* path = leagueFiles::configs;
    // A table that was not read has no line count to judge; going on would report its entries as
    // missing.
    if (!config.read) {
        return;
    }
    if (config.lines < configCount) {
        report.add(path, 0, Severity::error, Kind::reference,
                   "the configuration has " + std::to_string(config.lines) +
                       " entries; the program reads " + std::to_string(configCount) +
                       ", and takes each missing one as 0");
    }
    // Index configCount is the first entry past those the program reads. The loop does nothing
    // when the table is short or exact, and otherwise warns once for each extra line.
    for (int i = configCount; i < config.lines; ++i) {
        warn(report, path, i,
             "the program reads only the first " + std::to_string(configCount) +
                 " entries; this one has no effect");
    }
}

// For each user id, a participant that holds it, or else the first user that does.
std::unordered_map<int, int> ownersById(const Loaded<User>& users) {
    std::unordered_map<int, int> owners;
    auto isParticipant = [&](int i) { return textOf(users.begin()[i].role) == participante; };
    for (int i = 0; i < users.count; ++i) {
        // The first holder of an id goes in, and gives way only to a participant, who then stays.
        // If a cronista at index 0 and participants at 2 and 4 share id 7, the map ends with 7 at
        // index 2. Records that are not whole are taken too, since a roster may still name them.
        auto [owner, isNew] = owners.try_emplace(users.begin()[i].id, i);
        if (!isNew && !isParticipant(owner->second) && isParticipant(i)) {
            owner->second = i;
        }
    }
    return owners;
}

// Rosters are judged against the user that ownersById picks for their userId, so an id shared by a
// participant and someone else counts as the participant's and raises nothing.
void checkRosters(const League& league, Report& report) {
    const char* path = leagueFiles::rosters;
    std::unordered_map<int, int> owners = ownersById(league.users);
    for (int i = 0; i < league.rosters.count; ++i) {
        if (!league.rosters.whole(i)) {
            continue;
        }
        int owner = league.rosters.begin()[i].userId;
        auto found = owners.find(owner);
        std::string named = "userId " + std::to_string(owner);
        if (found == owners.end()) {
            warn(report, path, i, named + " names no user; nobody owns this roster");
            continue;
        }
        const User& user = league.users.begin()[found->second];
        // The map prefers participants, so a user of another role here means that no holder of
        // this id is a participant.
        if (textOf(user.role) != participante) {
            warn(report, path, i,
                 named + " names " + quoted(textOf(user.username)) + " (" + leagueFiles::users +
                     " line " + line(found->second) +
                     "), who is no participant; nobody can use this roster");
        }
    }
}

// What the records of the large tables say of one another, found from the records alone: the
// ids of each table, and the records that name what is not there. It is found beside the walk
// of the lines, which tells afterwards which records come from lines that lack fields.
struct References {
    Ids rosterIds;
    Ids footballerIds;
    Ids teamIds;
    // These three lists hold indexes into the tables of the league they were found in, in
    // ascending order, and mean nothing with another league. They may include records that are not
    // whole; reportEach leaves those out.
    std::vector<int> linksWithoutFootballer;
    std::vector<int> linksWithoutRoster;
    std::vector<int> footballersWithoutTeam;
};

// Runs as the callback of readLeague, so it must read the records only and never ask whole(),
// whose answer is ready only after the walk of the lines. It adds nothing to the report for the
// same reason.
References findReferences(const League& league) {
    // The values fill References by position. The three Ids have one type, so exchanging two of
    // them would still compile and would test links against the wrong table.
    References found = {
        idsOf(league.rosters), idsOf(league.footballers), idsOf(league.teams), {}, {}, {}};
    for (int i = 0; i < league.links.count; ++i) {
        const JugadoresPlantilla& link = league.links.begin()[i];
        // The two tests are independent: a link that names neither a footballer nor a roster
        // enters both lists and gets two warnings.
        if (!found.footballerIds.has(link.playerId)) {
            found.linksWithoutFootballer.push_back(i);
        }
        if (!found.rosterIds.has(link.plantillaId)) {
            found.linksWithoutRoster.push_back(i);
        }
    }
    // Needs the team ids, which were gathered above together with the other two sets.
    for (int i = 0; i < league.footballers.count; ++i) {
        if (!found.teamIds.has(league.footballers.begin()[i].teamId)) {
            found.footballersWithoutTeam.push_back(i);
        }
    }
    return found;
}

// Reports each whole record of `positions` with what `say` makes of it.
template <class Record, class Say>
void reportEach(const char* path, const Loaded<Record>& table, const std::vector<int>& positions,
                Say say, Report& report) {
    for (int i : positions) {
        // This is where candidates from incomplete lines drop out, before any message is made for
        // them.
        if (table.whole(i)) {
            warn(report, path, i, say(table.begin()[i]));
        }
    }
}

// Call it only after readLeague has returned, with the References found in this same league: the
// passes below ask whole() and index the tables with the stored positions.
void reportReferences(const League& league, const References& found, Report& report) {
    checkUsers(league.users, report);
    checkConfig(league.config, report);
    checkRosters(league, report);
    reportRepeats(leagueFiles::rosters, league.rosters, found.rosterIds,
                  "where the program looks a roster up by its id, it takes the last of them",
                  report);
    // Links that name nothing are looked at from both ends, the footballer here and the roster
    // next, so that each finding says which of the two ids is at fault.
    reportEach(
        leagueFiles::links, league.links, found.linksWithoutFootballer,
        [](const JugadoresPlantilla& link) {
            return "playerId " + std::to_string(link.playerId) +
                   " names no footballer; no roster shows this line";
        },
        report);
    reportEach(
        leagueFiles::links, league.links, found.linksWithoutRoster,
        [](const JugadoresPlantilla& link) {
            return "plantillaId " + std::to_string(link.plantillaId) + " names no roster";
        },
        report);
    reportEach(
        leagueFiles::footballers, league.footballers, found.footballersWithoutTeam,
        [](const Futbolista& footballer) { return teamOfNoTeam(footballer.teamId); }, report);
    reportRepeats(leagueFiles::footballers, league.footballers, found.footballerIds,
                  "where the program looks a footballer up by its id, it takes the last of them",
                  report);
    reportRepeats(leagueFiles::teams, league.teams, found.teamIds,
                  "the cronista's listing shows the same footballers under both teams", report);
}

bool isNewer(const struct stat& a, const struct stat& b) {
    // Nanoseconds decide only when the seconds are equal, and equal times are not newer. 100 s and
    // 9 ns is newer than 100 s and 5 ns, but 101 s and 0 ns is newer than both.
    return a.st_mtim.tv_sec != b.st_mtim.tv_sec ? a.st_mtim.tv_sec > b.st_mtim.tv_sec
                                                : a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

// An output that a visit wrote after the data it came from, and a different table: work that
// the next visit, reading data/, will not see. Found from the two files alone, so that it is
// found beside the loads; an output or a data file that cannot be read whole is none.
template <class Table>
bool holdsUnseenWork(const char* output, const char* data) {
    struct stat written = {};
    struct stat read = {};
    // The tests run from left to right, so the times are compared only once both stat calls have
    // filled them. An output that is missing, is no regular file or is not newer ends here, before
    // either table is opened.
    if (stat(output, &written) != 0 || !S_ISREG(written.st_mode) || stat(data, &read) != 0 ||
        !isNewer(written, read)) {
        return false;
    }
    table::TableFile work(table::openTableFile(output));
    table::TableFile base(table::openTableFile(data));
    bool same = true;
    // The order matters: both files must be open before get() is handed on, and `same` is read
    // only after a comparison that returned 0. Any other return counts as no unseen work, whatever
    // `same` holds.
    return work && base && table::compareTables<Table>(base.get(), work.get(), same) == 0 && !same;
}

// Which outputs hold a visit's work that data/ does not.
struct UnseenWork {
    // All three start as false, which reads as nothing to report, until findUnseenWork replaces
    // them.
    bool rosters = false;
    bool links = false;
    bool footballers = false;
};

UnseenWork findUnseenWork() {
    // Filled by position in the order rosters, links, footballers. Each comparison is made with
    // the format of its own table, so format, output and data path have to change together.
    return {holdsUnseenWork<tableFormat::Plantillas>(leagueFiles::rostersOut, leagueFiles::rosters),
            holdsUnseenWork<tableFormat::JugadoresPlantillas>(leagueFiles::linksOut,
                                                              leagueFiles::links),
            holdsUnseenWork<tableFormat::Futbolistas>(leagueFiles::footballersOut,
                                                      leagueFiles::footballers)};
}

template <class Record>
void checkOutput(const char* output, const char* data, bool unseen, const Loaded<Record>& table,
                 Report& report) {
    // The comparison was made apart from the load, so its result is used only when the load also
    // read the data table.
    if (!table.read || !unseen) {
        return;
    }
    report.add(output, 0, Severity::warning, Kind::pending,
               std::string("newer than ") + data +
                   " and different from it: the work of a visit, which the next visit (reading " +
                   data + ") will not see");
}

// league writes a visit's work into the outputs' folder, and does not make it.
void checkOutputFolder(Report& report) {
    std::string_view output = leagueFiles::rostersOut;
    // Keeps what stands before the first slash, so a path such as a/b.txt gives a. It relies on
    // the roster output lying directly in the outputs' folder.
    std::string folder(output.substr(0, output.find('/')));
    struct stat status = {};
    // stat follows symbolic links, so a link to a folder is accepted, while a plain file with the
    // folder's name is reported like a missing folder.
    if (stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        return;
    }
    report.add(folder.c_str(), 0, Severity::error, Kind::pending,
               "no folder; league does not make it, and cannot save what a visit changes");
}

// A carry of league --persist that a crash cut short is finished or rolled back at every start
// of league and of league-admin: what is left of one here could not be.
void checkCarry(Report& report) {
    // This call does work as well as report on it: it may finish or roll back a carry, and so
    // change tables. It has to come before anything reads them.
    season::Result<season::Recovery> recovery = season::recover();
    if (!recovery) {
        const season::Failure& failure = recovery.failure();
        // When the failure names its path, its own text is enough; otherwise the message first
        // says that a carry is what could not be finished.
        report.add(failure.path.c_str(), 0, Severity::error, Kind::pending,
                   failure.namesPath
                       ? failure.why()
                       : "an unfinished carry of league --persist, which cannot be finished: " +
                             failure.why());
        // Returning here keeps the same unfinished carry from being reported again by the
        // pendingCarry test below.
        return;
    }
    // The recovery succeeded, yet it found tables changed by other means since the carry it names;
    // that is only a warning.
    for (const season::OutsideChange& change : recovery->outside) {
        report.add(change.table.c_str(), 0, Severity::warning, Kind::pending,
                   change.how + " outside the league since carry " + std::to_string(change.since));
    }
    // Asked after a successful recovery, so whatever is still pending was not settled by it and
    // counts as an error.
    if (std::optional<std::string> left = season::pendingCarry()) {
        report.add(left->c_str(), 0, Severity::error, Kind::pending,
                   "an unfinished carry of league --persist");
    }
}

// Reads `unseen` without any lock, so the thread that fills it must have been joined before this
// is called.
void checkPendingWork(const League& league, const UnseenWork& unseen, Report& report) {
    checkOutputFolder(report);
    checkOutput(leagueFiles::rostersOut, leagueFiles::rosters, unseen.rosters, league.rosters,
                report);
    checkOutput(leagueFiles::linksOut, leagueFiles::links, unseen.links, league.links, report);
    checkOutput(leagueFiles::footballersOut, leagueFiles::footballers, unseen.footballers,
                league.footballers, report);
}

const char* plural(int n) {
    // Only 1 takes no s, so the count reads as 0 errors and 1 warning.
    return n == 1 ? "" : "s";
}

}  // namespace

Report checkTableAt(const char* table, const char* path) {
    Report report;
    League league;
    // Stays empty until the callback fills it during the load; the dereference below relies on
    // readLeague having run that callback before it returns.
    std::optional<References> references;
    // The pair makes the loader read `path` wherever it would have read `table`; the other tables
    // come from their usual places.
    readLeague(league, report, [&] { references.emplace(findReferences(league)); }, {table, path});
    reportReferences(league, *references, report);
    // The passes above look at all six tables, because a change in one can break what another
    // says. Findings about the others are dropped here.
    return report.about(table, table);
}

int check(const CheckOptions& options) {
    Report report(options.shownFolder);
    // Comes before the comparing thread and the loads, so that both see the tables as the recovery
    // leaves them.
    checkCarry(report);
    // The outputs are compared with their data beside the loads, from the files alone.
    UnseenWork unseen;
    std::jthread comparing = beside([&] { unseen = findUnseenWork(); });
    League league;
    std::optional<References> references;
    readLeague(league, report, [&] { references.emplace(findReferences(league)); });
    // The thread may come back not joinable, and join would throw on such a one. After this point
    // `unseen` is complete and may be read.
    if (comparing.joinable()) {
        comparing.join();
    }
    reportReferences(league, *references, report);
    checkScored(league, report);
    reportStrays(report);
    checkPendingWork(league, unseen, report);
    // errno is read straight after the failed print, before another call can change it. A report
    // that could not be written gives status 1 even if it held no findings.
    if (!report.print(stdout)) {
        std::fprintf(stderr, "league-admin: cannot write the report: %s\n", std::strerror(errno));
        return 1;
    }
    // Counted only after every pass has added its findings, since the exit status rests on these
    // numbers.
    int errors = report.count(Severity::error);
    int warnings = report.count(Severity::warning);
    if (errors + warnings > 0) {
        // Goes to standard error, so that standard output holds the report alone.
        std::fprintf(stderr, "league-admin: %d error%s and %d warning%s\n", errors, plural(errors),
                     warnings, plural(warnings));
    }
    // The comparison covers the whole condition: no errors and 2 warnings give 1 with strict and 0
    // without it.
    return errors > 0 || (options.strict && warnings > 0) ? 1 : 0;
}

}  // namespace admin
