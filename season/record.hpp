// The carry record (.season/NNNNNN/carry) and the carry's intent (.season/intent): their
// contents and their text. A record says who carried, when, what it replaced and what every
// table of its generation looked like; an intent says which ids a carry under way makes.
//
// The text is one "KEY VALUE" line per field; words inside a value are separated by one space,
// and a byte that would break that (a control character, a space, '%') is written as %XX, so
// that any name or account reads back as it was. Unknown keys are passed over.
#pragma once

#include <charconv>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace season {

// A word of a season file: its bytes as they are, but for those that would break a line of words
// (a control character, a space, '%'), written as %XX; and the word read back, nothing when a
// %XX in it is no such code.
std::string escapedWord(std::string_view text);
std::optional<std::string> unescapedWord(std::string_view text);

// A value of such a file that is a decimal number whole, nothing around it.
template <class Number>
std::optional<Number> wholeNumber(std::string_view text) {
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Calls `each(line, key, value)` for every line of `text`, a season file of "KEY VALUE" lines:
// "id 7" gives the key "id" and the value "7"; a line without a space is all key.
void eachKeyValue(std::string_view text,
                  const std::function<void(std::string_view line, std::string_view key,
                                           std::string_view value)>& each);

// Who carried: a user of the league, by username, or the operator, by the system account that
// ran the command.
struct Author {
    enum class Kind { user, operator_ };
    Kind kind = Kind::user;
    std::string name;

    static Author user(std::string username);
    // The account this process runs as ("uid 1000" where it has no name).
    static Author operatorAccount();

    bool operator==(const Author&) const = default;
};

// What a table file was when its carry recorded it: enough to tell that it changed since.
struct Fingerprint {
    std::string name;
    long long size = 0;
    long long mtimeNs = 0;
    unsigned long long inode = 0;

    bool operator==(const Fingerprint&) const = default;
};

struct Record {
    int id = 0;
    // The generation it was carried from: the one before, or the base of a first carry.
    int from = 0;
    std::time_t time = 0;
    Author author;
    // The tables it replaced or took out, by name in data/ ("Plantillas.txt").
    std::vector<std::string> replaced;
    // For a restore: the carry whose eve it put back, and the carries it undid.
    std::optional<int> restores;
    std::vector<int> undoes;
    // The tables found changed outside the league since the carry before.
    std::vector<std::string> outside;
    // Every table file of its generation, as it was carried.
    std::vector<Fingerprint> tables;

    bool operator==(const Record&) const = default;
};

std::string formatRecord(const Record& record);
// Nothing when the text is no whole record (a field missing or not a number).
std::optional<Record> parseRecord(std::string_view text);

// A carry under way: the generation it makes, and for a first carry the base that receives the
// data/ folder.
struct Intent {
    int carry = 0;
    std::optional<int> base;

    bool operator==(const Intent&) const = default;
};

std::string formatIntent(const Intent& intent);
std::optional<Intent> parseIntent(std::string_view text);

}  // namespace season
