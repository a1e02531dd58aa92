// The season's names and their reading.
#include "season/names.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "store/leagueFiles.hpp"

namespace season::names {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isTemporaryLetter(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The six, and a scored league's tables, which are written as the six are.
bool isLeagueTable(std::string_view name) {
    return std::ranges::any_of(leagueFiles::leagueTables,
                               [name](const char* table) { return tableName(table) == name; });
}

}  // namespace

std::string pending(std::string_view name) {
    return std::string(name) + ".new";
}

std::string generation(int id) {
    // At least six digits, zero-padded: 12 gives "000012" and 1234567 keeps its seven. The longest
    // int takes eleven characters with its sign, so sixteen bytes hold it and the terminator.
    char name[16];
    std::snprintf(name, sizeof name, "%06d", id);
    return name;
}

std::string generationPath(int id) {
    return std::string(season) + "/" + generation(id);
}

std::optional<int> idOfName(std::string_view name) {
    // Nine digits at most keep the value within int (999999999), so the result of from_chars needs
    // no check below.
    if (name.size() < 6 || name.size() > 9 || !std::ranges::all_of(name, isDigit)) {
        return std::nullopt;
    }
    int id = 0;
    std::from_chars(name.data(), name.data() + name.size(), id);
    // Writing the id again refuses surplus zeros: "0000012" reads as 12, whose name is "000012".
    // Each id thus has one name only.
    if (generation(id) != name) {
        return std::nullopt;
    }
    return id;
}

std::string linkText(int id) {
    return std::string(season) + "/" + generation(id) + "/" + data;
}

std::optional<int> idOfLink(std::string_view text) {
    std::string_view prefix = ".season/";
    std::string_view suffix = "/data";
    // The length is compared too because the two ends may share a slash: ".season/data" passes
    // both tests with 12 characters, but cutting 8 and then 5 would run past its start.
    if (!text.starts_with(prefix) || !text.ends_with(suffix) ||
        text.size() < prefix.size() + suffix.size()) {
        return std::nullopt;
    }
    text.remove_prefix(prefix.size());
    text.remove_suffix(suffix.size());
    return idOfName(text);
}

std::string dataPath(std::string_view name) {
    return std::string(dataLink) + "/" + std::string(name);
}

std::string seasonPath(std::string_view name) {
    return std::string(season) + "/" + std::string(name);
}

std::string tableName(std::string_view table) {
    if (table.starts_with("data/")) {
        table.remove_prefix(5);
    }
    // Tested after the prefix is cut, so "data/" and "data/.." are refused as well.
    if (table.empty() || table == "." || table == ".." ||
        table.find('/') != std::string_view::npos) {
        return "";
    }
    return std::string(table);
}

bool isTemporary(std::string_view name) {
    // ".", the target's name, ".", six letters of mkstemp's.
    constexpr std::size_t letters = 6;
    if (name.size() < letters + 3 || name.front() != '.' ||
        name[name.size() - letters - 1] != '.' ||
        !std::all_of(name.end() - letters, name.end(), isTemporaryLetter)) {
        return false;
    }
    // Eight characters surround the target: two dots and six letters. ".Plantillas.txt.a1B2c3" has
    // 22, which leaves the 14 of "Plantillas.txt". The recursion ends because each round shortens
    // the name by eight.
    std::string_view target = name.substr(1, name.size() - letters - 2);
    return isLeagueTable(target) || isTemporary(target);
}

}  // namespace season::names
