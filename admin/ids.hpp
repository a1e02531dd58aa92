// The ids of a table: for each id the first record that holds it, and the records that hold an
// id again. Where a table's ids lie close together, as they do, an id is found in a direct
// table without hashing: the checks look up an id for every record of the largest tables.
#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace admin {

class Ids {
  public:
    // A record that holds the id of an earlier one.
    struct Repeat {
        int position;
        int first;
    };

    template <class Record, class Key>
    Ids(const Record* records, int count, Key key) {
        if (count <= 0) {
            return;
        }
        auto [low, high] =
            std::minmax_element(records, records + count,
                                [&](const Record& a, const Record& b) { return key(a) < key(b); });
        long long span = static_cast<long long>(key(*high)) - key(*low) + 1;
        bool direct = span <= 4 * static_cast<long long>(count) + 64;
        if (direct) {
            low_ = key(*low);
            direct_.assign(static_cast<std::size_t>(span), none);
        }
        for (int i = 0; i < count; ++i) {
            int& first = direct ? direct_[slot(key(records[i]))]
                                : hashed_.try_emplace(key(records[i]), none).first->second;
            if (first == none) {
                first = i;
            } else {
                repeats_.push_back({i, first});
            }
        }
    }

    // The position of the first record that holds `id`, or -1.
    int first(int id) const {
        if (!direct_.empty()) {
            long long at = static_cast<long long>(id) - low_;
            return at >= 0 && at < static_cast<long long>(direct_.size())
                       ? direct_[static_cast<std::size_t>(at)]
                       : none;
        }
        auto found = hashed_.find(id);
        return found == hashed_.end() ? none : found->second;
    }

    bool has(int id) const { return first(id) != none; }

    // Every record whose id an earlier record holds, in table order.
    const std::vector<Repeat>& repeats() const { return repeats_; }

  private:
    static constexpr int none = -1;

    std::size_t slot(int id) const { return static_cast<std::size_t>(id - low_); }

    long long low_ = 0;
    std::vector<int> direct_;
    std::unordered_map<int, int> hashed_;
    std::vector<Repeat> repeats_;
};

}  // namespace admin
