// What an import reads and what it says: the file given (or standard input) opened without ever
// waiting for a FIFO's writer, and the findings about its lines, FILE:LINE: severity: message, on
// standard error as they are found.
#pragma once

#include <string>

#include "admin/progress.hpp"

namespace admin {

// How long an import waits for a FIFO's first writer.
inline constexpr int fifoWaitMilliseconds = 2000;

struct Input {
    int fd = -1;
    bool owned = false;
    std::string name;    // as the messages name it
    std::string source;  // as the report of what was imported names it
    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input();
};

// Opens `file` ("-": standard input) for reading: a regular file, or a FIFO or a pipe read as a
// stream. The open never waits for a FIFO's writer: the reads wait, as they do for a pipe's, and
// a FIFO that nobody opens to write to for a while reads as empty (fifoWait). Returns why it
// cannot be read (a directory, a device), or empty.
std::string openInput(const std::string& file, Input& input);

// Where the findings about an input's lines go.
class LineSink {
  public:
    LineSink() = default;
    LineSink(const LineSink&) = delete;
    LineSink& operator=(const LineSink&) = delete;
    virtual ~LineSink() = default;

    virtual void error(long long line, const std::string& message) = 0;
    virtual void warning(long long line, const std::string& message) = 0;
    // About the file as a whole: FILE: error: message.
    virtual void fileError(const std::string& message) = 0;
};

// The findings about one input, written as they come, below the progress line; gathered into
// large writes where no progress line is shown, so that many findings cost little.
class Messages : public LineSink {
  public:
    Messages(std::string file, Progress& progress) : file_(std::move(file)), progress_(progress) {}
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;
    ~Messages() override { flush(); }

    // Writes what is gathered, before anything else goes to standard error.
    void flush();

    void error(long long line, const std::string& message) override;
    void warning(long long line, const std::string& message) override;
    void fileError(const std::string& message) override;

    int errors() const { return errors_; }

  private:
    void say(long long line, const char* severity, const std::string& message);

    std::string file_;
    Progress& progress_;
    std::string gathered_;
    int errors_ = 0;
};

}  // namespace admin
