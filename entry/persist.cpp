// What a session keeps, and the history commands, at the command line: the season's work
// (season/season.hpp) with its reports.
#include "entry/persist.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "admin/text.hpp"
#include "console/exitStatus.hpp"
#include "console/reports.hpp"
#include "console/screen.hpp"
#include "store/leagueFiles.hpp"
#include "store/table/atomicFile.hpp"

namespace entry {
namespace {

// Decides whether a session may start and whether its work is carried into data/, carries that
// work at the end, and runs the history and restore commands. KeptSession::begin settles the first
// two questions; KeptSession::end then hands the journal to season::carryJournal and reports what
// came of it. main calls recoverLeague before the sign-in or a history command, and its warnings
// wait in startWarnings until showStartWarnings prints them. Commands that succeed return
// console::exitStatus, so a failure reported earlier in the run still counts.
constexpr const char* participantOutputs[] = {leagueFiles::rostersOut, leagueFiles::linksOut};
constexpr const char* cronistaOutputs[] = {leagueFiles::footballersOut, leagueFiles::pointsOut};

// Filled by recoverLeague and emptied by showStartWarnings; the order of insertion is the order of
// printing.
std::vector<std::string> startWarnings;

// Reports held so far are shown first, so the warning comes after them. It goes straight to
// standard error, not through reportFailure.
void warn(const std::string& text) {
    console::showHeldReports();
    std::fprintf(stderr, "league: %s\n", text.c_str());
}

using admin::shown;

// Who carried, in one voice: a league user by username, the operator by the account named so.
std::string authorText(const season::Author& author) {
    return (author.kind == season::Author::Kind::operator_ ? "operator " : "") + shown(author.name);
}

// Local time with its offset from UTC. A four-digit year gives 10 + 1 + 8 + 1 + 5 = 25 characters,
// the width of the TIME column in printHistory. A time that cannot be converted or formatted is
// shown as its plain number.
std::string timeText(std::time_t time) {
    std::tm local{};
    char text[64];
    if (localtime_r(&time, &local) == nullptr ||
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local) == 0) {
        return std::to_string(static_cast<long long>(time));
    }
    return text;
}

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The first item is tested before the last, so a single item gets no " and ".
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    }
    return text;
}

// "carry 4", "carries 4 and 5", "carries 4 to 9".
std::string carriesText(const std::vector<int>& ids) {
    // The list must not be empty. From three ids on only the first and the last are named, so the
    // text reads as a range and relies on the ids being in order.
    if (ids.size() == 1) {
        return "carry " + std::to_string(ids.front());
    }
    if (ids.size() == 2) {
        return "carries " + std::to_string(ids[0]) + " and " + std::to_string(ids[1]);
    }
    return "carries " + std::to_string(ids.front()) + " to " + std::to_string(ids.back());
}

std::string namesText(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text.append(text.empty() ? "" : " ").append(shown(name));
    }
    return text;
}

// The tables replaced, then what is special about the carry: one that restores carry 4 and undoes
// 4, 5 and 6 adds "(as before carry 4, undoing carries 4 to 6)". Both additions can appear
// together.
std::string tablesText(const season::Record& carry) {
    std::string text = namesText(carry.replaced);
    if (carry.restores) {
        text += " (as before carry " + std::to_string(*carry.restores) + ", undoing " +
                carriesText(carry.undoes) + ")";
    }
    if (!carry.outside.empty()) {
        text += " (changed outside the league before it: " + namesText(carry.outside) + ")";
    }
    return text;
}

// A carry that stands, with what went wrong after its swap.
void reportCarried(const season::CarryOutcome& outcome) {
    for (const std::string& warning : outcome.warnings) {
        warn(warning);
    }
    // The carry stands even so, but an unfinished one is reported as a failure and not just as a
    // warning.
    if (outcome.unfinished) {
        console::reportFailure(outcome.unfinishedText());
    }
}

