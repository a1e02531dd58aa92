// The carry record's and the intent's text.
#include "season/record.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

namespace season {
namespace {

// The byte must come in unsigned: as a negative char, the bytes from 0x80 up would pass for
// control characters. They are not escaped, so UTF-8 names stay readable in the file.
bool isEscaped(unsigned char c) {
    return c <= 0x20 || c == 0x7f || c == '%';
}

}  // namespace

std::string escapedWord(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (isEscaped(byte)) {
            // Room for '%', two hex digits and the terminator: a space becomes "%20" and '%'
            // itself "%25".
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", byte);
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

std::optional<std::string> unescapedWord(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            out += text[at];
            continue;
        }
        // Both digits must lie inside the text: "%2" at the end gives -1 and refuses the whole
        // word, while in "%20" the last index, 2, is still below the size, 3.
        int high = at + 2 < text.size() ? hexDigit(text[at + 1]) : -1;
        int low = at + 2 < text.size() ? hexDigit(text[at + 2]) : -1;
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(high * 16 + low);
        // Steps over the two digits, so a decoded '%' is not read again: "%2520" gives "%20", not
        // a space.
        at += 2;
    }
    return out;
}

namespace {

// The number parser accepts a minus sign, so negatives are refused here. Zero is a valid id.
std::optional<int> id(std::string_view text) {
    std::optional<int> value = wholeNumber<int>(text);
    return value && *value >= 0 ? value : std::nullopt;
}

// Splits at spaces and drops empty words, so leading, trailing or doubled spaces add nothing and
// an empty value gives an empty list. The words are views into the caller's text and last no
// longer than it.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> found;
    while (!text.empty()) {
        std::size_t space = text.find(' ');
        if (space != 0) {
            found.push_back(text.substr(0, space));
        }
        if (space == std::string_view::npos) {
            break;
        }
        text.remove_prefix(space + 1);
    }
    return found;
}

// One word with a bad escape refuses the whole list, so a damaged line is not taken for a shorter
// one.
std::optional<std::vector<std::string>> names(std::string_view value) {
    std::vector<std::string> found;
    for (std::string_view word : words(value)) {
        std::optional<std::string> name = unescapedWord(word);
        if (!name) {
            return std::nullopt;
        }
        found.push_back(std::move(*name));
    }
    return found;
}

std::optional<Author> authorOf(std::string_view value) {
    std::size_t space = value.find(' ');
    std::string_view kind = value.substr(0, space);
    // All that follows the first space is the name, so "user ana" gives a user called "ana". With
    // no space, or nothing after it, the name is empty and still accepted.
    std::optional<std::string> name = unescapedWord(
        space == std::string_view::npos ? std::string_view() : value.substr(space + 1));
    if (!name || (kind != "user" && kind != "operator")) {
        return std::nullopt;
    }
    return Author{kind == "user" ? Author::Kind::user : Author::Kind::operator_, std::move(*name)};
}

std::optional<Fingerprint> fingerprintOf(std::string_view value) {
    std::vector<std::string_view> parts = words(value);
    // A name with a space inside still counts as one word, since it was written as %20. Any other
    // count of words means that the line is no fingerprint.
    if (parts.size() != 4) {
        return std::nullopt;
    }
    std::optional<std::string> name = unescapedWord(parts[0]);
    std::optional<long long> size = wholeNumber<long long>(parts[1]);
    std::optional<long long> mtime = wholeNumber<long long>(parts[2]);
    std::optional<unsigned long long> inode = wholeNumber<unsigned long long>(parts[3]);
    if (!name || !size || !mtime || !inode) {
        return std::nullopt;
    }
    return Fingerprint{std::move(*name), *size, *mtime, *inode};
}

// Reads one field into the record; false when its value is not one. The keys of the earlier
// records ("user", "tables", "restored") read as the fields that took their place.
bool applyField(Record& record, std::string_view key, std::string_view value) {
    // Stores a value only if it parsed, leaving the field as it was otherwise, and reports which
    // of the two happened.
    auto set = [](auto& field, auto parsed) {
        if (parsed) {
            field = std::move(*parsed);
        }
        return parsed.has_value();
    };
    if (key == "id") {
        return set(record.id, id(value));
    }
    if (key == "from") {
        return set(record.from, id(value));
    }
    if (key == "time") {
        return set(record.time, wholeNumber<long long>(value));
    }
    if (key == "author") {
        return set(record.author, authorOf(value));
    }
    // Here the value is the name alone, with no kind before it, so the author is always a user.
    if (key == "user") {
        std::optional<std::string> name = unescapedWord(value);
        return set(record.author, name ? std::optional(Author::user(*name)) : std::nullopt);
    }
    if (key == "replaced" || key == "tables") {
        return set(record.replaced, names(value));
    }
    if (key == "restores" || key == "restored") {
        std::optional<int> restores = id(value);
        record.restores = restores;
        return restores.has_value();
    }
    if (key == "undoes") {
        // A bad id adds a 0 and the loop goes on, but the false result makes parseRecord drop the
        // whole record, so that 0 is not seen outside.
        bool whole = true;
        for (std::string_view word : words(value)) {
            std::optional<int> undone = id(word);
            whole = whole && undone.has_value();
            record.undoes.push_back(undone.value_or(0));
        }
        return whole;
    }
    if (key == "outside") {
        return set(record.outside, names(value));
    }
    if (key == "table") {
        std::optional<Fingerprint> table = fingerprintOf(value);
        if (table) {
            // Each "table" line adds one entry, so the order of the lines is kept. The lists read
            // through set() are replaced instead if their key comes again.
            record.tables.push_back(std::move(*table));
        }
        return table.has_value();
    }
    // An unknown key counts as read, so a record with further fields still parses.
    return true;
}

// Each name brings its own leading space, so the result follows a key directly, and an empty list
// leaves the key alone on its line, which reads back as an empty list.
std::string joined(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& name : list) {
        text.append(" ").append(escapedWord(name));
    }
    return text;
}

}  // namespace

