// The listing index: the positions of a table's records grouped by key, built once per listing
// so that a listing walks each table a fixed number of times instead of once per key.
//
// Contract: of(key) gives the positions whose key is `key`, in table order; none for a key that
// was not asked for. Groups owns its memory; the records are only read while it is built.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace console {

// A set of keys that a listing asks about once per record of a large table: a bitmap over the
// keys' range where that range is small enough, a hash set otherwise. A bitmap answers without
// the division that hashing an int into its buckets costs.
class KeySet {
  public:
    explicit KeySet(const std::vector<int>& keys) {
        if (keys.empty()) {
            return;
        }
        auto [low, high] = std::minmax_element(keys.begin(), keys.end());
        long long span = static_cast<long long>(*high) - *low + 1;
        if (span <= largestBitmap) {
            low_ = *low;
            bits_.assign(static_cast<std::size_t>(span), false);
            for (int key : keys) {
                bits_[static_cast<std::size_t>(key - low_)] = true;
            }
            return;
        }
        hashed_.insert(keys.begin(), keys.end());
    }

    bool has(int key) const {
        if (!bits_.empty()) {
            long long at = static_cast<long long>(key) - low_;
            return at >= 0 && at < static_cast<long long>(bits_.size()) &&
                   bits_[static_cast<std::size_t>(at)];
        }
        return hashed_.contains(key);
    }

  private:
    static constexpr long long largestBitmap = 1LL << 26;  // 8 MiB
    long long low_ = 0;
    std::vector<bool> bits_;
    std::unordered_set<int> hashed_;
};

class Groups {
  public:
    // Walks the table twice: once to size the groups, once to place the positions.
    template <class Record, class KeyOf>
    Groups(const std::vector<int>& keys, const Record* records, int count, KeyOf keyOf) {
        numberGroups(keys);
        std::size_t size = static_cast<std::size_t>(count > 0 ? count : 0);
        start_.assign(groups_ + 1, 0);
        for (std::size_t i = 0; i < size; ++i) {
            std::size_t g = groupOfKey(keyOf(records[i]));
            if (g != none) {
                ++start_[g + 1];
            }
        }
        for (std::size_t g = 1; g < start_.size(); ++g) {
            start_[g] += start_[g - 1];
        }
        positions_.resize(start_.back());
        std::vector<std::size_t> next(start_.begin(), start_.end() - 1);
        for (std::size_t i = 0; i < size; ++i) {
            std::size_t g = groupOfKey(keyOf(records[i]));
            if (g != none) {
                positions_[next[g]++] = static_cast<int>(i);
            }
        }
    }

    std::span<const int> of(int key) const {
        std::size_t g = groupOfKey(key);
        if (g == none) {
            return {};
        }
        return std::span<const int>(positions_).subspan(start_[g], start_[g + 1] - start_[g]);
    }

    // Calls visit(record) for each record whose key is `key`, in table order. The records lie
    // scattered over a large table, and the groups follow one another in the order of their
    // keys: the record some places ahead in that order is asked for early, so that the cache
    // misses of a listing overlap instead of waiting one after the other.
    template <class Record, class Visit>
    void forEach(int key, const Record* records, Visit visit) const {
        std::size_t g = groupOfKey(key);
        if (g == none) {
            return;
        }
        for (std::size_t k = start_[g]; k < start_[g + 1]; ++k) {
            if (k + ahead < positions_.size()) {
                __builtin_prefetch(&records[positions_[k + ahead]]);
            }
            visit(records[positions_[k]]);
        }
    }

  private:
    static constexpr std::size_t none = SIZE_MAX;
    static constexpr std::size_t ahead = 16;

    // Keys that lie close together, as a table's ids do, find their group through a direct
    // index: a listing looks up every record of a large table, and a hash map's scattered
    // nodes make each lookup a cache miss. Other keys go through a hash map.
    void numberGroups(const std::vector<int>& keys) {
        if (keys.empty()) {
            return;
        }
        auto [low, high] = std::minmax_element(keys.begin(), keys.end());
        long long span = static_cast<long long>(*high) - *low + 1;
        if (span <= 4 * static_cast<long long>(keys.size()) + 64) {
            low_ = *low;
            direct_.assign(static_cast<std::size_t>(span), none);
            for (int key : keys) {
                std::size_t& g = direct_[static_cast<std::size_t>(key - low_)];
                g = g == none ? groups_++ : g;
            }
            return;
        }
        asked_ = KeySet(keys);
        hashed_.reserve(keys.size());
        for (int key : keys) {
            if (hashed_.try_emplace(key, groups_).second) {
                ++groups_;
            }
        }
    }

    // Most records of a listing's table have a key that was not asked for: the direct index
    // holds none for them, and the key set turns them away before any hashing.
    std::size_t groupOfKey(int key) const {
        if (!direct_.empty()) {
            long long at = static_cast<long long>(key) - low_;
            return at >= 0 && at < static_cast<long long>(direct_.size())
                       ? direct_[static_cast<std::size_t>(at)]
                       : none;
        }
        if (!asked_.has(key)) {
            return none;
        }
        auto found = hashed_.find(key);
        return found == hashed_.end() ? none : found->second;
    }

    KeySet asked_{{}};
    std::size_t groups_ = 0;
    long long low_ = 0;
    std::vector<std::size_t> direct_;
    std::unordered_map<int, std::size_t> hashed_;
    std::vector<std::size_t> start_;
    std::vector<int> positions_;
};

}  // namespace console
