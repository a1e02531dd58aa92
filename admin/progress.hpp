// The progress of a long read on the terminal: how many lines are read, of how many when the
// input is a file, on one line of standard error that each update rewrites.
//
// Contract: nothing is shown unless standard error is a terminal, the input is not one (a person
// typing it sees the lines already), and a second has passed since the Progress began. Updates
// are cheap enough for every line. clear() takes the line off before a message is written to
// standard error; finish() leaves the last state on a line of its own when anything was shown.
// Whether the line is up is also kept where a signal handler can read it (isShowing).
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace admin {

class Progress {
  public:
    // `name`: the input as the messages name it; `input`: its descriptor.
    Progress(std::string name, int input);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress();

    // `lines` lines are read.
    void update(long long lines) {
        if (enabled_) {
            tick(lines);
        }
    }
    void clear();
    void finish(long long lines);
    // Whether a progress line may be shown at all.
    bool shows() const { return enabled_; }

    // Whether a progress line is on the terminal now: for a signal handler, which ends it.
    static bool isShowing();

  private:
    using Clock = std::chrono::steady_clock;

    void tick(long long lines);
    void draw(long long lines);
    void countLines();

    std::string name_;
    int input_;
    bool enabled_;
    bool isFile_ = false;
    Clock::time_point began_ = Clock::now();
    Clock::time_point drawn_{};
    bool shown_ = false;
    std::size_t width_ = 0;  // of the line on the terminal
    // The file's lines, counted beside the read once the line shows; -1 until known.
    std::atomic<long long> total_{-1};
    std::atomic<bool> stop_{false};
    std::thread counter_;
};

}  // namespace admin