// A last line without a newline is still passed on, and a blank line arrives with an empty key and
// value. The views given to the callback point into the text, so a callback that keeps them must
// copy.
void eachKeyValue(std::string_view text,
                  const std::function<void(std::string_view line, std::string_view key,
                                           std::string_view value)>& each) {
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Moving the view forward does not disturb the line already taken from it.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::size_t space = line.find(' ');
        each(line, line.substr(0, space),
             space == std::string_view::npos ? std::string_view() : line.substr(space + 1));
    }
}

Author Author::user(std::string username) {
    return {Kind::user, std::move(username)};
}

Author Author::operatorAccount() {
    // The entry's strings live in this buffer, so the name is copied into the Author before the
    // function returns.
    std::string buffer(16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr) {
        return {Kind::operator_, found->pw_name};
    }
    return {Kind::operator_, "uid " + std::to_string(geteuid())};
}

// Writes what parseRecord reads: id, from, time, author and replaced always, the rest only when
// there is something to say. Names and accounts go through escapedWord, so none of them can start
// a new line or split into two words.
std::string formatRecord(const Record& record) {
    // Appended piece by piece: GCC 12 takes "literal" + a temporary string for an overlapping
    // copy at -O3 (-Wrestrict).
    std::string text = "id ";
    text.append(std::to_string(record.id))
        .append("\nfrom ")
        .append(std::to_string(record.from))
        .append("\ntime ")
        .append(std::to_string(static_cast<long long>(record.time)))
        .append("\nauthor ")
        .append(record.author.kind == Author::Kind::user ? "user " : "operator ")
        .append(escapedWord(record.author.name))
        .append("\nreplaced")
        .append(joined(record.replaced))
        .append("\n");
    // The undone carries are written only along with a restore: restoring 8 over 9 and 10 gives
    // "restores 8" and then "undoes 9 10".
    if (record.restores) {
        text += "restores " + std::to_string(*record.restores) + "\nundoes";
        for (int undone : record.undoes) {
            text.append(" ").append(std::to_string(undone));
        }
        text += "\n";
    }
    if (!record.outside.empty()) {
        text += "outside" + joined(record.outside) + "\n";
    }
    for (const Fingerprint& table : record.tables) {
        text += "table " + escapedWord(table.name) + " " + std::to_string(table.size) + " " +
                std::to_string(table.mtimeNs) + " " + std::to_string(table.inode) + "\n";
    }
    return text;
}

std::optional<Record> parseRecord(std::string_view text) {
    Record record;
    // Once a field fails, no later one is applied, and the partly filled record is discarded at
    // the end.
    bool whole = true;
    // The fields every record has: id, from, time and author.
    unsigned seen = 0;
    eachKeyValue(text, [&](std::string_view, std::string_view key, std::string_view value) {
        whole = whole && applyField(record, key, value);
        // One bit per required field, 1 + 2 + 4 + 8 = 15 when all came. A repeated key sets the
        // same bit again, so it cannot stand in for a missing one, as a plain count would allow.
        seen |= (key == "id" ? 1U : 0U) | (key == "from" ? 2U : 0U) | (key == "time" ? 4U : 0U) |
                (key == "author" || key == "user" ? 8U : 0U);
    });
    if (!whole || seen != 15U) {
        return std::nullopt;
    }
    return record;
}

// A first carry gives two lines, such as "carry 1" and "base 0". Without a base, only the first is
// written.
std::string formatIntent(const Intent& intent) {
    std::string text = "carry " + std::to_string(intent.carry) + "\n";
    if (intent.base) {
        text += "base " + std::to_string(*intent.base) + "\n";
    }
    return text;
}

// Stricter than parseRecord: the value of every line must be an id, whatever its key, so a blank
// line also refuses the text. Recovery then stops with a failure instead of removing folders by a
// damaged intent.
std::optional<Intent> parseIntent(std::string_view text) {
    Intent intent;
    bool whole = true;
    bool named = false;
    eachKeyValue(text, [&](std::string_view, std::string_view key, std::string_view value) {
        std::optional<int> parsed = id(value);
        whole = whole && parsed.has_value();
        if (key == "carry") {
            // The 0 for an unreadable id does not get out, because whole is already false by then.
            intent.carry = parsed.value_or(0);
            named = true;
        } else if (key == "base") {
            intent.base = parsed;
        }
    });
    if (!whole || !named) {
        return std::nullopt;
    }
    return intent;
}

}  // namespace season
