// The one implementation of the table contract (load, write, add, remove), instantiated by each
// table module with a description of its table. The line format it reads and writes is in
// store/table/.
//
// A table description is a struct with:
//   using Record = ...;                       the record type
//   static int& count();                      the table's process-wide count
//   static void read(Fields&, Record&);       one line into one zero-filled record
//   static void write(LineWriter&, const Record&);   one record as one line
// and, where the table deviates from the contract:
//   static constexpr bool setsCount = false;  the load leaves the count alone
//   static constexpr bool releasesOnWrite = false;   the writer keeps the array
//   static int allocated(int lines);          records to allocate for a file of `lines` lines
//   static void loaded(Record*, int records, int lines);   after the lines are read
//   static void discard(Record*, int records);   releases what `read` gave the records of a
//                                             load that failed after reading
//   static int written();                     records to write, in place of the count
//
// Contract: load returns 0, or 1 when the file cannot be read whole (it cannot be opened, is no
// regular file, holds more lines than a count can hold, or a read fails), with errno telling
// why, and then changes nothing; write returns 0, or 1 with errno telling why, the old file kept
// and the array still the caller's; add and remove replace the caller's array. Running out of
// memory ends the program.
#pragma once

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "store/loadUtils.hpp"
#include "store/table/atomicFile.hpp"
#include "store/table/fields.hpp"
#include "store/table/lineReader.hpp"
#include "store/table/lineWriter.hpp"
#include "store/table/records.hpp"

namespace table {

template <class Table>
constexpr bool setsCount() {
    if constexpr (requires { Table::setsCount; }) {
        return Table::setsCount;
    } else {
        return true;
    }
}

template <class Table>
constexpr bool releasesOnWrite() {
    if constexpr (requires { Table::releasesOnWrite; }) {
        return Table::releasesOnWrite;
    } else {
        return true;
    }
}

// Reads an open table file: count and measure it, allocate the array once at its final size,
// read each line into its record. Record i comes from line i+1 however the line is malformed.
// Returns 0, or the errno of what kept the file from being read whole, and then changes
// nothing: a count beyond 32 bits is refused before anything is allocated, and records
// already read are released when a later read fails.
template <class Table>
int readTable(FILE* file, typename Table::Record** array) {
    using Record = typename Table::Record;
    int lineBufferSize = 0;
    int lines = getFileInfo(file, &lineBufferSize);
    if (std::ferror(file) != 0) {
        return errno != 0 ? errno : EIO;
    }
    // getFileInfo saturates: INT_MAX lines may be more than the count can hold.
    if (lines == INT_MAX) {
        return EFBIG;
    }
    int records = lines;
    if constexpr (requires { Table::allocated(lines); }) {
        records = Table::allocated(lines);
    }
    Record* loaded = allocateRecords<Record>(records);
    LineReader reader(file);
    std::string_view line;
    for (int i = 0; i < lines && reader.next(line); ++i) {
        Fields fields(line);
        Table::read(fields, loaded[i]);
    }
    if (reader.error() != 0) {
        if constexpr (requires { Table::discard(loaded, records); }) {
            Table::discard(loaded, records);
        }
        std::free(loaded);
        return reader.error();
    }
    if constexpr (requires { Table::loaded(loaded, records, lines); }) {
        Table::loaded(loaded, records, lines);
    }
    if constexpr (setsCount<Table>()) {
        Table::count() = lines;
    }
    *array = loaded;
    return 0;
}

// Load: a regular file, read whole by readTable; errno tells why a load failed.
template <class Table>
int load(const char* path, typename Table::Record** array) {
    int error = 0;
    if (TableFile file(openTableFile(path)); !file) {
        error = errno;
    } else {
        error = readTable<Table>(file.get(), array);
    }
    // Set once the file is closed, so that nothing on the way out changes it.
    errno = error;
    return error == 0 ? 0 : 1;
}

// One line as a load reads it, into a record of its own.
template <class Table>
typename Table::Record readLine(std::string_view line) {
    typename Table::Record record;
    std::memset(&record, 0, sizeof record);
    Fields fields(line);
    Table::read(fields, record);
    return record;
}

// Whether two open table files hold the same table as a load would leave it: as many lines, and
// each pair of lines read into the same record. Lines of the same bytes read alike, so that
// only lines written otherwise are read. For a table whose records hold nothing of their own.
// Returns 0 and sets `same`, or, as a load of either file would fail, the errno of what kept it
// from being read whole; both files are read to their ends for that.
template <class Table>
int compareTables(FILE* first, FILE* second, bool& same) {
    static_assert(
        !requires { &Table::discard; }, "records that hold memory of their own");
    using Record = typename Table::Record;
    LineReader a(first);
    LineReader b(second);
    std::string_view x;
    std::string_view y;
    long long linesA = 0;
    long long linesB = 0;
    same = true;
    for (bool moreA = true, moreB = true; moreA || moreB;) {
        moreA = moreA && a.next(x);
        moreB = moreB && b.next(y);
        linesA += moreA ? 1 : 0;
        linesB += moreB ? 1 : 0;
        if (same && moreA && moreB && x != y) {
            Record r = readLine<Table>(x);
            Record s = readLine<Table>(y);
            same = std::memcmp(&r, &s, sizeof(Record)) == 0;
        }
    }
    for (const LineReader* reader : {&a, &b}) {
        if (reader->error() != 0) {
            return reader->error();
        }
    }
    if (linesA >= INT_MAX || linesB >= INT_MAX) {
        return EFBIG;
    }
    same = same && linesA == linesB;
    return 0;
}

// Write: the whole table to a temporary file, then over the target. The array is released only
// when the target holds the new table.
template <class Table>
int write(const char* path, typename Table::Record* array) {
    int records = Table::count();
    if constexpr (requires { Table::written(); }) {
        records = Table::written();
    }
    if (array == nullptr) {
        records = 0;
    }
    AtomicFile file;
    if (!file.open(path)) {
        return 1;
    }
    {
        LineWriter writer(file);
        for (int i = 0; i < records; ++i) {
            Table::write(writer, array[i]);
        }
        if (!writer.finish()) {
            return 1;
        }
    }
    if (!file.commit()) {
        return 1;
    }
    if constexpr (releasesOnWrite<Table>()) {
        std::free(array);
    }
    return 0;
}

// Add: grow the array by exactly one record and copy the new one into the last slot.
template <class Table>
void add(const typename Table::Record& record, typename Table::Record** array) {
    using Record = typename Table::Record;
    int& count = Table::count();
    if (count < 0 || count == INT_MAX) {
        outOfMemory();
    }
    void* grown = std::realloc(*array, (static_cast<std::size_t>(count) + 1) * sizeof(Record));
    if (grown == nullptr) {
        outOfMemory();
    }
    Record* records = static_cast<Record*>(grown);
    std::memcpy(&records[count], &record, sizeof(Record));
    ++count;
    *array = records;
}

// Remove: a new array one record shorter, holding the others in their order.
template <class Table>
void remove(int index, typename Table::Record** array) {
    using Record = typename Table::Record;
    int& count = Table::count();
    if (index < 0 || index >= count) {
        return;
    }
    Record* old = *array;
    Record* records = allocateRecords<Record>(count - 1);
    if (index > 0) {
        std::memcpy(records, old, static_cast<std::size_t>(index) * sizeof(Record));
    }
    if (index < count - 1) {
        std::memcpy(records + index, old + index + 1,
                    static_cast<std::size_t>(count - 1 - index) * sizeof(Record));
    }
    --count;
    std::free(old);
    *array = records;
}

}  // namespace table
