// What league-admin finds in a league's tables: one finding per line of the report, in the form
// that editors and compilers use (FILE:LINE: severity: message), by file and then by line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace admin {

enum class Severity { warning, error };

// What a finding is about: a line that the program reads otherwise than it is written (or a
// byte it shows as it is), a text that the program cuts at load, a record that names what is
// not there or repeats what is, work that the tables do not hold yet, a file in data/ that is no
// table.
enum class Kind { line, width, reference, pending, stray };

struct Finding {
    int line;  // 0 for the file as a whole
    Severity severity;
    Kind kind;
    std::string message;
};

class Report {
  public:
    // `folder` is put before every path shown: the league folder as the user named it, or
    // empty for the working directory.
    explicit Report(std::string folder = "");

    // Names a file of the league (its path inside the league folder), so that the report shows
    // the files in the order they were first named.
    void file(const char* path);

    void add(const char* path, int line, Severity severity, Kind kind, std::string message);

    // Writes the findings that `shown` keeps (all of them by default) to `out`, each file's in
    // the order of its lines. Returns false when `out` could not take them.
    bool print(FILE* out, bool (*shown)(const Finding&) = nullptr) const;

    int count(Severity severity) const;
    // The findings about `path` alone, shown as `shown` (an edited copy of the table).
    Report about(const char* path, const std::string& shown) const;
    // Whether some finding about `path` is one that `matches` keeps.
    bool any(const char* path, bool (*matches)(const Finding&)) const;

  private:
    struct File {
        std::string path;
        std::vector<Finding> findings;
    };

    File& entry(const char* path);

    std::string folder_;
    std::vector<File> files_;
};

}  // namespace admin
