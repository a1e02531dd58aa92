// What the season tests share.
#include "seasonLeague.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "consoleCase.hpp"
#include "faultLeague.hpp"

namespace seasonCase {

namespace fs = std::filesystem;

harness::Setup visit(const std::string& keys, std::vector<std::string> arguments) {
    harness::Setup setup;
    setup.data = fault::smallLeague();
    setup.input = keys;
    setup.arguments = std::move(arguments);
    setup.timeoutSeconds = 20;
    return setup;
}

std::string bramBuysDev() {
    return cases::bram("2\n1\n3\n4\n5\n6\n");
}

std::string albaBuysBen() {
    return cases::alba("2\n0\n3\n2\n5\n6\n");
}

std::optional<std::string> fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

namespace {

std::optional<int> idOf(const std::string& name) {
    if (name.size() < 6 || !std::all_of(name.begin(), name.end(), ::isdigit)) {
        return std::nullopt;
    }
    return std::stoi(name);
}

}  // namespace

std::optional<int> currentGeneration(const std::string& league) {
    std::error_code error;
    fs::path target = fs::read_symlink(fs::path(league) / "data", error);
    if (error) {
        return std::nullopt;
    }
    std::string text = target.string();
    const std::string prefix = ".season/";
    const std::string suffix = "/data";
    if (!text.starts_with(prefix) || !text.ends_with(suffix)) {
        return std::nullopt;
    }
    return idOf(text.substr(prefix.size(), text.size() - prefix.size() - suffix.size()));
}

std::vector<int> generationFolders(const std::string& league) {
    std::vector<int> ids;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(league) / ".season", error)) {
        std::optional<int> id = idOf(entry.path().filename().string());
        if (id && entry.is_directory()) {
            ids.push_back(*id);
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::string leftoversIn(const std::string& league) {
    std::ostringstream wrong;
    fs::path root(league);
    std::error_code error;
    for (const char* left : {".data.new", ".season/intent", ".season/intent.new"}) {
        if (fs::exists(fs::symlink_status(root / left, error))) {
            wrong << left << " is still there; ";
        }
    }
    if (fs::exists(root / ".season/pruning") && !fs::is_empty(root / ".season/pruning", error)) {
        wrong << ".season/pruning still holds a generation; ";
    }
    std::optional<int> current = currentGeneration(league);
    for (int id : generationFolders(league)) {
        char name[16];
        std::snprintf(name, sizeof name, "%06d", id);
        fs::path folder = root / ".season" / name;
        bool recorded = fs::exists(folder / "carry");
        bool base = fs::exists(folder / "base");
        // A folder that no carry made (no record, no base mark) is nobody's leftover.
        if (!recorded && !base) {
            continue;
        }
        if (current && id > *current) {
            wrong << name << " comes after the current generation " << *current << "; ";
        }
        if (!fs::is_directory(folder / "data")) {
            wrong << name << " is not a whole generation; ";
        }
    }
    return wrong.str();
}

std::string describe(const harness::Result& r) {
    return "exit " + std::to_string(r.exitStatus) + ", signal " + std::to_string(r.signal) +
           (r.timedOut ? ", timed out" : "") + "\nstdout:\n" + r.out + "\nstderr:\n" + r.err;
}

std::vector<std::string> temporaries(const harness::Files& outputs) {
    std::vector<std::string> names;
    for (const auto& [name, text] : outputs) {
        if (name.starts_with(".") && name != ".gitkeep") {
            names.push_back(name);
        }
    }
    return names;
}

namespace {

bool canMountAsUser() {
    const char* probe = "unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs /mnt' 2>/dev/null";
    return std::system(probe) == 0;  // NOLINT(cert-env33-c): a fixed command, no input in it
}

}  // namespace

bool namespacesWork() {
    static const bool work = canMountAsUser();
    return work;
}

}  // namespace seasonCase
