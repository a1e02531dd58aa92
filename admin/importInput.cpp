// What an import reads and what it says about it.
#include "admin/importInput.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace admin {
namespace {

constexpr std::size_t gatheredBytes = std::size_t{1} << 16;

std::string cannotRead(int error) {
    return std::string("cannot read: ") + std::strerror(error);
}

// Why the open `fd` is nothing to import, or empty. Standard input may be a terminal or a
// socket, which a person or a program writes to; a device named as FILE is refused, since
// reading one may never end (/dev/zero) or wait for a person who is not there.
std::string checkInput(int fd, bool named) {
    struct stat status = {};
    if (fstat(fd, &status) != 0) {
        return cannotRead(errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return cannotRead(EISDIR);
    }
    if (named && !S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode)) {
        return "cannot import a device or a socket; - reads standard input";
    }
    return "";
}

}  // namespace

Input::~Input() {
    if (owned) {
        close(fd);
    }
}

std::string openInput(const std::string& file, Input& input) {
    if (file == "-") {
        input.fd = STDIN_FILENO;
        input.name = "(standard input)";
        input.source = "standard input";
        return checkInput(input.fd, false);
    }
    input.name = file;
    input.source = file;
    input.fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (input.fd < 0) {
        return cannotRead(errno);
    }
    input.owned = true;
    return checkInput(input.fd, true);
}

void Messages::error(long long line, const std::string& message) {
    ++errors_;
    say(line, "error", message);
}

void Messages::warning(long long line, const std::string& message) {
    say(line, "warning", message);
}

void Messages::fileError(const std::string& message) {
    ++errors_;
    say(0, "error", message);
}

void Messages::say(long long line, const char* severity, const std::string& message) {
    gathered_ += file_;
    if (line > 0) {
        gathered_ += ':' + std::to_string(line);
    }
    gathered_.append(": ").append(severity).append(": ").append(message).append("\n");
    if (progress_.shows() || gathered_.size() >= gatheredBytes) {
        flush();
    }
}

void Messages::flush() {
    if (gathered_.empty()) {
        return;
    }
    progress_.clear();
    std::fwrite(gathered_.data(), 1, gathered_.size(), stderr);
    gathered_.clear();
}

}  // namespace admin
