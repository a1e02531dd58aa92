// Runs the built league end to end: a scratch working directory with its own data/ and
// outputfiles/, a stand-in `clear`, given keystrokes in; transcript, status and written files out.
// A League keeps one scratch folder for several runs, one after another or side by side.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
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
    // after the last byte. A Running session gets them through a pipe that stays open.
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
    // The league folder's whole path, as the program's getcwd gave it: for messages that name it.
    std::string folder;

    // One output file's contents, or nothing when it does not exist.
    std::optional<std::string> output(const std::string& name) const;
};

// Makes the scratch directory, runs the program in it, collects the result and removes the
// directory again. Throws std::runtime_error when the run cannot be set up at all.
Result run(const Setup& setup);

// A run in progress whose standard input is a pipe kept open: keys are typed into it while the
// program runs, and its output is read as it comes.
class Running {
  public:
    struct State;
    explicit Running(std::unique_ptr<State> state);
    Running(Running&& other) noexcept;
    Running& operator=(Running&& other) noexcept;
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    // A run that was not finished is killed.
    ~Running();

    pid_t pid() const;
    // Sends more keystrokes (the program reads them when it reads its input).
    void type(const std::string& keys);
    // Reads both output streams until the program has taken every key typed and waits for more
    // (blocked reading its standard input); false when it ended or `seconds` passed first. Its
    // standard output is a pipe, which the program flushes only now and then: the transcript is
    // whole in the Result.
    bool waitForInput(int seconds = 10);
    // Waits, reading nothing, until the program is blocked writing its standard output (the
    // pipe full); false when `seconds` passed first.
    bool waitForFullOutput(int seconds = 10);
    // What standard output and standard error held so far.
    const std::string& out() const;
    const std::string& err() const;
    // Sends `signal` to the program (the process itself, not its group).
    void signal(int signal);
    // Closes the input, waits for the program to end (killing it past the Setup's timeout)
    // and gives its result, with the league folder's files as they are then.
    Result finish();

  private:
    std::unique_ptr<State> state_;
};

// A scratch league kept for several runs: made from a Setup's files (data, outputs, prepare),
// removed when the League goes. Each run takes the run fields of its own Setup (input,
// arguments, wrapper, environment, program, timeout) and ignores the files.
class League {
  public:
    explicit League(const Setup& setup);
    League(const League&) = delete;
    League& operator=(const League&) = delete;
    ~League();

    // The league folder: the programs' working directory.
    std::string path() const;
    Result run(const Setup& setup);
    Running start(const Setup& setup);

  private:
    struct Tree;
    std::unique_ptr<Tree> tree_;
};

// The path of the league built beside these tests.
std::string leagueBinary();

}  // namespace harness
