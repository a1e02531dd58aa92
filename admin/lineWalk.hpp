// The walk of a table's lines as the program's loader splits them, with the store's line reader
// and fields: each field checked as its column (admin/columns.hpp) says, its faults noted
// (admin/lineFaults.hpp), and completed once the loader is done with what it kept.
//
// The walk reads nothing but the file, so that it may run while the loader reads the table; a
// finding that names what the program kept is completed once the records are there.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "admin/columns.hpp"
#include "admin/lineFaults.hpp"
#include "admin/report.hpp"
#include "admin/text.hpp"
#include "store/table/bytes.hpp"
#include "store/table/fields.hpp"
#include "store/table/lineReader.hpp"
#include "store/table/numbers.hpp"

namespace admin {

// The walk of one table's lines, then its completion with the loaded records. `Columns` is
// the table's array of columns, known when the walk is compiled, so that each field's checks
// are those of its kind alone.
template <const auto& Columns>
class LineWalk {
    using Record = typename std::remove_cvref_t<decltype(Columns[0])>::RecordType;
    static constexpr std::size_t N = std::extent_v<std::remove_reference_t<decltype(Columns)>>;

  public:
    // `checked`: the lines that the loader reads into records, counted from the first; the
    // lines after them are checked for their bytes alone.
    LineWalk(const char* path, Report& report, int checked = INT_MAX)
        : path_(path), report_(&report), checked_(checked) {}

    // Checks every line of `file`, reading nothing else. Returns the number of lines. After a
    // read that fails the walk holds no finding: it cannot tell what the unread bytes hold, nor
    // where the last line ends.
    int walk(FILE* file) {
        table::LineReader reader(file);
        std::string_view whole;
        long long consumed = 0;
        int lines = 0;
        while (reader.nextWhole(whole)) {
            consumed += static_cast<long long>(whole.size() + reader.notKept()) + 1;
            int line = ++lines;
            std::string_view text = checks_.bytes(whole, line);
            if (line <= checked_) {
                fields(line, text, std::make_index_sequence<N>());
            }
        }
        error_ = reader.error();
        if (error_ != 0) {
            checks_.findings().clear();
            partial_.clear();
            wholeTexts_.clear();
            return lines;
        }
        checks_.finish(file, consumed, lines);
        return lines;
    }

    // 0 when the walk read its file whole, else the errno of the read that failed.
    int error() const { return error_; }

    // Reports the findings, completed with what the loader kept in `records` (`count` of them),
    // and puts back into the records the texts held whole.
    void finish(Record* records, int count) {
        for (LineFinding& finding : checks_.findings()) {
            if (finding.endsOnKept && finding.line > count) {
                continue;
            }
            if (finding.endsOnKept) {
                const Record& record = records[finding.line - 1];
                const Column<Record>& column = Columns[finding.column];
                finding.message += column.isNumber ? std::to_string(column.number(record))
                                                   : quoted(column.text(record));
            }
            report_->add(path_, finding.line, finding.severity, finding.kind,
                         std::move(finding.message));
        }
        for (auto [line, column] : wholeTexts_) {
            if (line <= count) {
                Columns[column].keepWhole(records[line - 1]);
            }
        }
    }

    // The positions of the records whose lines lack fields, in order.
    std::vector<int>& partial() { return partial_; }

  private:
    // Where the split of one line stands.
    struct Cursor {
        const char* start;
        const char* after;  // where the loader looks for the next field
        const char* end;
        std::uint64_t digits;  // of a line of up to 64 bytes, the bytes that are digits
        std::size_t present = 0;

        // Whether `field` is one to nine digits right after its separator, and so reads as it
        // is written (store/table/numbers.hpp): most number fields are such, and need no
        // closer look.
        bool isPlainNumber(std::string_view field, std::size_t separators) const {
            if (separators != 0 || field.empty() || field.size() > 9) {
                return false;
            }
            if (end - start > 64) {
                return std::all_of(field.begin(), field.end(),
                                   [](char c) { return table::isDigit(c); });
            }
            std::uint64_t all = (std::uint64_t{1} << field.size()) - 1;
            return (digits >> (field.data() - start) & all) == all;
        }
    };

    // The fields in order, each checked as its column says, up to the first one missing.
    template <std::size_t... K>
    void fields(int line, std::string_view text, std::index_sequence<K...> /*columns*/) {
        table::Fields reader(text);
        const char* end = text.data() + text.size();
        std::uint64_t digits = text.size() <= 64 ? table::inRange64(text.data(), end, '0', '9') : 0;
        Cursor cursor{text.data(), text.data(), end, digits};
        if (!(field<K>(line, reader, cursor) && ...)) {
            partial_.push_back(line - 1);
            checks_.fewFields(line, cursor.present, N, Columns[cursor.present].label);
        }
    }

    // Takes field K as the loader does and checks it; false when the line has no field K (a
    // last field left empty is none).
    template <std::size_t K>
    bool field(int line, table::Fields& reader, Cursor& cursor) {
        constexpr bool last = K + 1 == N;
        constexpr const Column<Record>& column = Columns[K];
        if (K > 0 && cursor.after > cursor.end) {
            return false;
        }
        std::string_view text = last ? reader.last() : reader.next();
        if (text.empty() && (text.data() == nullptr || text.data() >= cursor.end)) {
            return false;
        }
        std::size_t separators = last ? 0 : static_cast<std::size_t>(text.data() - cursor.after);
        cursor.after = text.data() + text.size() + 1;
        ++cursor.present;
        if constexpr (column.isNumber) {
            if (!cursor.isPlainNumber(text, separators)) {
                checks_.number(line, K, column.label, text, separators, last);
            }
        } else {
            if constexpr (column.holdsWhole) {
                if (text == column.whole) {
                    wholeTexts_.push_back({line, K});
                    return true;
                }
            }
            if (text.size() > column.width) {
                checks_.text(line, K, column.label, text, column.width, column.secret);
            }
        }
        return true;
    }

    LineFaults checks_;
    const char* path_;
    Report* report_;
    int checked_;
    int error_ = 0;
    std::vector<int> partial_;
    std::vector<std::pair<int, std::size_t>> wholeTexts_;
};

}  // namespace admin
