#pragma once
// Runs a console program from an argument list (never a shell) and collects its standard output
// while it runs, so a tool that writes more than a pipe holds never blocks. Window thread: the
// call returns when the program has ended and its output is read; `tick` runs about every
// 100 ms meanwhile (the caller lets pending window events run there).
#include "platform/Result.h"

#include <functional>
#include <string>
#include <vector>

// Resolves `program` like the encoders (the program's own folder first, then PATH). Standard
// input and standard error are /dev/null. On failure to start, `output` is left untouched.
Result runConsoleTool(const std::string& program, const std::vector<std::string>& args, std::string& output,
                      const std::function<void()>& tick = {});
