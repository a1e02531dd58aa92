// The ids of a table: for each id the first record that holds it, and the records that hold an
// id again; the ids are found as a close finds them (store/table/idMap.hpp).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "store/table/idMap.hpp"

namespace admin {

class Ids {
  public:
    // A record that holds the id of an earlier one.
    struct Repeat {
        int position;
        int first;
    };

    template <class Record, class Key>
    Ids(const Record* records, int count, Key key)
        : firsts_(std::span<const Record>(records, count > 0 ? static_cast<std::size_t>(count) : 0),
                  key) {
        for (int i = 0; i < count; ++i) {
            int id = key(records[i]);
            if (int first = firsts_.get(id); first != table::IdMap::none) {
                repeats_.push_back({i, first});
            } else {
                firsts_.set(id, i);
            }
        }
    }

    // The position of the first record that holds `id`, or -1.
    int first(int id) const { return firsts_.get(id); }

    bool has(int id) const { return first(id) != table::IdMap::none; }

    // Every record whose id an earlier record holds, in table order.
    const std::vector<Repeat>& repeats() const { return repeats_; }

  private:
    table::IdMap firsts_;
    std::vector<Repeat> repeats_;
};

}  // namespace admin
