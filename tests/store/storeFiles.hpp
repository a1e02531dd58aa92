// Scratch files for the store tests: a private directory, files written and read whole, and a
// stream whose reads fail.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

class ScratchDir {
  public:
    ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir();

    const std::string& path() const { return path_; }
    // The path of `name` inside the directory.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes `text` as the file `name` and returns its path.
    std::string write(const std::string& name, const std::string& text) const;
    // Names of the entries of the directory, sorted.
    std::string listing() const;

  private:
    std::string path_;
};

// The whole file at `path`, or "<missing>" when it cannot be read.
std::string readFile(const std::string& path);

// A stream over `text` whose reads fail, with EIO, once `budget` bytes have been read in all:
// a disk that fails while the table is counted, or only when it is read again.
class FailingStream {
  public:
    FailingStream(std::string text, std::size_t budget) : text_(std::move(text)), budget_(budget) {
        cookie_io_functions_t io = {&FailingStream::read, nullptr, &FailingStream::seek, nullptr};
        file = fopencookie(this, "r", io);
    }
    FailingStream(const FailingStream&) = delete;
    FailingStream& operator=(const FailingStream&) = delete;
    ~FailingStream() {
        if (file != nullptr) {
            std::fclose(file);
        }
    }

    FILE* file = nullptr;

  private:
    static ssize_t read(void* cookie, char* buffer, std::size_t size) {
        auto* self = static_cast<FailingStream*>(cookie);
        if (self->budget_ == 0) {
            errno = EIO;
            return -1;
        }
        std::size_t n = std::min({size, self->text_.size() - self->at_, self->budget_});
        std::copy_n(self->text_.data() + self->at_, n, buffer);
        self->at_ += n;
        self->budget_ -= n;
        return static_cast<ssize_t>(n);
    }

    static int seek(void* cookie, off64_t* offset, int whence) {
        auto* self = static_cast<FailingStream*>(cookie);
        if (whence != SEEK_SET || *offset < 0) {
            return -1;
        }
        self->at_ = std::min(static_cast<std::size_t>(*offset), self->text_.size());
        return 0;
    }

    std::string text_;
    std::size_t budget_;
    std::size_t at_ = 0;
};
