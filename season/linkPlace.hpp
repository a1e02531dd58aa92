// Inside season/: where an operator's relative link in data/ points, said from a new generation.
// Generations lie at one depth, so their links carry over as they are; data/ as a folder of its
// own (or reached through an operator's link) lies elsewhere, so its relative links are made
// absolute, and keep reaching the file they reached.
#pragma once

#include <optional>
#include <string>

namespace season {

class LinkPlace {
  public:
    // `fromGeneration`: the links come from a generation, not from data/ itself.
    explicit LinkPlace(bool fromGeneration) : same_(fromGeneration) {}

    // The text that a link of `text` is made with in the new generation; nothing when data/'s
    // real path cannot be found.
    std::optional<std::string> carried(const std::string& text);

  private:
    bool same_;
    std::string base_;
};

}  // namespace season
