// Reading a table file line by line, in large blocks.
//
// Contract: openTableFile opens only a regular file, without ever waiting, and returns null
// otherwise with errno telling why; a TableFile holds what it opened. LineReader hands out the
// lines that end in a line feed, without it; what follows the last line feed belongs to no line. A
// line's text stops at its first NUL byte, as a C string would; nextWhole hands out the same lines
// with every byte they hold up to a NUL, and the bytes after it too unless the line is long;
// notKept() counts those it leaves out. So a long line is never kept past its first NUL: a
// gigabyte of NULs (a hole in a sparse file) is read in a small buffer. A read that fails ends the
// lines, and error() then gives its errno. The reader owns its buffer; the file stays the caller's.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "store/table/bytes.hpp"
#include "store/table/records.hpp"

namespace table {

class LineReader {
  public:
    explicit LineReader(FILE* file) : file_(file) {}
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;
    ~LineReader() { std::free(buffer_); }

    // 0 while every read succeeded, else the errno of the read that failed.
    int error() const { return error_; }

    // The next line, without its line feed, which follows it in the buffer (a NUL does for a
    // line that holds one).
    bool next(std::string_view& line) {
        if (!nextWhole(line)) {
            return false;
        }
        if (hasNul_) {
            line = line.substr(0, strnlen(line.data(), line.size()));
        }
        return true;
    }

    // The next line whole, NUL bytes included, without its line feed, which follows it in the
    // buffer: for a reader that looks at every byte of a table. A long line that holds a NUL
    // ends in it instead, and what it leaves out is notKept(). The 64 bytes from a line's start
    // are always readable, whatever the line's length (the buffer is padded behind its data), so
    // that a short line may be looked at in one block.
    bool nextWhole(std::string_view& line) {
        while (feeds_ == 0) {
            window_ += window;
            if (window_ >= filled_ && !refill()) {
                return false;
            }
            feeds_ = matches64(buffer_ + window_, '\n');
        }
        std::size_t feed = window_ + static_cast<std::size_t>(__builtin_ctzll(feeds_));
        feeds_ &= feeds_ - 1;
        line = std::string_view(buffer_ + start_, feed - start_);
        if (long_) [[unlikely]] {
            settleLongLine(line);
        }
        start_ = feed + 1;
        return true;
    }

    // The bytes of the line handed out last that it does not hold: those after a long line's NUL.
    unsigned long long notKept() const { return notKept_; }

  private:
    // Line feeds are found a window of 64 bytes at a time, as a mask of their positions:
    // one search per window instead of one per line, each line then costing one bit scan.
    static constexpr std::size_t window = 64;

    // Keeps the unfinished line at the front and reads a whole block behind it, so that every
    // read starts at a multiple of the block and goes to the file in one call. The unfinished
    // line holds no line feed, so the search goes on from the window it ends in.
    bool refill() {
        if (atEnd_) {
            return false;
        }
        std::size_t pending = keptOfPending(filled_ - start_);
        if (start_ > 0 && pending > 0) {
            std::memmove(buffer_, buffer_ + start_, pending);
        }
        start_ = 0;
        filled_ = pending;
        if (capacity_ - filled_ < blockSize + window) {
            std::size_t capacity = std::max(capacity_ * 2, filled_ + blockSize + window);
            void* grown = std::realloc(buffer_, capacity);
            if (grown == nullptr) {
                outOfMemory();
            }
            buffer_ = static_cast<char*>(grown);
            capacity_ = capacity;
        }
        std::size_t n = std::fread(buffer_ + filled_, 1, blockSize, file_);
        // Only the end of the file or a failed read makes a read short.
        if (n < blockSize && std::ferror(file_) != 0) {
            error_ = errno != 0 ? errno : EIO;
            atEnd_ = true;
            return false;
        }
        if (n == 0) {
            atEnd_ = true;
            return false;
        }
        // Most files hold no NUL at all: look for one once per block, not once per line.
        hasNul_ = hasNul_ || std::memchr(buffer_ + filled_, '\0', n) != nullptr;
        filled_ += n;
        // The last window reaches past the data: its padding must hold no line feed.
        std::memset(buffer_ + filled_, 0, window);
        window_ = pending - pending % window;
        return true;
    }

    // The bytes of the unfinished line that are kept: all of them, unless the line is long and
    // holds a NUL, after which nothing of it is kept. Only a long line is searched, and once.
    std::size_t keptOfPending(std::size_t pending) {
        if (kept_ == 0) {
            if (pending < longLine || !hasNul_) {
                return pending;
            }
            long_ = true;
            const char* line = buffer_ + start_;
            const void* nul = std::memchr(line + searched_, '\0', pending - searched_);
            if (nul == nullptr) {
                searched_ = pending;
                return pending;
            }
            kept_ = static_cast<std::size_t>(static_cast<const char*>(nul) - line) + 1;
        }
        dropped_ += pending - kept_;
        return kept_;
    }

    // The line handed out now was long: it ends at the NUL that the search found, if any, and
    // the next one starts afresh, as does the count of what it does not hold once handed out.
    void settleLongLine(std::string_view& line) {
        if (kept_ != 0) {
            dropped_ += line.size() - kept_;
            line = line.substr(0, kept_);
        }
        notKept_ = dropped_;
        dropped_ = 0;
        searched_ = 0;
        kept_ = 0;
        long_ = notKept_ != 0;
    }

    static constexpr std::size_t blockSize = 1 << 16;
    static constexpr std::size_t longLine = 1 << 20;
    FILE* file_;
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t start_ = 0;
    std::size_t filled_ = 0;
    std::size_t window_ = 0;          // the start of the window that `feeds_` describes
    std::uint64_t feeds_ = 0;         // its line feeds at or after start_
    std::size_t searched_ = 0;        // the unfinished line's bytes known to hold no NUL
    std::size_t kept_ = 0;            // once it is long and holds a NUL, its bytes up to it
    unsigned long long dropped_ = 0;  // its bytes after that NUL, never kept
    unsigned long long notKept_ = 0;  // those of the line handed out last
    bool long_ = false;               // whether any of the four above is not 0
    bool atEnd_ = false;
    bool hasNul_ = false;
    int error_ = 0;
};

// Why a file that opened is still no table file: a table is read twice from its start, and a
// pipe or a device cannot be rewound or never ends.
inline int notATableFile(mode_t mode) {
    if (S_ISDIR(mode)) {
        return EISDIR;
    }
    return S_ISFIFO(mode) || S_ISSOCK(mode) ? ESPIPE : ENOTSUP;
}

// 0 when the open file `fd` is a regular file, else why it is no table file. A regular file's
// reads never wait: the flag that kept the open from waiting is cleared.
inline int checkTableFile(int fd) {
    struct stat status = {};
    if (fstat(fd, &status) != 0) {
        return errno;
    }
    if (!S_ISREG(status.st_mode)) {
        return notATableFile(status.st_mode);
    }
    return fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ? errno : 0;
}

// Opens a regular file for reading. A FIFO or a device is opened without waiting for a writer
// or a carrier, and without becoming the controlling terminal, only to be refused.
inline FILE* openTableFile(const char* path) {
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    int error = checkTableFile(fd);
    FILE* file = error == 0 ? fdopen(fd, "rb") : nullptr;
    if (file == nullptr) {
        error = error != 0 ? error : errno;
        close(fd);
        errno = error;
    }
    return file;
}

// A table file opened by openTableFile, closed on every path out of the code that opened it.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using TableFile = std::unique_ptr<FILE, FileCloser>;

}  // namespace table
