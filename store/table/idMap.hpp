// A number kept for each id of a table, found in a direct table over the ids' range where that
// range is not much wider than the table, in a hash map otherwise. A close and the checks look up
// an id for every line of their largest tables, and the ids of a league lie close together.
//
// Contract: get gives what the last set gave the id, or `none`, for any id at all; set takes
// only an id of the records the map was made for. Memory: a failed allocation throws
// std::bad_alloc, which its users turn into the store's out-of-memory end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <unordered_map>
#include <vector>

namespace table {

class IdMap {
  public:
    static constexpr int none = -1;

    template <class Record, class Key>
    IdMap(std::span<const Record> records, Key key) {
        if (records.empty()) {
            return;
        }
        auto [low, high] =
            std::minmax_element(records.begin(), records.end(),
                                [&](const Record& a, const Record& b) { return key(a) < key(b); });
        long long span = static_cast<long long>(key(*high)) - key(*low) + 1;
        // Four bytes a slot: at most 64 bytes a record, however the ids are spread.
        if (span <= 16 * static_cast<long long>(records.size()) + 4096) {
            low_ = key(*low);
            direct_.assign(static_cast<std::size_t>(span), none);
        } else {
            hashed_.reserve(records.size());
        }
    }

    int get(int id) const {
        if (!direct_.empty()) {
            long long at = static_cast<long long>(id) - low_;
            return at >= 0 && at < static_cast<long long>(direct_.size())
                       ? direct_[static_cast<std::size_t>(at)]
                       : none;
        }
        auto found = hashed_.find(id);
        return found == hashed_.end() ? none : found->second;
    }

    void set(int id, int value) {
        if (!direct_.empty()) {
            direct_[static_cast<std::size_t>(static_cast<long long>(id) - low_)] = value;
        } else {
            hashed_[id] = value;
        }
    }

  private:
    long long low_ = 0;
    std::vector<int> direct_;
    std::unordered_map<int, int> hashed_;
};

}  // namespace table
