// The cronista's points at the end of a session that keeps its work: the journal of what was
// typed (cronista/scoring.hpp), replayed onto the points table as it stands at the carry, so that
// points entered meanwhile by anyone else stay.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "season/merge.hpp"

namespace entry {

// Each entry gives its footballer its points in its matchday: in the line that holds them, else
// in a line appended. An entry of a matchday that closed while the session ran is left out, as is
// every entry once the points table is gone (the league is no longer scored): the close scored
// that matchday without it, and a points line of a closed matchday counts for nothing.
class PointsJournal : public season::Journal {
  public:
    // The journal of this run's scoring, taken once the console is left.
    PointsJournal();

    std::vector<std::string> tables() const override;
    season::Result<season::Done> replay(season::Transaction& transaction) override;
    // "the points of 3 footballers in matchday 2: the matchday closed while you scored".
    Notes notes() const override;

  private:
    bool empty_ = true;
    // Of the last replay: the footballers whose points were left out, by matchday closed
    // meanwhile, and all of them when the points table was gone.
    std::map<int, std::set<int>> closedMeanwhile_;
    std::set<int> noTable_;
};

}  // namespace entry
