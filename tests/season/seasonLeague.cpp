// What the season tests share.
#include "seasonLeague.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "consoleCase.hpp"
#include "faultLeague.hpp"

namespace seasonCase {

namespace fs = std::filesystem;

// The setup comes back by value, so a caller can replace a table in `data` or set `prepare` and
// still share the small league, the keys and the 20 second limit.
harness::Setup visit(const std::string& keys, std::vector<std::string> arguments) {
    harness::Setup setup;
    setup.data = fault::smallLeague();
    setup.input = keys;
    setup.arguments = std::move(arguments);
    setup.timeoutSeconds = 20;
    return setup;
}

harness::Setup keepingHistory(int history) {
    harness::Setup setup = visit("");
    // `history` is captured by value because the lambda runs later, when the harness prepares the
    // folder and this call's parameter is gone.
    setup.prepare = [history](const std::string& work) {
        fs::create_directory(work + "/.season");
        std::ofstream(work + "/.season/settings") << "history " << history << "\n";
    };
    return setup;
}

// A line counts only once its newline is there: "a\n\nb" gives "a" and "", and the unfinished "b"
// is dropped. Empty text gives no lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> found;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        found.push_back(text.substr(start, end - start));
    }
    return found;
}

std::string bramBuysDev() {
    return cases::bram("2\n1\n3\n4\n5\n6\n");
}

std::string albaBuysBen() {
    return cases::alba("2\n0\n3\n2\n5\n6\n");
}

// A file that cannot be opened gives nullopt, which keeps it apart from an empty file, whose text
// is "".
std::optional<std::string> fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

namespace {

// A generation's number from its folder name: "000003" gives 3, while "locks" and "settings" give
// nullopt. The length test also turns away the empty name, which all_of alone would accept. Longer
// runs of digits pass too, so "20240101" is an id here.
std::optional<int> idOf(const std::string& name) {
    if (name.size() < 6 || !std::all_of(name.begin(), name.end(), ::isdigit)) {
        return std::nullopt;
    }
    return std::stoi(name);
}

}  // namespace

// Reads the text of the data link without following it. A league that never carried has a plain
// folder there, read_symlink reports an error, and the answer is nullopt.
std::optional<int> currentGeneration(const std::string& league) {
    std::error_code error;
    fs::path target = fs::read_symlink(fs::path(league) / "data", error);
    if (error) {
        return std::nullopt;
    }
    std::string text = target.string();
    const std::string prefix = ".season/";
    const std::string suffix = "/data";
    // A link that leads anywhere but into .season is an operator's own, not a generation.
    if (!text.starts_with(prefix) || !text.ends_with(suffix)) {
        return std::nullopt;
    }
    // For ".season/000003/data" the length is 19 - 8 - 5 = 6, which leaves "000003" and so 3.
    return idOf(text.substr(prefix.size(), text.size() - prefix.size() - suffix.size()));
}

// Sorted, because a directory is listed in no particular order. With no .season folder the error
// code ends the loop at once and the list is empty.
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

// Gathers every trace of an unfinished carry into one text, so that a test can compare it with ""
// and a failure shows all that is wrong at once.
std::string leftoversIn(const std::string& league) {
    std::ostringstream wrong;
    fs::path root(league);
    std::error_code error;
    for (const char* left : {".data.new", ".season/intent", ".season/intent.new"}) {
        // symlink_status looks at the link itself; following it would miss a link whose target is
        // gone.
        if (fs::exists(fs::symlink_status(root / left, error))) {
            wrong << left << " is still there; ";
        }
    }
    // An empty pruning folder may stay; only something still inside it counts.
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
        // With generation 3 current, a recorded 000004 is a carry that never became the league's.
        // Without a current generation there is nothing to compare with.
        if (current && id > *current) {
            wrong << name << " comes after the current generation " << *current << "; ";
        }
        if (!fs::is_directory(folder / "data")) {
            wrong << name << " is not a whole generation; ";
        }
    }
    return wrong.str();
}

