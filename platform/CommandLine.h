#pragma once
// One line of the command socket's exchange, collected as it arrives in pieces: the bytes before
// the first line end. The recorder reads a command with it and the client the answer; a peer that
// sends more than kMaxBytes without a line end is cut off.
#include <cstddef>
#include <string>
#include <string_view>

class CommandLineReader {
public:
    static constexpr size_t kMaxBytes = 4096; // a command is one word, an answer one short line

    enum class State {
        Incomplete, // no line end yet: read on
        Complete,   // line() holds the line, without its end
        TooLong,    // more than kMaxBytes without a line end
    };

    // Adds received bytes; once Complete, further bytes are ignored.
    State add(std::string_view received);
    const std::string& line() const { return m_line; }

private:
    std::string m_received;
    std::string m_line;
    State m_state = State::Incomplete;
};

// text without the blanks, tabs and line ends around it.
std::string trimmedLine(std::string_view text);
