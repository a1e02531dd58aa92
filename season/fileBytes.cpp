// Inside season/: the file steps that move a table's bytes: copies, links, comparisons.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "season/fileSteps.hpp"
#include "store/table/atomicFile.hpp"

namespace season::files {
namespace {

constexpr std::size_t block = std::size_t{1} << 20;

// Copies with read and write, where the kernel cannot copy between the two files itself.
bool copyByBlocks(int from, int to) {
    std::vector<char> buffer(block);
    for (;;) {
        ssize_t n = read(from, buffer.data(), buffer.size());
        if (n == 0) {
            return true;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (!table::writeAll(to, buffer.data(), static_cast<std::size_t>(n))) {
            return false;
        }
    }
}

// Copies the `size` bytes of `from`. The kernel copies between the files itself where it can;
// asking it for no more than what is left keeps a file that ends exactly at a size limit
// within it.
bool copyContents(int from, int to, off_t size) {
    for (off_t left = size; left > 0;) {
        ssize_t n = copy_file_range(from, nullptr, to, nullptr,
                                    static_cast<std::size_t>(std::min<off_t>(left, block)), 0);
        if (n > 0) {
            left -= n;
            continue;
        }
        if (n == 0) {
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        if (left == size &&
            (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            return copyByBlocks(from, to);
        }
        return false;
    }
    return true;
}

// Reads up to `size` bytes at `offset`; fewer only at the end of the file.
ssize_t readAt(int fd, char* data, std::size_t size, off_t offset) {
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = pread(fd, data + got, size - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}
}  // namespace

Result<Done> copyFile(int fromDir, const char* from, int toDir, const char* to, mode_t mode,
                      const std::string& shown) {
    Fd source(openat(fromDir, from, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!source.valid() || fstat(source.get(), &status) != 0) {
        return failureAt(shown);
    }
    if (!S_ISREG(status.st_mode)) {
        return failureAt(shown, EINVAL);
    }
    Fd target(openat(toDir, to, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!target.valid()) {
        return failureAt(shown);
    }
    if (fchmod(target.get(), mode) != 0 || ftruncate(target.get(), 0) != 0 ||
        !copyContents(source.get(), target.get(), status.st_size) || fsync(target.get()) != 0 ||
        !closeChecked(target)) {
        return failedAfter(shown, [&] { unlinkat(toDir, to, 0); });
    }
    return Done{};
}

Result<Placement> linkElseCopy(int fromDir, const char* from, int toDir, const char* to,
                               mode_t mode, const std::string& shown) {
    if (linkat(fromDir, from, toDir, to, 0) == 0) {
        return Placement::linked;
    }
    // The errors that say no link can be made here, where a copy still can be.
    if (errno != EXDEV && errno != EPERM && errno != EMLINK && errno != EOPNOTSUPP) {
        return failureAt(shown);
    }
    if (Result<Done> copied = copyFile(fromDir, from, toDir, to, mode, shown); !copied) {
        return copied.failure();
    }
    return Placement::copied;
}

Result<bool> sameBytes(int dirA, const char* a, int dirB, const char* b, const std::string& shown) {
    Fd first(openat(dirA, a, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    bool firstMissing = !first.valid() && errno == ENOENT;
    Fd second(openat(dirB, b, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    bool secondMissing = !second.valid() && errno == ENOENT;
    if ((!first.valid() && !firstMissing) || (!second.valid() && !secondMissing)) {
        return failureAt(shown);
    }
    if (firstMissing || secondMissing) {
        return firstMissing == secondMissing;
    }
    struct stat infoA {};
    struct stat infoB {};
    if (fstat(first.get(), &infoA) != 0 || fstat(second.get(), &infoB) != 0) {
        return failureAt(shown);
    }
    if (!S_ISREG(infoA.st_mode) || !S_ISREG(infoB.st_mode) || infoA.st_size != infoB.st_size) {
        return false;
    }
    std::optional<bool> same = sameContents(first.get(), second.get());
    if (!same) {
        return failureAt(shown);
    }
    return *same;
}

std::optional<bool> sameContents(int a, int b) {
    std::vector<char> bufferA(block);
    std::vector<char> bufferB(block);
    for (off_t at = 0;; at += static_cast<off_t>(block)) {
        ssize_t gotA = readAt(a, bufferA.data(), block, at);
        ssize_t gotB = readAt(b, bufferB.data(), block, at);
        if (gotA < 0 || gotB < 0) {
            return std::nullopt;
        }
        if (gotA != gotB ||
            std::memcmp(bufferA.data(), bufferB.data(), static_cast<std::size_t>(gotA)) != 0) {
            return false;
        }
        if (gotA == 0) {
            return true;
        }
    }
}

}  // namespace season::files
