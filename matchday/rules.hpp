// The numbers of the game: the points a footballer may earn in one matchday, and how the sums
// of points are kept within the 32 bits that every number of the tables has.
#pragma once

#include <climits>

namespace matchday {

// A footballer earns from -20 to 40 points in one matchday: a poor game costs a roster less
// than a great one earns it. The cronista's entries are held to this range, and check names a
// points line outside it; a close takes the points as the table holds them.
inline constexpr int lowestPoints = -20;
inline constexpr int highestPoints = 40;

constexpr bool isInRange(long long points) {
    return points >= lowestPoints && points <= highestPoints;
}

// Every sum of the game (a roster's points in a matchday, a rating or a value that rises by
// them, a total) is added in 64 bits and saturates at the ends of the 32-bit range, as the
// store's loaders do with a number beyond it: a rating never wraps around to a loss.
constexpr int saturated(long long value) {
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

}  // namespace matchday
