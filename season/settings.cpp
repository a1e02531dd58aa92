// The operator's settings: their text and their file.
#include "season/settings.hpp"

#include "season/fileSteps.hpp"
#include "season/names.hpp"
#include "season/record.hpp"

namespace season {
namespace {

// Reads and rewrites the one setting known here, the history's length, and carries lines of other
// keys through a rewrite. Reading falls back to the defaults where the season or its file is
// missing, but a bad value is a failure that names the file. Writing takes the file's present text
// first, so that what it does not know survives.
constexpr std::string_view historyKey = "history";

std::string settingsPath() {
    return names::seasonPath(names::settings);
}

}  // namespace

std::optional<Settings> parseSettings(std::string_view text, std::string& why) {
    Settings settings;
    bool whole = true;
    eachKeyValue(text, [&](std::string_view, std::string_view key, std::string_view value) {
        // After a bad value the remaining lines are passed over, so `why` keeps telling of the
        // first one.
        if (key != historyKey || !whole) {
            return;
        }
        std::optional<int> n = wholeNumber<int>(value);
        if (!n || *n < 1) {
            why = "history \"" + std::string(value) + "\" is not a number of carries, 1 or more";
            whole = false;
            return;
        }
        // A later line wins: "history 5" and then "history 9" give 9.
        settings.history = *n;
    });
    if (!whole) {
        return std::nullopt;
    }
    return settings;
}

std::string formatSettings(const Settings& settings, std::string_view text) {
    std::string out;
    eachKeyValue(text, [&](std::string_view line, std::string_view key, std::string_view) {
        // Old history lines and empty lines are dropped, and the new value goes first: "color x",
        // "history 5" set to 50 becomes "history 50", "color x".
        if (key != historyKey && !line.empty()) {
            out.append(line).append("\n");
        }
    });
    return std::string(historyKey) + " " + std::to_string(settings.history) + "\n" + out;
}

Result<Settings> readSettings(const Season& season) {
    if (!season.exists()) {
        return Settings{};
    }
    Result<std::optional<std::string>> text =
        files::readSmall(season.folder(), names::settings, settingsPath());
    if (!text) {
        return text.failure();
    }
    if (!text->has_value()) {
        return Settings{};
    }
    std::string why;
    std::optional<Settings> settings = parseSettings(**text, why);
    if (!settings) {
        return failureBecause(settingsPath(), why);
    }
    return *settings;
}

Result<Done> writeSettings(const Season& season, const Settings& settings, bool replace) {
    Result<std::optional<std::string>> text =
        files::readSmall(season.folder(), names::settings, settingsPath());
    if (!text) {
        return text.failure();
    }
    // A file that is there stays as it is without being parsed, even when its values are bad.
    if (text->has_value() && !replace) {
        return Done{};
    }
    return files::replaceWith(season.folder(), names::settings,
                              formatSettings(settings, text->value_or("")), settingsPath());
}

}  // namespace season
