// Hands the lines that the rules make to a store writer, which takes the table as a calloc'd
// array with its count and releases the array once the file is written.
#pragma once

#include <cstring>
#include <vector>

#include "store/table/records.hpp"

namespace matchday {

// A heap copy of `lines` that a writer may release, null for none; the caller sets the table's
// count to lines.size() and owns the copy until a writer takes it.
template <class Record>
Record* heapLines(const std::vector<Record>& lines) {
    Record* block = table::allocateRecords<Record>(static_cast<long long>(lines.size()));
    if (!lines.empty()) {
        std::memcpy(block, lines.data(), lines.size() * sizeof(Record));
    }
    return block;
}

}  // namespace matchday