namespace {

// The generation folder that data links to, ".season/000003", or empty.
std::string currentFolder(const std::string& league) {
    std::optional<int> current = currentGeneration(league);
    if (!current) {
        return "";
    }
    char name[16];
    std::snprintf(name, sizeof name, "%06d", *current);
    return (fs::path(league) / ".season" / name).string();
}

// The regular files under `folder` (through a link at its top), by path, but those under
// `except`.
std::vector<fs::path> filesUnder(const fs::path& folder, const std::string& except = "") {
    std::vector<fs::path> files;
    std::error_code error;
    // The empty last part adds a trailing slash, which makes the walk enter a folder that is
    // itself a link, as data is after a carry. A missing folder gives an empty list, and an error
    // on the way ends the walk instead of throwing.
    for (auto it = fs::recursive_directory_iterator(folder / "", error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        // The added slash keeps the match to whole folder names: leaving out 000003 must not leave
        // out 0000031.
        if (!except.empty() && it->path().string().starts_with(except + "/")) {
            continue;
        }
        // is_regular_file follows links, so links need their own test to stay out.
        if (it->is_regular_file(error) && !it->is_symlink(error)) {
            files.push_back(it->path());
        }
    }
    return files;
}

}  // namespace

// Finds hard links between the history and the live files by device and inode, since an inode
// number is unique only within its device. The current generation is left out of the history, or
// each table in data/ would match itself.
std::string sharedWithTheHistory(const std::string& league) {
    std::map<std::pair<dev_t, ino_t>, fs::path> history;
    for (const fs::path& path : filesUnder(fs::path(league) / ".season", currentFolder(league))) {
        struct stat status {};
        if (lstat(path.c_str(), &status) == 0) {
            history[{status.st_dev, status.st_ino}] = path;
        }
    }
    std::ostringstream shared;
    for (const char* folder : {"data", "outputfiles"}) {
        for (const fs::path& path : filesUnder(fs::path(league) / folder)) {
            struct stat status {};
            auto found = history.end();
            if (stat(path.c_str(), &status) == 0 &&
                (found = history.find({status.st_dev, status.st_ino})) != history.end()) {
                shared << path.string() << " is " << found->second.string() << "; ";
            }
        }
    }
    return shared.str();
}

harness::Files historyFiles(const std::string& league) {
    harness::Files files;
    fs::path root = fs::path(league) / ".season";
    for (const fs::path& path : filesUnder(root, currentFolder(league))) {
        // The marker keeps a file that cannot be read from comparing equal to an empty one.
        files[fs::relative(path, root).string()] = fileText(path.string()).value_or("<unreadable>");
    }
    return files;
}

// Runs a trivial command under strace, which fails both where strace is not installed and where
// tracing is forbidden. The static keeps the answer, so the probe runs once per process.
bool straceWorks() {
    // NOLINTNEXTLINE(cert-env33-c): a fixed command, no input in it
    static const bool works = std::system("strace -qq -o /dev/null -- true >/dev/null 2>&1") == 0;
    return works;
}

// A wrapper to put before the program's command: `injection` is in strace's own form, such as
// "rename:error=EIO", and "--" ends strace's options.
std::vector<std::string> straced(const std::string& injection) {
    return {"strace", "-qq", "-o", "/dev/null", "-f", "-e", "inject=" + injection, "--"};
}

std::map<std::string, int> syscallCounts(harness::League& league, harness::Setup setup,
                                         const std::vector<std::string>& syscalls) {
    std::string list;
    for (const std::string& name : syscalls) {
        list += (list.empty() ? "" : ",") + name;
    }
    // The log lies beside the league folder, not in it, so it is not among the league's files.
    std::string log = league.path() + "/../strace.log";
    setup.wrapper = {"strace", "-qq", "-f", "-o", log, "-e", "trace=" + list, "--"};
    league.run(setup);
    // The run's own process is the one that makes the most of these calls; its children (the
    // shell that clears the screen) make few.
    std::ifstream in(log);
    std::map<std::string, std::map<std::string, int>> byProcess;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string pid;
        std::string call;
        words >> pid >> call;
        // "1234 openat(AT_FDCWD, ..." counts one openat for process 1234. Exit, signal and "<...
        // openat resumed>" lines have no parenthesis in their second word, so a call that strace
        // splits in two counts once, at its start.
        std::size_t open = call.find('(');
        if (open != std::string::npos && open > 0) {
            ++byProcess[pid][call.substr(0, open)];
        }
    }
    std::map<std::string, int> counts;
    int most = -1;
    for (const auto& [pid, calls] : byProcess) {
        int total = 0;
        for (const auto& [call, count] : calls) {
            total += count;
        }
        // Starting from -1 lets the first process in; on a tie the earlier one stays. An empty log
        // gives empty counts.
        if (total > most) {
            most = total;
            counts = calls;
        }
    }
    return counts;
}

// Calls `run` once for each index from 0 to count - 1, in no fixed order and from several threads
// at once, so `run` must guard whatever its calls share. An exception that leaves `run` ends the
// whole program.
void inParallel(int count, const std::function<void(int)>& run) {
    std::atomic<int> next = 0;
    std::vector<std::thread> hands;
    // hardware_concurrency may return 0 when it cannot tell, and the clamp still gives one thread.
    int handCount = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    hands.reserve(static_cast<std::size_t>(handCount));
    for (int hand = 0; hand < handCount; ++hand) {
        hands.emplace_back([&] {
            // The atomic increment hands each index to one thread only; a thread stops at its
            // first index past the end.
            for (int i; (i = next++) < count;) {
                run(i);
            }
        });
    }
    // The threads use `next` and `run` by reference, so they must all end before this returns.
    for (std::thread& hand : hands) {
        hand.join();
    }
}

std::string describe(const harness::Result& r) {
    return "exit " + std::to_string(r.exitStatus) + ", signal " + std::to_string(r.signal) +
           (r.timedOut ? ", timed out" : "") + "\nstdout:\n" + r.out + "\nstderr:\n" + r.err;
}

std::vector<std::string> temporaries(const harness::Files& outputs) {
    std::vector<std::string> names;
    for (const auto& [name, text] : outputs) {
        // A leading dot marks a temporary: ".newPuntos.txt.tmp" is listed, "newPuntos.txt" is not.
        if (name.starts_with(".") && name != ".gitkeep") {
            names.push_back(name);
        }
    }
    return names;
}

namespace {

// unshare maps the user to root in a new user namespace with its own mounts, so the trial tmpfs on
// /mnt is unseen by the rest of the system and goes when the shell ends.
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
