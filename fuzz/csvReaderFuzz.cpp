// Fuzzes league-admin's CSV reader: any bytes as an import's file, read whole, then in two parts
// at each line start, against a reference reading of RFC 4180 written here on its own; and every
// field through the CSV writer and back.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "admin/csv.hpp"
#include "fuzz/roundTrip.hpp"

namespace {

[[noreturn]] void fail(const char* what, long long record) {
    std::fprintf(stderr, "csvReaderFuzz: %s (record %lld)\n", what, record);
    std::abort();
}

void require(bool holds, const char* what, long long record) {
    if (!holds) {
        fail(what, record);
    }
}

struct RefField {
    std::string text;
    bool quoted = false;
};

struct RefRecord {
    long long line = 0;
    std::vector<RefField> fields;
    long long unclosedQuote = 0;
    std::uint64_t strayField = 0;
};

// The quoted start of a field at `at`, past its closing quote. Returns false when the input
// ended inside its quotes.
bool referenceQuoted(std::string_view in, std::size_t& at, long long& line, RefRecord& record,
                     RefField& field) {
    field.quoted = true;
    long long opened = line;
    for (++at; at < in.size(); ++at) {
        if (in[at] != '"') {
            line += in[at] == '\n' ? 1 : 0;
            field.text += in[at];
        } else if (at + 1 < in.size() && in[at + 1] == '"') {
            field.text += '"';
            ++at;
        } else {
            ++at;
            return true;
        }
    }
    record.unclosedQuote = opened;
    return false;
}

// One field from `at`: quoted or not, up to the comma or the line end after it, which it leaves
// unread. Returns false when the input ended inside its quotes.
bool referenceField(std::string_view in, std::size_t& at, long long& line, RefRecord& record,
                    RefField& field) {
    if (at < in.size() && in[at] == '"') {
        if (!referenceQuoted(in, at, line, record, field)) {
            return false;
        }
        bool ends = at == in.size() || in[at] == ',' || in[at] == '\n' || in[at] == '\r';
        if (!ends && record.strayField == 0) {
            record.strayField = record.fields.size() + 1;
        }
    }
    for (; at < in.size() && in[at] != ',' && in[at] != '\n'; ++at) {
        if (in[at] == '\r' && (at + 1 == in.size() || in[at + 1] == '\n')) {
            break;
        }
        field.text += in[at];
    }
    return true;
}

std::vector<RefRecord> reference(std::string_view in) {
    std::vector<RefRecord> records;
    std::size_t at = in.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    long long line = 1;
    while (at < in.size()) {
        RefRecord record;
        record.line = line;
        for (;;) {
            RefField field;
            bool closed = referenceField(in, at, line, record, field);
            record.fields.push_back(field);
            if (!closed || at == in.size()) {
                break;
            }
            char end = in[at++];
            if (end == ',') {
                if (at == in.size()) {
                    record.fields.emplace_back();
                    break;
                }
                continue;
            }
            if (end == '\r' && at < in.size()) {
                ++at;  // the line feed after it
            }
            ++line;
            break;
        }
        bool empty = record.fields.size() == 1 && record.fields[0].text.empty() &&
                     !record.fields[0].quoted && record.strayField == 0;
        if (!empty) {
            records.push_back(record);
        }
    }
    return records;
}

// Reads every record of `reader` and checks it against `expected` from `first`, with `lineEnds`
// lines before the reader's start. Returns how many records it read.
std::size_t check(csv::Reader& reader, const std::vector<RefRecord>& expected, std::size_t first,
                  long long lineEnds, std::size_t bytes, std::size_t fields) {
    csv::Record record;
    std::size_t i = first;
    for (; reader.next(record); ++i) {
        auto n = static_cast<long long>(i);
        require(i < expected.size(), "a record too many", n);
        const RefRecord& e = expected[i];
        require(record.line + lineEnds == e.line, "line", n);
        require(record.fieldCount == e.fields.size(), "field count", n);
        require(record.fields.size() == std::min(fields, e.fields.size()), "fields kept", n);
        require(
            (record.unclosedQuote != 0 ? record.unclosedQuote + lineEnds : 0) == e.unclosedQuote,
            "unclosed quote", n);
        require(record.strayField == e.strayField, "stray field", n);
        for (std::size_t f = 0; f < record.fields.size(); ++f) {
            const csv::Field& got = record.fields[f];
            const RefField& want = e.fields[f];
            require(got.size == want.text.size(), "field size", n);
            require(got.text == std::string_view(want.text).substr(0, bytes), "field text", n);
            require(got.quoted == want.quoted, "quoted", n);
        }
    }
    require(reader.error() == 0, "read error", static_cast<long long>(i));
    return i - first;
}

// Every field's text written as a field and read back, behind a first field of its own, as an
// export's lines are: a byte-order mark at the start of a file is no field's.
void checkWriter(const std::vector<RefRecord>& records, int fd) {
    std::string line = "x";
    std::vector<std::string> texts = {"x"};
    for (const RefRecord& r : records) {
        for (const RefField& f : r.fields) {
            line += ",";
            csv::appendField(line, f.text, true);
            texts.push_back(f.text);
        }
    }
    line += "\r\n";
    require(ftruncate(fd, 0) == 0 &&
                pwrite(fd, line.data(), line.size(), 0) == static_cast<ssize_t>(line.size()),
            "scratch write", 0);
    csv::Reader reader(fd, csv::Range{}, line.size() + 1, texts.size() + 1);
    csv::Record record;
    require(reader.next(record), "written line", 0);
    require(record.fields.size() == texts.size(), "written fields", 0);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        require(csv::unguarded(record.fields[i].text) == texts[i], "written text", 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes = fuzz::tableBytes(data, size);
    // The limits vary with the input, so that small ones are met often.
    std::size_t keptBytes = 4 + size % 29;
    std::size_t keptFields = 1 + size / 29 % 6;
    std::vector<RefRecord> expected = reference(bytes);
    int fd = memfd_create("csv", 0);
    require(fd >= 0, "memfd", 0);
    require(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), "write",
            0);
    require(lseek(fd, 0, SEEK_SET) == 0, "seek", 0);
    csv::Reader whole(fd, keptBytes, keptFields);
    require(check(whole, expected, 0, 0, keptBytes, keptFields) == expected.size(), "too few", 0);
    // Two parts, split at each line start of a small input.
    for (std::size_t at = 1; at < bytes.size() && bytes.size() < 4096; ++at) {
        if (bytes[at - 1] != '\n') {
            continue;
        }
        csv::Reader first(fd, csv::Range{0, static_cast<long long>(at)}, keptBytes, keptFields);
        std::size_t read = check(first, expected, 0, 0, keptBytes, keptFields);
        csv::Reader second(fd, csv::Range{first.offset(), -1}, keptBytes, keptFields);
        read += check(second, expected, read, first.lines() - 1, keptBytes, keptFields);
        require(read == expected.size(), "parts", static_cast<long long>(at));
    }
    if (bytes.size() < 4096) {
        checkWriter(expected, fd);
    }
    close(fd);
    return 0;
}
