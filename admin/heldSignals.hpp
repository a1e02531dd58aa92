// The signals that end a command (SIGINT, SIGTERM, SIGHUP) held off while a file is replaced,
// so that a replacement is never cut between its temporary file and its rename.
//
// Contract: while a HeldSignals lives, those signals wait; when it goes, the mask it found comes
// back and a signal that came meanwhile is taken then. arrived() says whether one is waiting.
#pragma once

#include <csignal>
#include <initializer_list>

namespace admin {

class HeldSignals {
  public:
    HeldSignals() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            sigaddset(&held, signal);
        }
        sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
    ~HeldSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

    // Whether one of the held signals is waiting.
    static bool arrived() {
        sigset_t waiting;
        sigemptyset(&waiting);
        if (sigpending(&waiting) != 0) {
            return false;
        }
        return sigismember(&waiting, SIGINT) == 1 || sigismember(&waiting, SIGTERM) == 1 ||
               sigismember(&waiting, SIGHUP) == 1;
    }

  private:
    sigset_t previous_{};
};

}  // namespace admin
