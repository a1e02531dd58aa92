// An import's CSV lines against the table's columns: where the header puts each column, and each
// line judged field by field, every finding told to a LineSink.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "admin/csv.hpp"
#include "admin/import.hpp"
#include "admin/importColumns.hpp"
#include "admin/importInput.hpp"
#include "admin/text.hpp"

namespace admin {

inline constexpr const char* quoteRule = "a quote inside a quoted field is written twice (\"\")";

// Where each column of the table stands in the file's lines, as the header names it.
using ColumnPlaces = std::vector<std::optional<std::size_t>>;

template <class Import>
std::string missingColumn(const ImportColumn<typename Import::Record>& column,
                          const ColumnNames& names) {
    std::vector<std::string> named = headerNames(column, names);
    if (named.size() == 1 && named[0] != column.key) {
        return "the header has no column " + quoted(named[0]) + ", which --columns gives the " +
               column.key;
    }
    std::string optional;
    for (const auto& c : Import::columns) {
        optional += c.required ? "" : std::string(" (") + c.key + " may be left out)";
    }
    return "the header has no column " + quoted(column.key) + "; the first line of a " +
           Import::plural + " file names its columns: " + Import::shownColumns() + optional;
}

// Finds each column in the header; false, with each column missing or named twice reported,
// when the lines cannot be read by it.
template <class Import>
bool placeColumns(const csv::Record& header, const ColumnNames& names, LineSink& messages,
                  ColumnPlaces& places) {
    if (header.unclosedQuote != 0 || header.strayField != 0) {
        return false;
    }
    bool usable = true;
    for (const auto& column : Import::columns) {
        std::vector<std::string> named = headerNames(column, names);
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < header.fields.size(); ++i) {
            const csv::Field& field = header.fields[i];
            if (field.whole() && std::any_of(named.begin(), named.end(), [&](const auto& name) {
                    return sameName(field.text, name);
                })) {
                found.push_back(i);
            }
        }
        if (found.size() > 1) {
            messages.error(header.line, "columns " + std::to_string(found[0] + 1) + " and " +
                                            std::to_string(found[1] + 1) + " both name the " +
                                            column.key);
            usable = false;
        } else if (found.empty() && column.required) {
            messages.error(header.line, missingColumn<Import>(column, names));
            usable = false;
        }
        places.push_back(found.empty() ? std::nullopt : std::optional(found[0]));
    }
    return usable;
}

// A record's quotes as they stand: a quote that never closes, or text after a closing one.
inline bool quotesClosed(const csv::Record& record, LineSink& messages) {
    if (record.unclosedQuote != 0) {
        messages.error(record.unclosedQuote,
                       std::string("the quote that opens here is never closed, so the rest of "
                                   "the file is in its field; ") +
                           quoteRule);
        return false;
    }
    if (record.strayField != 0) {
        messages.error(record.strayLine, "field " + std::to_string(record.strayField) +
                                             " goes on after its closing quote; " + quoteRule);
        return false;
    }
    return true;
}

// One line of the file into `out`; false, with each field the table cannot hold reported, when
// the table cannot hold the line whole. `text` is room for a text field, kept from line to line
// so that a line costs no allocation.
template <class Import>
bool readLine(const csv::Record& record, const ColumnPlaces& places, std::uint64_t headerFields,
              const TextChoices& choices, LineSink& messages, TextOutcome& text,
              typename Import::Record& out) {
    if (!quotesClosed(record, messages)) {
        return false;
    }
    if (record.fieldCount != headerFields) {
        messages.error(record.line, "the line has " + std::to_string(record.fieldCount) +
                                        " fields; the header has " + std::to_string(headerFields));
        return false;
    }
    bool whole = true;
    for (std::size_t c = 0; c < places.size(); ++c) {
        const auto& column = Import::columns[c];
        if (!places[c]) {
            continue;
        }
        const csv::Field& field = record.fields[*places[c]];
        if (column.isNumber) {
            int value = 0;
            std::string why;
            if (readNumber(column.number, field, value, why)) {
                column.setNumber(out, value);
            } else {
                messages.error(record.line, why);
                whole = false;
            }
            continue;
        }
        readText(column.text, field, choices, text);
        for (const std::string& warning : text.warnings) {
            messages.warning(record.line, warning);
        }
        if (text.error.empty()) {
            column.setText(out, text.text);
        } else {
            messages.error(record.line, text.error);
            whole = false;
        }
    }
    return whole;
}

// How the file's lines are read, as its header says.
struct Layout {
    ColumnPlaces places;
    std::uint64_t headerFields = 0;
    std::size_t used = 0;  // the fields of a line that hold a column
    TextChoices choices;
};

// Reads the header from `reader`; false, with what is wrong reported, when the lines cannot be
// read by it.
template <class Import>
bool readHeader(csv::Reader& reader, const ImportOptions& options, LineSink& messages,
                Layout& layout) {
    ColumnNames names;
    parseColumnNames<Import>(options.columns, names);
    csv::Record header;
    if (!reader.next(header)) {
        if (reader.unwritten()) {
            messages.fileError("no process opened the FIFO to write to it within " +
                               std::to_string(fifoWaitMilliseconds / 1000) + " seconds");
        } else if (reader.error() == 0) {
            messages.fileError(std::string("the file is empty; its first line must name the "
                                           "columns: ") +
                               Import::shownColumns());
        }
        return false;
    }
    if (!quotesClosed(header, messages) ||
        !placeColumns<Import>(header, names, messages, layout.places)) {
        return false;
    }
    layout.headerFields = header.fieldCount;
    for (const auto& place : layout.places) {
        layout.used = place ? std::max(layout.used, *place + 1) : layout.used;
    }
    layout.choices = TextChoices{options.cut, options.dash};
    reader.keepFields(layout.used);
    return true;
}

}  // namespace admin
