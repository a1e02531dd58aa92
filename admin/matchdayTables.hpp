// The tables that the matchday commands and the standings read, each through its own loader:
// from data/, or from the paths of a transaction's current tables, named as data/ names them. A
// scored table's lines that the loader reads otherwise than they are written are named on
// standard error, and the command goes on with what was loaded.
#pragma once

#include <cerrno>
#include <cstdio>
#include <span>
#include <string>

#include "matchday/scored.hpp"
#include "matchday/tableLines.hpp"
#include "season/result.hpp"
#include "store/table/records.hpp"

namespace admin {

// A loaded table: its records, and how many the loader counted.
template <class Record>
struct Read {
    table::Array<Record> records;
    int count = 0;

    std::span<Record> all() { return {records.get(), static_cast<std::size_t>(count)}; }
    std::span<const Record> all() const { return {records.get(), static_cast<std::size_t>(count)}; }
};

// How a table that is not there reads: as a failure, or as an empty table (the results and the
// line-ups of a league that was made scored by hand with its points table alone).
enum class Missing { fails, isEmpty };

// Loads the table `table` (its data path) from `at` with `load`, whose count is `count`. A
// failure names `table`, with errno's reason.
template <class Record>
season::Result<season::Done> readTable(int (*load)(const char*, Record**), const int& count,
                                       const std::string& at, const char* table, Read<Record>& into,
                                       Missing missing = Missing::fails) {
    if (load(at.c_str(), into.records.address()) != 0) {
        if (errno == ENOENT && missing == Missing::isEmpty) {
            into.count = 0;
            return season::Done{};
        }
        return season::failureAt(table);
    }
    into.count = count;
    return season::Done{};
}

// Names the lines of the scored table at `at` (named `table`) that its loader reads otherwise
// than they are written, on standard error.
inline void nameFaultyLines(const std::string& at, const char* table) {
    matchday::FaultyLines faulty = matchday::faultyLines(at.c_str());
    if (faulty.count > 0) {
        std::fprintf(stderr, "league-admin: %s\n",
                     matchday::faultyLinesText(table, faulty).c_str());
    }
}

// Whether the league is scored; when it is not, says so on standard error.
inline bool scoredOrSaid() {
    if (matchday::isScoredLeague()) {
        return true;
    }
    std::fputs(
        "league-admin: this league is not scored; 'league-admin matchday start' makes it a "
        "scored league\n",
        stderr);
    return false;
}

}  // namespace admin
