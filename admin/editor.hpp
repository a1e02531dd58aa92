// The operator's editor run on a private copy of a table, as vipw and crontab -e run one, the
// question asked after a failed check, the private folder the copy lives in, and the signals
// that end a command (SIGINT, SIGTERM, SIGHUP) turned into the end of the edit, so that the copy
// never outlives it.
#pragma once

#include <csignal>
#include <string>

namespace admin {

// While it lives, SIGINT, SIGTERM and SIGHUP (those the program was not told to ignore) are
// caught, and held off but while the edit waits on the editor or on an answer: a wait ends at
// once when one comes. SIGINT from the terminal while the editor runs is the editor's (vi takes
// Ctrl-C as a key), not the end of the edit; SIGINT sent to league-admin is. When it goes, the
// signals' mask comes back first, then their actions.
class EditSignals {
  public:
    EditSignals();
    EditSignals(const EditSignals&) = delete;
    EditSignals& operator=(const EditSignals&) = delete;
    ~EditSignals();

    // The first signal that ended the edit, or 0.
    static int arrived();

  private:
    sigset_t previousMask_{};
    struct sigaction previous_[3] = {};
    bool caught_[3] = {};
};

// How the editor ended.
struct EditorEnd {
    enum Kind { saved, failed, killed, stopped, cannotRun } kind = saved;
    int status = 0;   // failed: the exit status; killed: the signal that ended the editor
    std::string why;  // cannotRun: why not
};

// Runs the editor of $VISUAL, else $EDITOR, else vi on `file`, through /bin/sh -c 'exec EDITOR
// "$1"' sh FILE, so that an editor given with arguments works and the file's name is never
// parsed by a shell, and waits for it to end. A signal that ends the edit (`stopped`) is passed
// on to the editor, which is killed when it has not ended 5 seconds later. An EditSignals lives.
EditorEnd runEditor(const std::string& file);

// Asks `question` on standard error and reads answers from standard input, a byte at a time so
// that the rest of the input stays unread, until one is "e" or "a": true for "e". The end of the
// input, a failed read or a signal that ends the edit is "a". An EditSignals lives.
bool askEditAgain(const std::string& question);

// A folder of this user's alone (mode 0700) under $TMPDIR, else /tmp, removed with everything
// in it when the holder goes, unless kept; one that cannot be removed is named on standard error.
class PrivateFolder {
  public:
    PrivateFolder() = default;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();

    // Makes the folder; false, with errno telling why, when it cannot be made. `where` is then
    // the folder it was to be made in.
    bool make(std::string& where);
    const std::string& path() const { return path_; }
    // Leaves the folder and what it holds in place.
    void keep() { kept_ = true; }

  private:
    std::string path_;
    bool kept_ = false;
};

}  // namespace admin