// Says why a lock of the league could not be had.
void reportUnlocked(const season::Failure& failure) {
    // Busy is tested first because it has a message of its own. A failure whose text already names
    // a path is printed as it is; the others need the prefix to say what was being attempted.
    if (failure.busy()) {
        console::reportFailure(season::busyMessage);
    } else if (failure.namesPath) {
        console::reportFailure(failure.text());
    } else {
        console::reportFailure("cannot lock this league: " + failure.text());
    }
}

// True when the lock was not had, with the reason already reported, so a caller only has to
// return. The locks stay in the caller's result, whose lifetime decides how long they are held.
bool lockedOut(const season::Result<season::Locks>& attempt) {
    if (!attempt) {
        reportUnlocked(attempt.failure());
    }
    return !attempt;
}

// Says in a line that the work was kept, once everything the replay has to tell is told.
void reportKept(const season::CarryOutcome& outcome, const season::Journal::Notes& notes) {
    for (const std::string& told : notes.told) {
        std::printf("%s\n", told.c_str());
    }
    // Work left out counts as a failure even though the rest of the carry stands.
    for (const std::string& leftOut : notes.leftOut) {
        console::reportFailure("not kept: " + leftOut);
    }
    // An outcome of another kind made no new carry, so there is no id to print.
    if (outcome.kind == season::CarryOutcome::Kind::carried) {
        std::printf("Your work is kept in data/ (carry %d).\n", outcome.id);
    }
    reportCarried(outcome);
}

}  // namespace

// False means that the session must not start, and the reason has been reported. True does not
// promise a carry: carries_ and notKept_ tell end() what to do.
bool KeptSession::begin(const season::SignIn& signIn, std::string_view username,
                        std::string_view role, const SessionOptions& options) {
    username_ = username;
    if (options.noPersist) {
        return true;
    }
    // An explicit --persist needs no look at the folder; without it, only a season league carries.
    if (!options.persist) {
        season::Result<bool> seasonLeague = season::isSeasonLeague();
        if (!seasonLeague) {
            reportUnlocked(seasonLeague.failure());
            return false;
        }
        if (!*seasonLeague) {
            return true;
        }
    }
    // Set before the start is attempted: if the folder cannot be written, the session still runs,
    // and end() must get past its first test to report notKept_.
    carries_ = true;
    season::Result<season::SessionStart> start = signIn.begin(username, role);
    if (!start) {
        // A league folder that this user may not write (an installed league, a read-only
        // mount): the session goes on as the program always has, and its end says why its work
        // was not kept. Asked to persist, it is refused at once instead.
        if (!options.persist && start.failure().cannotWrite()) {
            notKept_ = "cannot lock this league: " + start.failure().text();
            return true;
        }
        reportUnlocked(start.failure());
        return false;
    }
    if (start->runningAlready) {
        console::reportFailure(shown(username) + " already has a session, " +
                               start->runningAlready->begun());
        return false;
    }
    // Moved into the member so that it outlives this call and lasts through the console.
    session_ = std::move(start->session);
    return true;
}

// Silent when nothing was to be carried or the journal names no table. Otherwise the work is
// either carried or reported as not kept, with one line for each table when the cause is an
// unreadable table or a failed carry.
void KeptSession::end(season::Journal& journal) {
    std::vector<std::string> tables = journal.tables();
    if (!carries_ || tables.empty()) {
        return;
    }
    if (!notKept_.empty()) {
        console::reportFailure("your work was not kept: " + notKept_);
        return;
    }
    // The replay would rest on a table that the session did not read.
    std::string why;
    // The first unreadable table gives the reason for all of them, since the journal is carried as
    // a whole or not at all.
    for (const std::string& table : tables) {
        if (why.empty() && console::wasUnreadable(table.c_str())) {
            why = table + " could not be read when the session began";
        }
    }
    if (why.empty()) {
        season::Result<season::CarryOutcome> result =
            season::carryJournal(season::Author::user(username_), season::Mode::always, journal);
        if (result) {
            // The notes are asked for only after the carry, because the replay inside it is what
            // fills them.
            reportKept(*result, journal.notes());
            return;
        }
        // A failure at a table of the session is said as the table's own.
        const season::Failure& failure = result.failure();
        // The lines below already name the table, so a failure at one of them gives only its
        // cause; a failure elsewhere keeps its full text, path included.
        bool atTable = std::ranges::find(tables, failure.path) != tables.end();
        why = atTable ? failure.why() : failure.text();
    }
    for (const std::string& table : tables) {
        console::reportFailure(std::string("cannot save ").append(table).append(": ").append(why));
    }
}

