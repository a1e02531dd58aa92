// The operator's settings of a season league, .season/settings: one "KEY VALUE" line each.
// `history N` keeps the last N carries in the history (200 when unset, at least 1). A line of
// another key is kept as it is when the file is rewritten.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "season/folders.hpp"
#include "season/result.hpp"

namespace season {

inline constexpr int defaultHistory = 200;

struct Settings {
    int history = defaultHistory;

    bool operator==(const Settings&) const = default;
};

// The settings that `text` holds; nothing, with `why` said, when a known key's value is none.
std::optional<Settings> parseSettings(std::string_view text, std::string& why);
// `text` (a settings file's, or empty) with its values set to `settings`.
std::string formatSettings(const Settings& settings, std::string_view text);

// Inside season/: the settings of the league, the defaults where there is no file.
Result<Settings> readSettings(const Season& season);
// Writes the settings file with `settings` when it is missing, or with `replace` always.
Result<Done> writeSettings(const Season& season, const Settings& settings, bool replace);

}  // namespace season
