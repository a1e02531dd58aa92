// What league-admin finds in a league's tables, kept by file and shown by line.
#include "admin/report.hpp"

#include <algorithm>
#include <utility>

namespace admin {

// Gathers findings into one list per path, with the paths in the order they were first named, and
// turns them into text, counts or a narrower report on request. Recording goes through entry(),
// which finds a path's list or starts an empty one; the queries walk files_ and leave it
// unchanged. Sorting waits until print(), so findings may be added in any order.
Report::Report(std::string folder) : folder_(std::move(folder)) {}

Report::File& Report::entry(const char* path) {
    for (File& file : files_) {
        if (file.path == path) {
            return file;
        }
    }
    // Growing files_ can move its elements, so the reference returned holds only until another
    // path is added.
    files_.push_back({path, {}});
    return files_.back();
}

void Report::file(const char* path) {
    entry(path);
}

void Report::add(const char* path, int line, Severity severity, Kind kind, std::string message) {
    entry(path).findings.push_back({line, severity, kind, std::move(message)});
}

bool Report::print(FILE* out, bool (*shown)(const Finding&)) const {
    for (const File& file : files_) {
        std::vector<const Finding*> order;
        order.reserve(file.findings.size());
        for (const Finding& finding : file.findings) {
            if (shown == nullptr || shown(finding)) {
                order.push_back(&finding);
            }
        }
        std::stable_sort(order.begin(), order.end(),
                         [](const Finding* a, const Finding* b) { return a->line < b->line; });
        for (const Finding* finding : order) {
            const char* severity = finding->severity == Severity::error ? "error" : "warning";
            if (finding->line > 0) {
                std::fprintf(out, "%s%s:%d: %s: %s\n", folder_.c_str(), file.path.c_str(),
                             finding->line, severity, finding->message.c_str());
            } else {
                std::fprintf(out, "%s%s: %s: %s\n", folder_.c_str(), file.path.c_str(), severity,
                             finding->message.c_str());
            }
        }
    }
    // The stream's error flag remembers a failed fprintf above, and the flush brings out a failure
    // still waiting in the buffer.
    return std::fflush(out) == 0 && std::ferror(out) == 0;
}

int Report::count(Severity severity) const {
    int n = 0;
    for (const File& file : files_) {
        n += static_cast<int>(
            std::count_if(file.findings.begin(), file.findings.end(),
                          [&](const Finding& f) { return f.severity == severity; }));
    }
    return n;
}

// A path that was never named gives an empty report.
Report Report::about(const char* path, const std::string& shown) const {
    Report only(folder_);
    for (const File& file : files_) {
        if (file.path == path) {
            only.files_.push_back({shown, file.findings});
        }
    }
    return only;
}

bool Report::any(const char* path, bool (*matches)(const Finding&)) const {
    for (const File& file : files_) {
        if (file.path == path) {
            return std::any_of(file.findings.begin(), file.findings.end(), matches);
        }
    }
    return false;
}

}  // namespace admin
