#pragma once
// The client side of the running recorder's command socket, without Qt, so that
// `velqoron --command WORD` (the desktop's shortcuts, and the hotkeys on Wayland) costs a few
// milliseconds: one line with the word goes out, one line with the answer comes back.
#include "platform/Handles.h"

#include <cstdio>
#include <string>

// $XDG_RUNTIME_DIR/<program>.sock, or /tmp/<program>-<uid>.sock without a runtime folder or
// when the first path is too long for a socket; the recorder listens on the same path.
std::string commandSocketPath(const std::string& programName);

enum class CommandReply {
    Answered,   // answer holds the recorder's line, without its line end
    NotRunning, // no recorder listens on the socket
    NoAnswer,   // a recorder took the command but sent no line within the wait
};

// The words the recorder takes on its command socket: record, pause, stop, quit, state, and
// "raise", which a second start sends; also "record" with the options of a schedule
// (platform/RecordCommand.h).
bool isCommandWord(const std::string& word);

// Sends word to the recorder listening on socketPath and waits up to waitMs for its answer.
CommandReply sendCommand(const std::string& socketPath, const std::string& word, std::string& answer,
                         int waitMs = 5000);

// The answer as one line: a backslash and every control character (a line break in a file name)
// are written as escapes (\\, \n, \r, \t, \xNN), so the answer never ends early.
std::string answerLine(const std::string& answer);

// `velqoron --command WORD` as a whole: prints the answer to out, or why there is none to err,
// and returns the exit status: 0 answered, 1 no recorder running, 2 the word is unknown to it.
int runCommandClient(const std::string& socketPath, const std::string& word, std::FILE* out, std::FILE* err);

// The recorder's side: a listening socket at socketPath, readable and writable by this user
// only, or an invalid descriptor when another recorder answers there or the socket cannot be
// made. A socket file left by a recorder that ended is replaced.
UniqueFd listenOnCommandSocket(const std::string& socketPath);
