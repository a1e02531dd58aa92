// The cronista's scoring of a scored league: the dialogue of "Evaluate Teams" and its journal.
#include "cronista/scoring.hpp"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "console/input.hpp"
#include "console/reports.hpp"
#include "matchday/close.hpp"
#include "matchday/rules.hpp"
#include "matchday/scored.hpp"
#include "matchday/tableLines.hpp"
#include "store/jornadasLoad.hpp"
#include "store/leagueFiles.hpp"
#include "store/table/bytes.hpp"
#include "store/table/numbers.hpp"

namespace cronista {
namespace {

std::vector<Scored> typed;

void nameFaultyLines(const char* path) {
    matchday::FaultyLines faulty = matchday::faultyLines(path);
    if (faulty.count > 0) {
        console::reportAfterClear(matchday::faultyLinesText(path, faulty));
    }
}

// A typed line without its line feed and the white space around it.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && table::isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && table::isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The whole number that a typed line is, if it is one: an optional sign and digits.
std::optional<long long> wholeNumber(std::string_view text) {
    // One sign at most: from_chars would take the '-' of "+-5" for a second one.
    if (text.starts_with('+') && !text.substr(1).starts_with('-')) {
        text.remove_prefix(1);
    }
    long long number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

// A line of what a person types: the bytes kept of it are more than any answer here needs.
constexpr std::size_t answerBytes = 64;

// One answer, or nothing when the input ended.
std::optional<std::string> readAnswer() try {
    std::string line;
    if (!console::readLine(stdin, line, answerBytes)) {
        return std::nullopt;
    }
    return std::string(trimmed(line));
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

// The team that `id` names, the last that bears it as every lookup by id takes; null for none.
const Equipo* teamOf(int id, const Equipo* equipos) {
    const Equipo* found = nullptr;
    for (int i = 0; i < equipocount; ++i) {
        if (equipos[i].id == id) {
            found = &equipos[i];
        }
    }
    return found;
}

void showFootballer(const Futbolista& footballer, std::optional<int> points) {
    if (points) {
        std::printf("Name:%s Points:%d\n", footballer.name, *points);
    } else {
        std::printf("Name:%s Points:-\n", footballer.name);
    }
}

// Reads the footballer's new points until a line is a good answer; false when the input ended.
bool scoreFootballer(Scoring& scoring, const Futbolista& footballer) {
    matchday::PointsBook& book = *scoring.book;
    for (;;) {
        showFootballer(footballer, book.pointsOf(scoring.matchday, footballer.id));
        std::optional<std::string> answer = readAnswer();
        if (!answer) {
            return false;
        }
        if (answer->empty()) {
            return true;
        }
        std::optional<long long> points = wholeNumber(*answer);
        if (points && matchday::isInRange(*points)) {
            int kept = static_cast<int>(*points);
            book.put(scoring.matchday, footballer.id, kept);
            typed.push_back({footballer.id, scoring.matchday, kept});
            return true;
        }
        std::printf("Points are a whole number from %d to %d\n", matchday::lowestPoints,
                    matchday::highestPoints);
    }
}

}  // namespace

bool openScoring(Scoring& scoring) {
    if (!matchday::isScoredLeague()) {
        return false;
    }
    console::loadOrEmpty(loadPuntos, leagueFiles::points, scoring.points.address(), puntocount);
    if (!console::wasUnreadable(leagueFiles::points)) {
        nameFaultyLines(leagueFiles::points);
    }
    table::Array<Jornada> results;
    if (loadJornadas(leagueFiles::results, results.address()) != 0) {
        // A league made scored by hand with its points table alone has closed no matchday.
        if (errno == ENOENT) {
            return true;
        }
        console::reportUnreadable(leagueFiles::results);
        scoring.known = false;
        return true;
    }
    nameFaultyLines(leagueFiles::results);
    scoring.matchday = matchday::openMatchday(
        std::span<const Jornada>(results.get(), static_cast<std::size_t>(jornadacount)));
    return true;
}

bool evaluateTeam(Scoring& scoring, const Equipo* equipos, const Futbolista* futbolistas) try {
    if (!scoring.known) {
        std::printf("The open matchday is not known: %s cannot be read\n", leagueFiles::results);
        return true;
    }
    std::fputs("Input team ID\n", stdout);
    std::optional<std::string> answer = readAnswer();
    if (!answer) {
        return false;
    }
    std::optional<long long> id = wholeNumber(*answer);
    const Equipo* team =
        id && *id >= INT_MIN && *id <= INT_MAX ? teamOf(static_cast<int>(*id), equipos) : nullptr;
    if (team == nullptr) {
        std::fputs("Error, there is no team with this ID!\n", stdout);
        return true;
    }
    if (!scoring.book) {
        scoring.book.emplace(scoring.points);
    }
    std::printf("Points of %s in matchday %d, %d to %d (an empty line keeps them):\n", team->name,
                scoring.matchday, matchday::lowestPoints, matchday::highestPoints);
    for (int i = 0; i < futbolistacount; ++i) {
        if (futbolistas[i].teamId == team->id && !scoreFootballer(scoring, futbolistas[i])) {
            return false;
        }
    }
    return true;
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

void writePoints(Scoring& scoring) {
    if (writePuntos(leagueFiles::pointsOut, scoring.points.get()) == 0) {
        scoring.points.release();
    } else {
        console::reportUnwritable(leagueFiles::pointsOut);
    }
}

std::span<const Scored> journal() {
    return typed;
}

}  // namespace cronista
