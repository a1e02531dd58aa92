// The columns of a table's lines as league-admin describes them: each field's label and kind,
// and what the program keeps of it in a loaded record, known when the checks are compiled.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "admin/text.hpp"

namespace admin {

// One field of a table's lines, and what the program keeps of it in a loaded record.
template <class Record>
struct Column {
    using RecordType = Record;
    const char* label;
    int (*number)(const Record&) = nullptr;             // a number field: the value loaded
    std::string_view (*text)(const Record&) = nullptr;  // a text field: the text loaded
    std::size_t width = 0;                              // a text field: the bytes the program keeps
    // A text longer than `width` that is no finding, and how to put it back whole into a record
    // that the loader cut it in.
    const char* whole = nullptr;
    void (*keepWhole)(Record&) = nullptr;
    bool isNumber = false;
    bool secret = false;  // a text that a report never shows
    bool holdsWhole = false;
};

template <class Member>
struct MemberOf;
template <class Record, class Field>
struct MemberOf<Field Record::*> {
    using RecordType = Record;
    using FieldType = Field;
};

template <auto Member>
using RecordOf = typename MemberOf<decltype(Member)>::RecordType;

// A number field of the record.
template <auto Member>
constexpr Column<RecordOf<Member>> numberColumn(const char* label) {
    return {.label = label,
            .number = [](const RecordOf<Member>& r) { return r.*Member; },
            .isNumber = true};
}

// `column`, whose text `whole` is no finding: `keepWhole` puts it back whole into a record
// that the loader cut it in.
template <class Record>
constexpr Column<Record> holdingWhole(Column<Record> column, const char* whole,
                                      std::type_identity_t<void (*)(Record&)> keepWhole) {
    column.holdsWhole = true;
    column.whole = whole;
    column.keepWhole = keepWhole;
    return column;
}

// A text field of the record: the program keeps its size minus one bytes.
template <auto Member>
constexpr Column<RecordOf<Member>> textColumn(const char* label, bool secret = false) {
    using Field = typename MemberOf<decltype(Member)>::FieldType;
    static_assert(std::is_array_v<Field>);
    return {.label = label,
            .text = [](const RecordOf<Member>& r) { return textOf(r.*Member); },
            .width = sizeof(Field) - 1,
            .secret = secret};
}

}  // namespace admin
