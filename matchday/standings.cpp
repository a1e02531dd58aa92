// The standings after a matchday: every roster with its results, ranked.
#include "matchday/standings.hpp"

#include <algorithm>
#include <cstddef>
#include <new>
#include <unordered_set>
#include <utility>

#include "console/groups.hpp"
#include "matchday/rules.hpp"
#include "store/table/bytes.hpp"
#include "store/table/records.hpp"

namespace matchday {

namespace {

template <std::size_t N>
std::string textOf(const char (&field)[N]) {
    return std::string(field, table::textLength(field));
}

template <class Key>
std::vector<int> rosterKeys(std::span<const Plantilla> rosters, Key key) {
    std::vector<int> keys;
    keys.reserve(rosters.size());
    for (const Plantilla& r : rosters) {
        keys.push_back(key(r));
    }
    return keys;
}

int rosterOfResult(const Jornada& j) {
    return j.rosterId;
}
int idOfUser(const User& u) {
    return u.id;
}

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

// The results that a row gathers, by the index of their matchday among all the closed ones:
// those it shows go to the row, those after the standings' matchday are summed to take them
// off its rating. A later line for the same matchday replaces an earlier one.
class Results {
  public:
    Results(int matchday, std::span<const Plantilla> rosters, std::span<const Jornada> results)
        : results_(results),
          days_(closedMatchdays(results)),
          shown_(static_cast<std::size_t>(std::upper_bound(days_.begin(), days_.end(), matchday) -
                                          days_.begin())),
          byRoster_(rosterKeys(rosters, [](const Plantilla& r) { return r.id; }), results.data(),
                    static_cast<int>(results.size()), rosterOfResult),
          later_(days_.size() - shown_) {}

    std::vector<int> shownMatchdays() const {
        return std::vector<int>(days_.begin(), days_.begin() + static_cast<long>(shown_));
    }

    // Fills the row's points and returns the sum of its points after the standings' matchday.
    long long gather(int rosterId, std::vector<std::optional<int>>& points) {
        points.assign(shown_, std::nullopt);
        touched_.clear();
        for (int k : byRoster_.of(rosterId)) {
            const Jornada& r = results_[static_cast<std::size_t>(k)];
            auto day = std::lower_bound(days_.begin(), days_.end(), r.matchday);
            if (day == days_.end() || *day != r.matchday) {
                continue;
            }
            auto at = static_cast<std::size_t>(day - days_.begin());
            if (at < shown_) {
                points[at] = r.points;
            } else {
                later_[at - shown_] = r.points;
                touched_.push_back(at - shown_);
            }
        }
        long long laterSum = 0;
        for (std::size_t at : touched_) {
            if (later_[at].has_value()) {
                laterSum += *later_[at];
                later_[at].reset();
            }
        }
        return laterSum;
    }

  private:
    std::span<const Jornada> results_;
    std::vector<int> days_;
    std::size_t shown_;
    console::Groups byRoster_;
    std::vector<std::optional<int>> later_;
    std::vector<std::size_t> touched_;
};

// The owner of each roster by its userId: the last user that bears it.
class Owners {
  public:
    Owners(std::span<const User> users, std::span<const Plantilla> rosters)
        : users_(users),
          byId_(rosterKeys(rosters, [](const Plantilla& r) { return r.userId; }), users.data(),
                static_cast<int>(users.size()), idOfUser) {}

    std::string of(int userId) const {
        std::span<const int> found = byId_.of(userId);
        return found.empty() ? std::string()
                             : textOf(users_[static_cast<std::size_t>(found.back())].name);
    }

  private:
    std::span<const User> users_;
    console::Groups byId_;
};

}  // namespace

Standings standingsAfter(int matchday, std::span<const User> users,
                         std::span<const Plantilla> rosters, std::span<const Jornada> results) try {
    Standings standings{matchday, {}, {}};
    Results gathered(matchday, rosters, results);
    Owners owners(users, rosters);
    standings.matchdays = gathered.shownMatchdays();
    standings.rows.reserve(rosters.size());
    for (std::size_t i = 0; i < rosters.size(); ++i) {
        const Plantilla& r = rosters[i];
        Standing row{
            static_cast<int>(i), r.id, textOf(r.name), owners.of(r.userId), {}, 0, 0, r.funds};
        long long later = gathered.gather(r.id, row.points);
        long long total = 0;
        for (const std::optional<int>& p : row.points) {
            total += p.value_or(0);
        }
        row.total = saturated(total);
        row.rating = saturated(static_cast<long long>(r.rating) - later);
        standings.rows.push_back(std::move(row));
    }
    // Stable: of two equal ratings the roster that came first in the table stays first.
    std::stable_sort(standings.rows.begin(), standings.rows.end(),
                     [](const Standing& a, const Standing& b) { return a.rating > b.rating; });
    return standings;
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

}  // namespace matchday
