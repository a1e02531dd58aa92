// Inside season/: the league folder (the working directory) and its season's folders, each
// reached by a descriptor opened without following a link, starting from the league folder's
// own. A .season, a locks, sessions or pruning folder, a generation or its data/ that is a link
// or no folder is refused, naming the path.
#pragma once

#include <optional>

#include "season/fileSteps.hpp"
#include "season/result.hpp"

namespace season {

class Season {
  public:
    // Opens the league folder and, when it is there, .season. Nothing is made.
    static Result<Season> open();

    int league() const { return league_.get(); }
    bool exists() const { return season_.valid(); }
    // .season's descriptor, once it exists.
    int folder() const { return season_.get(); }
    // Makes .season when it is missing.
    Result<Done> make();

    // A folder of .season: names::locks, names::sessions, names::pruning; made when missing
    // with `make`, else a missing one is a failure (ENOENT).
    Result<files::Fd> sub(const char* name, bool make) const;
    // A generation's folder and its data/.
    Result<files::Fd> generation(int id) const;
    Result<files::Fd> generationData(int id) const;
    static Result<files::Fd> generationData(int generationFolder, int id);

  private:
    files::Fd league_;
    files::Fd season_;
};

// What stands at data in the league folder.
struct DataLink {
    enum class Kind {
        missing,
        folder,      // data/ is a folder of its own (or a file, which no table lies in)
        generation,  // a link of ours to generation `id`
        foreign,     // a link of another making: the operator's data folder elsewhere
    };
    Kind kind = Kind::missing;
    int id = 0;
};
Result<DataLink> readDataLink(int league);
// The generation that the link `name` in `dir` names, when it is a link of ours.
std::optional<int> ourLink(int dir, const char* name);

// The folder of the live tables: the current generation's data/, or data/ itself (through an
// operator's link) before the first carry.
Result<files::Fd> openLiveTables(const Season& season, const DataLink& data);

}  // namespace season
