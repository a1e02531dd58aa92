// The standings after a matchday: every roster with its results, ranked.
#include "matchday/standings.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <unordered_set>
#include <utility>

#include "matchday/rules.hpp"
#include "store/table/idMap.hpp"
#include "store/table/records.hpp"

namespace matchday {

namespace {

// Every closed matchday from 1 on, ascending. A results table holds a few matchdays, each on a
// run of lines: only a change of matchday needs the set.
std::vector<int> closedMatchdays(std::span<const Jornada> results) {
    std::unordered_set<int> seen;
    int previous = 0;
    for (const Jornada& r : results) {
        if (r.matchday >= 1 && r.matchday != previous) {
            seen.insert(r.matchday);
            previous = r.matchday;
        }
    }
    std::vector<int> days(seen.begin(), seen.end());
    std::sort(days.begin(), days.end());
    return days;
}

// Every roster's result in every closed matchday, a cell per roster id and matchday, made in
// one walk over the results table: a later line for the same matchday and roster replaces an
// earlier one. A row shows the matchdays up to the standings' one; those after it are taken off
// its rating.
class Results {
  public:
    Results(int matchday, std::span<const Plantilla> rosters, std::span<const Jornada> results)
        : days_(closedMatchdays(results)),
          shown_(static_cast<std::size_t>(std::upper_bound(days_.begin(), days_.end(), matchday) -
                                          days_.begin())),
          dayAt_(std::span<const int>(days_), [](int day) { return day; }),
          slotOf_(rosters, [](const Plantilla& r) { return r.id; }) {
        for (std::size_t at = 0; at < days_.size(); ++at) {
            dayAt_.set(days_[at], static_cast<int>(at));
        }
        std::size_t slots = 0;
        for (const Plantilla& r : rosters) {
            if (slotOf_.get(r.id) == table::IdMap::none) {
                slotOf_.set(r.id, static_cast<int>(slots++));
            }
        }
        cells_.resize(slots * days_.size());
        shownSums_.assign(slots, 0);
        laterSums_.assign(slots, 0);
        // The sums are kept as the cells are filled: a line that replaces an earlier one takes
        // the earlier one's points off.
        for (const Jornada& r : results) {
            int day = dayAt_.get(r.matchday);
            int slot = slotOf_.get(r.rosterId);
            if (day != table::IdMap::none && slot != table::IdMap::none) {
                auto at = static_cast<std::size_t>(slot);
                std::optional<int>& cell =
                    cells_[at * days_.size() + static_cast<std::size_t>(day)];
                long long& sum =
                    static_cast<std::size_t>(day) < shown_ ? shownSums_[at] : laterSums_[at];
                sum += static_cast<long long>(r.points) - cell.value_or(0);
                cell = r.points;
            }
        }
    }

    std::vector<int> shownMatchdays() const {
        return std::vector<int>(days_.begin(), days_.begin() + static_cast<long>(shown_));
    }

    // Where a roster's results start among the cells.
    std::size_t startOf(int rosterId) const { return slotAt(rosterId) * days_.size(); }

    // The sum of a roster's points in the matchdays shown, or in those after them.
    long long shownSum(int rosterId) const { return shownSums_[slotAt(rosterId)]; }
    long long laterSum(int rosterId) const { return laterSums_[slotAt(rosterId)]; }

    // The cells, handed on to the standings that show them.
    std::vector<std::optional<int>> take() { return std::move(cells_); }

  private:
    std::size_t slotAt(int rosterId) const {
        return static_cast<std::size_t>(slotOf_.get(rosterId));
    }

    std::vector<int> days_;
    std::size_t shown_;
    table::IdMap dayAt_;   // a closed matchday's index among them
    table::IdMap slotOf_;  // a roster id's row of cells
    std::vector<std::optional<int>> cells_;
    std::vector<long long> shownSums_;  // of each row of cells, the matchdays shown
    std::vector<long long> laterSums_;  // and those after them
};

// The owner of each roster by its userId: the last user that bears it.
class Owners {
  public:
    explicit Owners(std::span<const User> users)
        : users_(users), userAt_(users, [](const User& u) { return u.id; }) {
        for (std::size_t i = 0; i < users.size(); ++i) {
            userAt_.set(users[i].id, static_cast<int>(i));
        }
    }

    // Copies the name of the user that bears `userId` into `name`, or "" for none.
    void nameOf(int userId, char (&name)[sizeof User::name]) const {
        int at = userAt_.get(userId);
        if (at == table::IdMap::none) {
            name[0] = '\0';
        } else {
            std::memcpy(name, users_[static_cast<std::size_t>(at)].name, sizeof name);
        }
    }

  private:
    std::span<const User> users_;
    table::IdMap userAt_;
};

}  // namespace

Standings standingsAfter(int matchday, std::span<const User> users,
                         std::span<const Plantilla> rosters, std::span<const Jornada> results) try {
    Standings standings{matchday, {}, {}, {}};
    Results gathered(matchday, rosters, results);
    Owners owners(users);
    standings.matchdays = gathered.shownMatchdays();
    // The ratings as they stood, then the order: rating descending, and of two equal ratings the
    // lower position first, which makes every key distinct.
    struct Place {
        int rating;
        int position;
    };
    std::vector<Place> order;
    order.reserve(rosters.size());
    for (std::size_t i = 0; i < rosters.size(); ++i) {
        long long later = gathered.laterSum(rosters[i].id);
        order.push_back(
            {saturated(static_cast<long long>(rosters[i].rating) - later), static_cast<int>(i)});
    }
    std::sort(order.begin(), order.end(), [](const Place& a, const Place& b) {
        return a.rating != b.rating ? a.rating > b.rating : a.position < b.position;
    });
    standings.rows.resize(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Plantilla& r = rosters[static_cast<std::size_t>(order[k].position)];
        Standing& row = standings.rows[k];
        row.position = order[k].position;
        row.rosterId = r.id;
        std::memcpy(row.roster, r.name, sizeof row.roster);
        owners.nameOf(r.userId, row.owner);
        row.results = gathered.startOf(r.id);
        row.total = saturated(gathered.shownSum(r.id));
        row.rating = order[k].rating;
        row.funds = r.funds;
    }
    standings.results = gathered.take();
    return standings;
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

}  // namespace matchday
