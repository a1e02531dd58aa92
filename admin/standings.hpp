// league-admin standings: every roster of a scored league ranked as the participant's ranking
// ranks them, with its points in each closed matchday, as aligned text, CSV or a page of HTML.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace admin {

enum class StandingsFormat { text, csv, html };

// The format that `name` names ("text", "csv", "html"), or nothing.
std::optional<StandingsFormat> standingsFormatNamed(std::string_view name);

struct StandingsOptions {
    // The standings as they stood after this matchday; the last closed one when unset.
    std::optional<int> matchday;
    StandingsFormat format = StandingsFormat::text;
    // The file to write them to, whole or not at all, relative to the league folder; standard
    // output when empty or "-".
    std::string output;
};

// Writes the standings. A league with no closed matchday (or none scored) says so in one line
// and exits 0; a matchday not closed yet is refused. Returns the exit status: 0 when written, 1
// when refused or failed, with the reason on standard error.
int standings(const StandingsOptions& options);

}  // namespace admin
