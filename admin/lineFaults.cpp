// The faults of a table's lines that do not depend on the table, and their wording.
#include "admin/lineFaults.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "admin/text.hpp"
#include "store/table/numbers.hpp"

namespace admin {
namespace {

// Finds and words what is wrong with single lines of a table file, and holds each finding until
// the walk of the file is over. For a line, the byte checks run first and return the text whose
// fields are then judged. The closing step comes after the last line, as it needs the count of
// CRLF lines and the total of bytes consumed. A finding whose last member is true stops in
// mid-sentence, because the value that the loader kept is appended to it later. A table that
// cannot be opened goes straight to the report instead.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// A number field as a table field reads it (store/table/numbers.hpp), against the form the
// writers give it.
struct NumberFault {
    enum Kind { none, notNumber, beyond32Bits, signLost } kind = none;
    std::string_view ignored;  // a last field's text after a '-' behind its number
};

NumberFault judgeNumber(std::string_view field, std::size_t separators, bool last) {
    table::JudgedNumber judged = table::judgeNumber(field, last);
    NumberFault fault;
    fault.ignored = judged.ignored;
    if (judged.kind == table::JudgedNumber::notNumber) {
        fault.kind = NumberFault::notNumber;
    } else if (judged.kind == table::JudgedNumber::beyond32Bits) {
        // The lost sign is tested last, so a field that is no number or too large is reported as
        // that alone. In "12--5-7" the second field is 5 with one separator skipped before it,
        // which makes it signLost.
        fault.kind = NumberFault::beyond32Bits;
    } else if (!last && separators > 0) {
        fault.kind = NumberFault::signLost;
    }
    return fault;
}

}  // namespace

void noteUnreadable(const char* path, int error, Report& report) {
    report.add(path, 0, Severity::error, Kind::line,
               std::string("cannot read: ") + std::strerror(error) +
                   "; the program goes on with an empty table");
}

table::TableFile openTable(const char* path, const char* shown, Report& report) {
    table::TableFile file(table::openTableFile(path));
    if (!file) {
        // errno has to be taken before another call can change it. The table is opened by `path`
        // but reported under `shown`.
        noteUnreadable(shown, errno, report);
    }
    return file;
}

std::string_view LineFaults::unusualBytes(std::string_view whole, int number) {
    std::string_view text = whole;
    std::size_t offset = 1;  // bytes are counted from 1 in the messages
    // Only the first line can hold the mark. `offset` grows by its three bytes, so that later
    // positions still count from the start of the line: the first byte behind the mark is byte 4.
    if (number == 1 && text.starts_with(byteOrderMark)) {
        note(number, Severity::error,
             "the file starts with a byte-order mark; the program reads it as part of "
             "the first field");
        text.remove_prefix(byteOrderMark.size());
        offset += byteOrderMark.size();
    }
    // A NUL hides the rest of the line, so a carriage return behind it is not looked for. In "ab"
    // followed by a NUL, `at` is 2 and the message says byte 3.
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
        std::size_t at = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
        note(number, Severity::error,
             "holds a NUL byte (byte " + std::to_string(at + offset) +
                 "); the program reads the line only up to it");
        text = text.substr(0, at);
    } else if (text.ends_with('\r')) {
        // CRLF lines are only counted here and the first one remembered; finish() turns them into
        // one finding, however many there are.
        if (crlfLines_++ == 0) {
            firstCrlf_ = number;
        }
        text.remove_suffix(1);
    }
    // Only the first bad byte is noted, so a line adds at most one finding here. The returned text
    // still holds that byte.
    ByteFault fault = firstByteFault(text);
    if (fault.kind == ByteFault::none) {
        return text;
    }
    std::string where = escapedByte(static_cast<unsigned char>(text[fault.at])) + " (byte " +
                        std::to_string(fault.at + offset) + ")";
    if (fault.kind == ByteFault::control) {
        note(number, Severity::warning,
             "holds the control character " + where +
                 ", which the program sends to the terminal as it is");
    } else {
        note(number, Severity::warning, "holds bytes that are not UTF-8, from " + where);
    }
    return text;
}

void LineFaults::note(int line, Severity severity, std::string message) {
    // The column is 0 and the last member false: such a finding is about the whole line, and no
    // kept value is appended to it.
    findings_.push_back({line, 0, severity, Kind::line, std::move(message), false});
}

void LineFaults::number(int line, std::size_t column, const char* label, std::string_view field,
                        std::size_t separators, bool last) {
    NumberFault fault = judgeNumber(field, separators, last);
    // Ignored text is a finding of its own, so one last field can yield two: this one and a fault
    // of its number.
    if (!fault.ignored.empty()) {
        findings_.push_back({line, column, Severity::error, Kind::line,
                             "too many fields: the program ignores " + quoted(fault.ignored) +
                                 " after the " + label,
                             false});
    }
    std::string named = std::string(label) + " ";
    switch (fault.kind) {
        case NumberFault::none:
            return;
        case NumberFault::notNumber:
            // The ignored tail is left out, as the finding above has named it.
            named += quoted(field.substr(0, field.size() - fault.ignored.size()));
            named += " is not a number";
            break;
        case NumberFault::beyond32Bits:
            named += quoted(field.substr(0, field.size() - fault.ignored.size()));
            named += " is beyond 32 bits";
            break;
        case NumberFault::signLost: {
            // The '-' that the line holds before the field, which ended the field before it.
            named += quoted(std::string_view(field.data() - 1, field.size() + 1));
            named += " loses its minus sign, which only a line's last field keeps";
            break;
        }
    }
    findings_.push_back(
        {line, column, Severity::error, Kind::line, named + "; the program reads ", true});
}

void LineFaults::text(int line, std::size_t column, const char* label, std::string_view field,
                      std::size_t width, bool secret) {
    std::string size = std::to_string(field.size()) + " bytes";
    if (secret) {
        // The message gives the size of a secret text but not its content, and ends with false so
        // that the kept part is not appended either.
        findings_.push_back({line, column, Severity::warning, Kind::width,
                             std::string(label) + " is " + size + "; the program keeps its first " +
                                 std::to_string(width),
                             false});
        return;
    }
    // A text cut in the message is said with its size already.
    bool cut = false;
    std::string shown = quoted(field, &cut);
    findings_.push_back(
        {line, column, Severity::warning, Kind::width,
         std::string(label) + " " + shown + (cut ? "" : " is " + size) + "; the program keeps ",
         true});
}

void LineFaults::fewFields(int line, std::size_t present, std::size_t count, const char* next) {
    std::string message = present == 0
                              ? std::string(
                                    "the line holds no field; the program reads it as a record "
                                    "of zeros and empty texts")
                              : "too few fields (" + std::to_string(present) + " of " +
                                    std::to_string(count) + "): the program reads no " + next;
    note(line, Severity::error, message);
}

void LineFaults::finish(FILE* file, long long consumed, int lines) {
    if (crlfLines_ > 0) {
        std::string others =
            crlfLines_ > 1 ? ", as " + std::to_string(crlfLines_ - 1) + " more lines do" : "";
        note(firstCrlf_, Severity::error,
             "the line ends in a carriage return and a line feed (CRLF)" + others +
                 "; the program keeps the carriage return in the last field");
    }
    struct stat status = {};
    if (fstat(fileno(file), &status) == 0 && status.st_size > consumed) {
        note(lines + 1, Severity::error,
             "the last line has no line feed; the program does not read it");
    }
}

}  // namespace admin
