// The names of the season in a league folder, and how a name is read back: a generation's
// folder, the data link's text, a killed writer's temporary. Names alone, no file is touched.
//
//   data -> .season/NNNNNN/data   the current generation (a relative link), once carried
//   .season/settings              the operator's settings ("history 200")
//   .season/intent                a carry under way: the ids it makes
//   .season/NNNNNN/carry          the record of carry NNNNNN
//   .season/NNNNNN/data/          a generation's tables
//   .season/NNNNNN/base           marks the data/ folder that a first carry moved aside
//   .season/pruning/NNNNNN        a generation taken out of the history, being removed
//   .season/locks/NAME.lock       the locks; .season/sessions/ the sessions
//   .data.new                     the new link before its rename over data
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace season::names {

inline constexpr const char* season = ".season";
// Inside .season.
inline constexpr const char* locks = "locks";
inline constexpr const char* sessions = "sessions";
inline constexpr const char* pruning = "pruning";
inline constexpr const char* intent = "intent";
inline constexpr const char* settings = "settings";
// Inside a generation.
inline constexpr const char* record = "carry";
inline constexpr const char* baseMark = "base";
inline constexpr const char* data = "data";
// In the league folder.
inline constexpr const char* dataLink = "data";
inline constexpr const char* nextLink = ".data.new";

// The name a file of .season is written under before it is renamed into place ("intent.new").
std::string pending(std::string_view name);

// A generation's folder name, "000012", and its path as messages show it, ".season/000012".
std::string generation(int id);
std::string generationPath(int id);
// The id that a name of .season stands for: 6 to 9 digits, exactly as generation() writes it.
std::optional<int> idOfName(std::string_view name);

// The text of the data link to generation `id`, ".season/000012/data", and the id that a link's
// text names: only a text exactly of that form is one of ours.
std::string linkText(int id);
std::optional<int> idOfLink(std::string_view text);

// A path as messages show it: "data/NAME", ".season/NAME".
std::string dataPath(std::string_view name);
std::string seasonPath(std::string_view name);

// A table's name in data/: "data/Plantillas.txt" and "Plantillas.txt" both name "Plantillas.txt".
// Empty for a path that names no file of data/ ("outputfiles/x", "data/a/b", "..").
std::string tableName(std::string_view table);

// Whether `name` is a temporary that a writer of a data table makes beside it: ".NAME.XXXXXX",
// the store's atomic file's name, where NAME is a table of the league (a scored one's too)
// or itself such a temporary.
bool isTemporary(std::string_view name);

}  // namespace season::names
