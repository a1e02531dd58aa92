// The points table as the cronista's scoring changes it.
#include "matchday/pointsBook.hpp"

#include <new>

namespace matchday {

PointsBook::PointsBook(table::Array<Punto>& points) try : points_(points) {
    lineOf_.reserve(static_cast<std::size_t>(puntocount > 0 ? puntocount : 0));
    for (int i = 0; i < puntocount; ++i) {
        const Punto& line = points_.get()[i];
        lineOf_[keyOf(line.matchday, line.footballerId)] = i;
    }
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

std::optional<int> PointsBook::pointsOf(int matchday, int footballerId) const {
    auto found = lineOf_.find(keyOf(matchday, footballerId));
    if (found == lineOf_.end()) {
        return std::nullopt;
    }
    return points_.get()[found->second].points;
}

void PointsBook::put(int matchday, int footballerId, int points) try {
    // For a new pair, puntocount is read here before addPunto raises it, so it is the index of the
    // line about to be appended: with 5 lines, 5. A known pair keeps its stored index.
    auto [found, isNew] = lineOf_.try_emplace(keyOf(matchday, footballerId), puntocount);
    if (!isNew) {
        points_.get()[found->second].points = points;
        return;
    }
    addPunto(Punto{matchday, footballerId, points}, points_.address());
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

}  // namespace matchday
