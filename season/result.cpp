// How a failure of season/ is said.
#include "season/result.hpp"

#include <cstring>

namespace season {

// Builds failures from an errno value or a reason, and words them so that a reason wins over
// errno's text and the path stands once.
std::string Failure::why() const {
    return reason.empty() ? std::string(std::strerror(error)) : reason;
}

std::string Failure::text() const {
    if (namesPath || path.empty()) {
        return why();
    }
    return path + ": " + why();
}

Failure failureAt(std::string path) {
    // errno is read only here, so no other call may come between the failed one and this.
    return failureAt(std::move(path), errno);
}

Failure failureAt(std::string path, int error) {
    Failure failure;
    failure.path = std::move(path);
    failure.error = error;
    return failure;
}

Failure failureBecause(std::string path, std::string reason) {
    Failure failure;
    failure.path = std::move(path);
    failure.reason = std::move(reason);
    return failure;
}

Failure refusal(const std::string& path, const std::string& is) {
    Failure failure = failureBecause(path, path + " " + is + "; nothing was changed");
    // Keeps text() from putting the path before a sentence that already begins with it.
    failure.namesPath = true;
    return failure;
}

}  // namespace season
