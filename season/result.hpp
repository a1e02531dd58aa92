// The one shape in which season/ gives back what it did: a value, or the failure that stopped
// it. Nothing in season/ prints; its callers name the failure in their own program's voice.
#pragma once

#include <cerrno>
#include <string>
#include <utility>
#include <variant>

namespace season {

// What went wrong: the path concerned, relative to the league folder, and why.
struct Failure {
    std::string path;
    // errno's value, when a call failed.
    int error = 0;
    // A reason of our own, in place of errno's text.
    std::string reason;
    // Whether `reason` is a whole sentence that names the path itself.
    bool namesPath = false;

    // The reason: `reason`, or errno's text.
    std::string why() const;
    // As a message says it: "PATH: why", or the sentence that names the path.
    std::string text() const;
    // Another process holds the lock that was asked for without waiting.
    bool busy() const { return error == EWOULDBLOCK; }
    // A lock or a file that this user may not make for want of the right to write the league
    // folder (an installed league, a read-only mount).
    bool cannotWrite() const {
        return !namesPath && (error == EACCES || error == EPERM || error == EROFS);
    }
};

// A failure at `path` with errno's present value, or with `error`.
Failure failureAt(std::string path);
Failure failureAt(std::string path, int error);
// A failure at `path` for a reason of our own ("not a table of data/").
Failure failureBecause(std::string path, std::string reason);
// Something under .season that is not what the season made: "PATH IS; nothing was changed".
Failure refusal(const std::string& path, const std::string& is);

// The value of an operation that gives nothing back but its success.
struct Done {};

// A value, or the failure that kept it from being made.
template <class T>
class [[nodiscard]] Result {
  public:
    // NOLINTNEXTLINE(google-explicit-constructor): a value or a failure is returned as it is
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    // NOLINTNEXTLINE(google-explicit-constructor)
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& operator*() { return std::get<0>(state_); }
    const T& operator*() const { return std::get<0>(state_); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }

    // Only when not ok.
    const Failure& failure() const { return std::get<1>(state_); }

  private:
    std::variant<T, Failure> state_;
};

}  // namespace season
