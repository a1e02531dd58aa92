// The tables that league-admin imports from CSV, by their columns: what each column is called in
// a header row, whether a file must have it, and what the table holds of it.
#pragma once

#include <climits>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "admin/importFields.hpp"
#include "admin/tables.hpp"
#include "store/equiposLoad.hpp"
#include "store/futbolistasLoad.hpp"
#include "store/leagueFiles.hpp"
#include "store/table/fields.hpp"

namespace admin {

template <class Record>
struct ImportColumn {
    const char* key;    // its name in a header row, and in --columns
    const char* alias;  // another name it goes by (export's header names it so), or null
    bool required;
    bool isNumber;
    NumberRule number;
    TextRule text;
    void (*setNumber)(Record&, int);
    void (*setText)(Record&, std::string_view);
};

// Puts a text that fits its field into the field, NUL-filled.
template <std::size_t N>
void putText(char (&field)[N], std::string_view text) {
    std::memset(field, 0, N);
    table::copyText(field, N, text);
}

struct FootballerImport {
    using Record = Futbolista;
    static constexpr const char* path = leagueFiles::footballers;
    static constexpr const char* singular = "footballer";
    static constexpr const char* plural = "footballers";
    static constexpr ImportColumn<Futbolista> columns[] = {
        {"id", nullptr, true, true, {"id", 0}, {}, [](Futbolista& f, int v) { f.id = v; }, nullptr},
        {"team",
         "teamId",
         true,
         true,
         {"teamId", 0},
         {},
         [](Futbolista& f, int v) { f.teamId = v; },
         nullptr},
        {"name",
         nullptr,
         true,
         false,
         {},
         {"name", sizeof(Futbolista::name) - 1, false},
         nullptr,
         [](Futbolista& f, std::string_view t) { putText(f.name, t); }},
        {"price",
         nullptr,
         true,
         true,
         {"price", 0},
         {},
         [](Futbolista& f, int v) { f.price = v; },
         nullptr},
        {"value",
         nullptr,
         false,
         true,
         {"value", INT_MIN},
         {},
         [](Futbolista& f, int v) { f.value = v; },
         nullptr},
    };
    static Loaded<Futbolista>& current(League& league) { return league.footballers; }
    static int load(const char* file, Futbolista** records) {
        return loadFutbolistas(file, records);
    }
    static const char* shownColumns() { return "id, team, name, price and value"; }
};

struct TeamImport {
    using Record = Equipo;
    static constexpr const char* path = leagueFiles::teams;
    static constexpr const char* singular = "team";
    static constexpr const char* plural = "teams";
    static constexpr ImportColumn<Equipo> columns[] = {
        {"id", nullptr, true, true, {"id", 0}, {}, [](Equipo& e, int v) { e.id = v; }, nullptr},
        {"name",
         nullptr,
         true,
         false,
         {},
         {"name", sizeof(Equipo::name) - 1, true},
         nullptr,
         [](Equipo& e, std::string_view t) { putText(e.name, t); }},
    };
    static Loaded<Equipo>& current(League& league) { return league.teams; }
    static int load(const char* file, Equipo** records) { return loadEquipos(file, records); }
    static const char* shownColumns() { return "id and name"; }
};

// Header names that --columns gives the columns: KEY=NAME pairs, by column key.
using ColumnNames = std::vector<std::pair<std::string, std::string>>;

// Parses --columns' text for the table of `Columns` into `names`; returns why it cannot be
// used, or empty.
template <class Kind>
std::string parseColumnNames(std::string_view text, ColumnNames& names) {
    names.clear();
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        std::size_t equals = item.find('=');
        if (equals == std::string_view::npos || equals == 0 || equals + 1 == item.size()) {
            return "'--columns' takes COLUMN=NAME pairs, not '" + std::string(item) + "'";
        }
        std::string_view key = item.substr(0, equals);
        const char* column = nullptr;
        for (const auto& c : Kind::columns) {
            if (key == c.key || (c.alias != nullptr && key == c.alias)) {
                column = c.key;
            }
        }
        if (column == nullptr) {
            return std::string("'").append(key) + "' is no column of the " + Kind::plural + " (" +
                   Kind::shownColumns() + ")";
        }
        for (const auto& [given, name] : names) {
            if (given == column) {
                return "'--columns' names the column '" + std::string(key) + "' twice";
            }
        }
        names.emplace_back(column, item.substr(equals + 1));
    }
    return "";
}

inline bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The header names that stand for column `c`: the one --columns gives, else its own names.
template <class Column>
std::vector<std::string> headerNames(const Column& c, const ColumnNames& names) {
    for (const auto& [key, name] : names) {
        if (key == c.key) {
            return {name};
        }
    }
    if (c.alias != nullptr) {
        return {c.key, c.alias};
    }
    return {c.key};
}

}  // namespace admin
