// The points table as the cronista's scoring changes it: a footballer's points in a matchday
// found by the two, and set as the rule of the table has it. The session's scoring and the
// carry that replays its journal onto the table as it then stands change it through this one
// piece, so that with nothing changed in between the carry gives the session's own output.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "store/puntosLoad.hpp"
#include "store/table/records.hpp"

namespace matchday {

class PointsBook {
  public:
    // Indexes the loaded table `points` (puntocount records), which stays the caller's and is
    // changed in place; it must outlive the book. Memory: a failed allocation ends the program.
    explicit PointsBook(table::Array<Punto>& points);

    // The footballer's points in the matchday: those of the last line for the two, as a close
    // reads them; nothing when no line holds them.
    std::optional<int> pointsOf(int matchday, int footballerId) const;

    // Gives the footballer `points` in the matchday: the line that pointsOf reads is changed in
    // place, else a line is appended (addPunto, puntocount one more).
    void put(int matchday, int footballerId, int points);

  private:
    static std::uint64_t keyOf(int matchday, int footballerId) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(matchday)) << 32U |
               static_cast<std::uint32_t>(footballerId);
    }

    table::Array<Punto>& points_;
    std::unordered_map<std::uint64_t, int> lineOf_;
};

}  // namespace matchday
