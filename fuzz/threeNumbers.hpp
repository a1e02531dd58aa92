// What the round trip states about a table whose lines are three numbers, the last one signed,
// written "%02d-%03d-%d": the scored league's points, results and line-ups.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fuzz/roundTrip.hpp"

namespace fuzz {

template <class Line, int (*Load)(const char*, Line**), int (*Write)(const char*, Line*),
          int* Count>
struct ThreeNumbers {
    using Record = Line;
    using Plain = Line;
    static constexpr bool releases = true;
    static int load(const char* path, Record** records) { return Load(path, records); }
    static int write(const char* path, Record* records) { return Write(path, records); }
    static int count() { return *Count; }
    static int countAfterLoad(int lines) { return lines; }
    static int entries(int lines) { return lines; }
    static int written(int lines) { return lines; }

    static Plain plain(const Record& record, std::vector<void*>& /*owned*/) { return record; }

    static Plain expected(std::string_view line) {
        SplitLine f = split(line, 2);
        return Record{number(f.middle[0]), number(f.middle[1]), number(f.last)};
    }

    static std::string line(const Record& record) {
        auto [first, second, last] = record;
        return formatted("%02d-%03d-%d\n", first, second, last);
    }

    // A negative number other than the last loses its sign: its minus joins the separator.
    static bool representable(const Record& record) {
        [[maybe_unused]] auto [first, second, last] = record;
        return first >= 0 && second >= 0;
    }
};

}  // namespace fuzz
