// The lines of a scored table that its loader reads otherwise than they are written.
#include "matchday/tableLines.hpp"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "store/table/bytes.hpp"
#include "store/table/lineReader.hpp"
#include "store/table/numbers.hpp"

namespace matchday {
namespace {

// A field as the loader reads it against the form the writers give it: white space, a sign
// where the field keeps one, digits, white space; within 32 bits.
bool numberAsWritten(std::string_view field, bool last) {
    table::JudgedNumber judged = table::judgeNumber(field, last);
    return judged.kind == table::JudgedNumber::asWritten && judged.ignored.empty();
}

// The line as the writers write it, which nearly every line is: three runs of one to nine
// digits, two '-' between them and a minus sign perhaps before the last. A line of the line
// reader's, of up to 16 bytes, is looked at in one block of 16 (readable behind it:
// lineReader.hpp), as masks of its digits and its '-'.
bool isShortWrittenForm(std::string_view line) {
    if (line.size() > 16) {
        return false;
    }
    auto valid = static_cast<unsigned>((1U << line.size()) - 1);
    unsigned digits = table::inRange16(line.data(), '0', '9') & valid;
    unsigned dashes = table::matches16(line.data(), '-') & valid;
    // Two or three '-', each bit cleared in turn (a popcount would be a call without -mpopcnt).
    unsigned rest = dashes & (dashes - 1);
    unsigned sign = rest & (rest - 1);
    if ((digits | dashes) != valid || rest == 0 || (sign & (sign - 1)) != 0) {
        return false;
    }
    int first = __builtin_ctz(dashes);
    int second = __builtin_ctz(rest);
    // The third '-', if any, is the last field's sign, right after the second.
    int last = sign != 0 ? __builtin_ctz(sign) : second;
    int size = static_cast<int>(line.size());
    return first >= 1 && first <= 9 && second - first - 1 >= 1 && second - first - 1 <= 9 &&
           last - second <= 1 && size - last - 1 >= 1 && size - last - 1 <= 9;
}

bool isWrittenForm(std::string_view line) {
    const char* at = line.data();
    const char* end = at + line.size();
    for (int field = 0; field < 3; ++field) {
        if (field == 2 && at < end && *at == '-') {
            ++at;
        }
        const char* digits = at;
        while (at < end && table::isDigit(*at)) {
            ++at;
        }
        if (at == digits || at - digits > 9) {
            return false;
        }
        if (field < 2) {
            if (at == end || *at != '-') {
                return false;
            }
            ++at;
        }
    }
    return at == end;
}

}  // namespace

bool readsAsWritten(std::string_view line) {
    if (isWrittenForm(line)) {
        return true;
    }
    if (line.ends_with('\r') || line.find('\0') != std::string_view::npos) {
        return false;
    }
    // The store's fields: each but the last runs to the next '-' after the ones before it; a
    // '-' skipped there was a minus sign that the field lost. The last is the rest of the line.
    for (int field = 0; field < 2; ++field) {
        if (line.empty() || line.front() == '-') {
            return false;
        }
        std::size_t end = line.find('-');
        if (end == std::string_view::npos || !numberAsWritten(line.substr(0, end), false)) {
            return false;
        }
        line.remove_prefix(end + 1);
    }
    return numberAsWritten(line, true);
}

FaultyLines faultyLines(const char* path) {
    FaultyLines faulty;
    table::TableFile file(table::openTableFile(path));
    if (!file) {
        return faulty;
    }
    table::LineReader reader(file.get());
    std::string_view line;
    long long consumed = 0;
    int number = 0;
    auto note = [&faulty](int at) {
        faulty.first = faulty.first == 0 ? at : faulty.first;
        ++faulty.count;
    };
    while (reader.nextWhole(line)) {
        // A long line cut at its NUL still took its bytes of the file.
        consumed += static_cast<long long>(line.size() + reader.notKept()) + 1;
        ++number;
        if (!isShortWrittenForm(line) && !readsAsWritten(line)) {
            note(number);
        }
    }
    if (reader.error() != 0) {
        return {};
    }
    // What follows the last line feed is no line to the loader.
    struct stat status = {};
    if (fstat(fileno(file.get()), &status) == 0 && status.st_size > consumed) {
        note(number + 1);
    }
    return faulty;
}

std::string faultyLinesText(const char* path, const FaultyLines& faulty) {
    std::string text =
        "cannot read line " + std::to_string(faulty.first) + " of " + std::string(path);
    if (faulty.count > 1) {
        text += " (and " + std::to_string(faulty.count - 1) + " more line" +
                (faulty.count > 2 ? "s" : "") + ")";
    }
    return text + "; 'league-admin check' says why";
}

}  // namespace matchday
