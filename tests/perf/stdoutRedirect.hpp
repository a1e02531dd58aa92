// Points standard output at another file for a while: the listings print with stdio, and the
// comparison test and the microbenchmarks need what they print, or none of it.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

namespace perf {

// While it lives, whatever goes to standard output, through stdio or fd 1, lands in `fd`.
class StdoutRedirect {
  public:
    explicit StdoutRedirect(int fd) {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        dup2(fd, STDOUT_FILENO);
    }
    StdoutRedirect(const StdoutRedirect&) = delete;
    StdoutRedirect& operator=(const StdoutRedirect&) = delete;
    ~StdoutRedirect() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

  private:
    int saved_;
};

// Everything that `print` writes to standard output, byte for byte.
template <class Print>
std::string capturedStdout(Print&& print) {
    FILE* file = std::tmpfile();
    if (file == nullptr) {
        return "<no temporary file>";
    }
    {
        StdoutRedirect redirect(fileno(file));
        print();
    }
    std::string text;
    std::rewind(file);
    char block[1 << 14];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) {
        text.append(block, n);
    }
    std::fclose(file);
    return text;
}

}  // namespace perf
