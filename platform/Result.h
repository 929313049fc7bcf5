#pragma once
// The one error model: an operation either succeeds or says why not. error is the fixed text
// of what failed ("Could not create /x/a.wav"); details, when present, the system's reason as
// the library gives it (pa_strerror, av_strerror, strerror). The caller decides what the user
// sees; a result must not be dropped unread.
#include <string>
#include <utility>

// The whole text for a message: the fixed text, then the reason after a colon when there is one.
inline std::string errorMessage(const std::string& text, const std::string& details) {
    return details.empty() ? text : text + ": " + details;
}

struct [[nodiscard]] Result {
    bool ok = true;
    std::string error;
    std::string details;

    static Result success() { return {}; }
    static Result failure(std::string text, std::string reason = {}) {
        return {false, std::move(text), std::move(reason)};
    }
    explicit operator bool() const { return ok; }
    std::string message() const { return errorMessage(error, details); }
};
