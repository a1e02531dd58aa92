// Inside season/: an operator's relative link, carried into a generation.
#include "season/linkPlace.hpp"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "season/names.hpp"

namespace season {

std::optional<std::string> LinkPlace::carried(const std::string& text) {
    if (same_ || text.starts_with("/")) {
        return text;
    }
    if (base_.empty()) {
        std::unique_ptr<char, decltype(&std::free)> real(realpath(names::dataLink, nullptr),
                                                         &std::free);
        if (!real) {
            return std::nullopt;
        }
        base_ = real.get();
    }
    // Once swapped, data is a link and a ".." just past it climbs out of the new generation.
    // base_ is a real path, so the leading ".." are resolved here by name; a later one follows
    // the link before it, as it did before the carry.
    std::size_t climb = 0;
    while (climb < text.size()) {
        std::size_t end = text.find('/', climb);
        std::string_view part = std::string_view(text).substr(climb, end - climb);
        if (!part.empty() && part != "." && part != "..") {
            break;
        }
        climb = end == std::string::npos ? text.size() : end + 1;
    }
    return std::filesystem::path(base_ + "/" + text.substr(0, climb)).lexically_normal().string() +
           text.substr(climb);
}

}  // namespace season
