#pragma once
// The one error model of the audio layer: an operation either succeeds or carries the
// library's own error text (pa_strerror, av_strerror, strerror). The caller decides what the
// user sees.
#include <string>
#include <utility>

struct Result {
    bool ok = true;
    std::string error;

    static Result success() { return {}; }
    static Result failure(std::string text) { return {false, std::move(text)}; }
    explicit operator bool() const { return ok; }
};