// Only the outputs of the given role are cleared. For another role the span stays empty and the
// loop does nothing.
void clearAbandonedOutputs(std::string_view role) {
    std::span<const char* const> outputs;
    if (role == "participante") {
        outputs = participantOutputs;
    } else if (role == "cronista") {
        outputs = cronistaOutputs;
    }
    for (const char* output : outputs) {
        table::removeAbandoned(output);
    }
}

// A failure is reported but does not stop the program: main goes on, and the exit status carries
// the failure.
void recoverLeague() {
    season::Result<season::Recovery> recovery = season::recover();
    if (!recovery) {
        const season::Failure& failure = recovery.failure();
        console::reportFailure(failure.namesPath
                                   ? failure.text()
                                   : "cannot finish an earlier carry: " + failure.text());
        return;
    }
    for (const season::OutsideChange& change : recovery->outside) {
        startWarnings.push_back(change.text());
    }
    startWarnings.insert(startWarnings.end(), recovery->warnings.begin(), recovery->warnings.end());
}

void showStartWarnings() {
    for (const std::string& warning : startWarnings) {
        warn(warning);
    }
    // Cleared so that a second call prints nothing twice.
    startWarnings.clear();
}

int printHistory() {
    showStartWarnings();
    season::Result<std::vector<season::Record>> history = season::history();
    if (!history) {
        console::reportFailure("cannot read the history: " + history.failure().text());
        return 1;
    }
    if (history->empty()) {
        std::puts("No carry is kept in this league.");
        return console::exitStatus();
    }
    // The starting widths are the lengths of the headings "ID" and "USER". Longer values widen the
    // column: id 120 makes the first one 3 wide. The rows must use the same widths as the heading
    // line.
    int idWidth = 2;
    int userWidth = 4;
    for (const season::Record& carry : *history) {
        idWidth = std::max(idWidth, static_cast<int>(std::to_string(carry.id).size()));
        userWidth = std::max(userWidth, static_cast<int>(authorText(carry.author).size()));
    }
    std::printf("%*s  %-25s  %-*s  %s\n", idWidth, "ID", "TIME", userWidth, "USER", "TABLES");
    for (const season::Record& carry : *history) {
        std::printf("%*d  %-25s  %-*s  %s\n", idWidth, carry.id, timeText(carry.time).c_str(),
                    userWidth, authorText(carry.author).c_str(), tablesText(carry).c_str());
    }
    return console::exitStatus();
}

int restoreCarry(int id) {
    showStartWarnings();
    // Every table comes back, the users table too: no user command may change it meanwhile.
    season::Result<season::Locks> locks = season::lockEverything();
    if (lockedOut(locks)) {
        return 1;
    }
    season::Result<season::Locks> users =
        season::lockUsers(season::Share::exclusive, season::Wait::yes);
    if (lockedOut(users)) {
        return 1;
    }
    season::Result<season::CarryOutcome> result =
        season::restore(id, season::Author::operatorAccount());
    if (!result) {
        console::reportFailure("cannot restore carry " + std::to_string(id) + ": " +
                               result.failure().text());
        return 1;
    }
    // Nothing had to be put back, which counts as success and makes no new carry.
    if (result->kind != season::CarryOutcome::Kind::carried) {
        std::printf("data/ already holds the tables as they were before carry %d.\n", id);
        return console::exitStatus();
    }
    // Two ids are in play: the carry asked for and the new one that the restore itself makes.
    // Restoring 4 after 6 carries could read "before carry 4, undoing carries 4 to 6, as carry 7".
    std::printf("Put back %s as %s before carry %d, undoing %s, as carry %d.\n",
                listed(result->tables).c_str(), result->tables.size() == 1 ? "it was" : "they were",
                id, carriesText(result->undone).c_str(), result->id);
    reportCarried(*result);
    return console::exitStatus();
}

}  // namespace entry
