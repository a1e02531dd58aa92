// Reading an import's CSV file against its table: the header, then each line judged field by
// field. A file is read in parts side by side where it is large and every line is one the table
// holds as it is; whenever there is anything to say, it is read from its start in order, so that
// the findings come as they are found and none is ever held.
#pragma once

#include <vector>

#include "admin/import.hpp"
#include "admin/importColumns.hpp"
#include "admin/importInput.hpp"
#include "admin/progress.hpp"

namespace admin {

// The file's records that the table can hold whole, each with its line.
template <class Import>
struct Parsed {
    std::vector<typename Import::Record> records;
    std::vector<long long> lines;
};

// Reads the header and every line of `input`, reporting to `messages` each one that the table
// cannot hold whole and every change the options made; what the table can hold goes to `parsed`.
template <class Import>
void parseInput(Input& input, const ImportOptions& options, Messages& messages, Progress& progress,
                Parsed<Import>& parsed);

extern template void parseInput<FootballerImport>(Input&, const ImportOptions&, Messages&,
                                                  Progress&, Parsed<FootballerImport>&);
extern template void parseInput<TeamImport>(Input&, const ImportOptions&, Messages&, Progress&,
                                            Parsed<TeamImport>&);

}  // namespace admin
