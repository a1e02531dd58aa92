// The progress of a long read on the terminal, on one line of standard error.
#include "admin/progress.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "store/table/records.hpp"

namespace admin {
namespace {

using namespace std::chrono_literals;

constexpr auto quiet = 1s;       // an input read faster than this shows nothing
constexpr auto redrawn = 100ms;  // the line is rewritten at most this often
constexpr std::size_t countBlock = std::size_t{1} << 20;

// Read by a signal handler: a lock-free atomic is safe there.
std::atomic<bool> showing{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

Progress::Progress(std::string name, int input)
    : name_(std::move(name)),
      input_(input),
      enabled_(isatty(STDERR_FILENO) != 0 && isatty(input) == 0) {
    struct stat status = {};
    isFile_ = fstat(input, &status) == 0 && S_ISREG(status.st_mode);
}

Progress::~Progress() {
    stop_ = true;
    if (counter_.joinable()) {
        counter_.join();
    }
}

bool Progress::isShowing() {
    return showing.load();
}

void Progress::tick(long long lines) {
    Clock::time_point now = Clock::now();
    if (now - began_ < quiet || (shown_ && now - drawn_ < redrawn)) {
        return;
    }
    if (isFile_ && !counter_.joinable()) {
        try {
            counter_ = std::thread([this] { countLines(); });
        } catch (const std::system_error&) {
            isFile_ = false;  // without a thread to count them, the lines are not counted
        }
    }
    drawn_ = now;
    draw(lines);
}

void Progress::draw(long long lines) {
    std::string text = std::string("\r").append(name_).append(": ") + std::to_string(lines);
    if (long long total = total_.load(); total >= 0) {
        text += " of " + std::to_string(std::max(total, lines));
    }
    text += lines == 1 ? " line read" : " lines read";
    std::size_t width = text.size() - 1;
    // A shorter line than the last one covers what is left of it.
    text.append(width_ > width ? width_ - width : 0, ' ');
    width_ = width;
    std::fputs(text.c_str(), stderr);
    shown_ = true;
    showing = true;
}

void Progress::clear() {
    if (!showing.load() || !shown_) {
        return;
    }
    std::string blank(width_ + 2, ' ');
    blank.front() = '\r';
    blank.back() = '\r';
    std::fputs(blank.c_str(), stderr);
    width_ = 0;
    drawn_ = {};
    showing = false;
}

void Progress::finish(long long lines) {
    if (!enabled_ || (!shown_ && Clock::now() - began_ < quiet)) {
        return;
    }
    stop_ = true;
    if (counter_.joinable()) {
        counter_.join();
    }
    // The whole file is read: its lines are those read.
    if (isFile_) {
        total_ = lines;
    }
    draw(lines);
    std::fputs("\n", stderr);
    showing = false;
}

// Counts the file's line feeds with reads of its own, which leave the reader's offset alone.
void Progress::countLines() {
    table::TextBlock block(countBlock);
    long long feeds = 0;
    for (off_t at = 0; !stop_;) {
        ssize_t n = pread(input_, block.get(), countBlock, at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return;
        }
        if (n == 0) {
            total_ = feeds;
            return;
        }
        feeds += std::count(block.get(), block.get() + n, '\n');
        at += n;
    }
}

}  // namespace admin
