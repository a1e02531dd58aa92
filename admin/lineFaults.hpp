// The faults that league-admin finds in a table's lines, and their wording: the bytes of a line,
// its number fields judged by the grammar of store/table/numbers.hpp, the texts that the
// program cuts, the fields that a line lacks, and a table that cannot be read at all.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "admin/report.hpp"
#include "store/table/bytes.hpp"
#include "store/table/lineReader.hpp"

namespace admin {

// Reports to `report` that the program cannot read the table at `path`, with `error`'s reason.
void noteUnreadable(const char* path, int error, Report& report);

// Opens the table at `path` for the walk as the loaders open it (table::openTableFile): a
// regular file only, without waiting on anything else. Null, with the reason noted in `report`
// of the table `shown`, when it cannot be opened.
table::TableFile openTable(const char* path, const char* shown, Report& report);

// A finding of the walk, held until the loader is done: the walk touches nothing but its file and
// its findings. A finding about a field is completed then with what the program kept of the
// field (a number's value or a text, quoted) where `message` ends on it.
struct LineFinding {
    int line;
    std::size_t column;
    Severity severity;
    Kind kind;
    std::string message;
    bool endsOnKept;
};

// The faults of one line that do not depend on the table, worded: its bytes, and its fields split
// as the loader splits them. What they find is noted, for LineWalk::finish to report.
class LineFaults {
  public:
    // Checks the bytes of line `number` (from 1), given whole, and returns what the field
    // checks look at: the text that the program reads, without a byte-order mark or a
    // carriage return before the line feed, which are noted here.
    std::string_view bytes(std::string_view whole, int number) {
        if (number > 1 && table::isPrintable(whole.data(), whole.data() + whole.size())) {
            return whole;
        }
        return unusualBytes(whole, number);
    }

    // Notes the faults of a number field.
    void number(int line, std::size_t column, const char* label, std::string_view field,
                std::size_t separators, bool last);
    // Notes a text field longer than `width` bytes.
    void text(int line, std::size_t column, const char* label, std::string_view field,
              std::size_t width, bool secret);
    // Notes a line with fewer fields than the table's (`next` names the first missing one).
    void fewFields(int line, std::size_t present, std::size_t count, const char* next);

    // Notes what the whole walk found: the lines ending in CR LF, and a last line without its
    // line feed when `consumed` bytes of lines do not reach the file's end.
    void finish(FILE* file, long long consumed, int lines);

    // The findings, in the order found.
    std::vector<LineFinding>& findings() { return findings_; }

  private:
    std::string_view unusualBytes(std::string_view whole, int number);
    void note(int line, Severity severity, std::string message);

    int crlfLines_ = 0;
    int firstCrlf_ = 0;
    std::vector<LineFinding> findings_;
};

}  // namespace admin
