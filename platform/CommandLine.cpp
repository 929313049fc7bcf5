/*
 * Gathers received pieces until the first line end, and trims blanks around a line. Once Complete
 * or TooLong, a reader keeps that state, so each reader serves one line.
 */
#include "platform/CommandLine.h"

CommandLineReader::State CommandLineReader::add(std::string_view received) {
    if (m_state != State::Incomplete) return m_state;
    m_received.append(received);
    if (const auto end = m_received.find('\n'); end != std::string::npos) {
        m_line = m_received.substr(0, end);
        m_received.clear();
        m_state = State::Complete;
    } else if (m_received.size() > kMaxBytes) {
        m_received.clear();
        m_state = State::TooLong;
    }
    return m_state;
}

std::string trimmedLine(std::string_view text) {
    const char* blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    // For "  ok\r\n", first is 2 and the last non-blank is 3, which gives "ok".
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}
