// Runs the built league end to end: a scratch working directory with its own data/ and
// outputfiles/, a stand-in `clear`, given keystrokes in; transcript, status and written files out.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace harness {

// File name (no directory) -> whole contents, byte for byte.
using Files = std::map<std::string, std::string>;

// What stands at outputfiles/ in the working directory.
enum class Folder { directory, missing, regularFile };

// The name of the league folder inside the scratch directory, so that a run started beside it
// can name it: from startIn "..", `-C league` reaches it.
inline constexpr const char* leagueFolder = "league";

// The stand-in `clear` prints this marker, so a transcript shows where the screen was cleared.
inline constexpr const char* clearMarker = "[clear]\n";

struct Setup {
    // Files written into data/ before the run; ignored when hasData is false.
    Files data;
    bool hasData = true;
    // outputfiles/ as a directory holding `outputs`, left out, or a regular file holding
    // `outputsFileText`.
    Folder outputfiles = Folder::directory;
    Files outputs;
    std::string outputsFileText;
    // The bytes of standard input (a regular file, so never a terminal); the run sees its end
    // after the last byte.
    std::string input;
    // The run is killed (SIGKILL to its process group) after this many seconds.
    int timeoutSeconds = 20;
    // Words put before the program's path, for instance {"valgrind", "-q"} or
    // {"bash", "-c", "ulimit -f 0; exec \"$0\" \"$@\""}; the program's path follows them,
    // then `arguments`.
    std::vector<std::string> wrapper;
    // Extra "NAME=value" entries, set over the inherited environment (PATH already leads to
    // the stand-in `clear`).
    std::vector<std::string> environment;
    // Called with the working directory's path after the files are written, before the run:
    // for changes the fields above cannot say (permissions, links).
    std::function<void(const std::string& workDir)> prepare;
    // The program to run; empty means the league built beside these tests.
    std::string program;
    // Words after the program's path, its command line.
    std::vector<std::string> arguments;
    // Where the program starts, relative to the league folder (the folder that holds data/ and
    // outputfiles/, named `leagueFolder` inside the scratch directory); made when missing.
    // Empty: in the league folder itself.
    std::string startIn;
};

struct Result {
    std::string out;
    std::string err;
    // The exit status when the program exited, else -1.
    int exitStatus = -1;
    // The signal that ended it, else 0 (SIGKILL when it timed out).
    int signal = 0;
    bool timedOut = false;
    // What stood at outputfiles/ afterwards, and the regular files in it by name; a name
    // absent from `outputs` was not there.
    Folder outputfiles = Folder::missing;
    Files outputs;
    // The regular files of data/ afterwards, to show that inputs are never rewritten.
    Files data;

    // One output file's contents, or nothing when it does not exist.
    std::optional<std::string> output(const std::string& name) const;
};

// Makes the scratch directory, runs the program in it, collects the result and removes the
// directory again. Throws std::runtime_error when the run cannot be set up at all.
Result run(const Setup& setup);

// The path of the league built beside these tests.
std::string leagueBinary();

}  // namespace harness
