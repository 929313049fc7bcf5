/*
 * Connects to the recorder's Unix stream socket, sends one command word ended by a line break, and
 * reads one answer line back within a deadline. sendCommand chains connectTo, sendAll and
 * readLine, and runCommandClient turns its reply into printed text and an exit status. The
 * recorder's side listens on the same path, which commandSocketPath gives both sides.
 * listenOnCommandSocket first tries to connect, so that a path a live recorder answers on is never
 * taken over. Only then does it remove an old socket file and bind a new one.
 */
#include "platform/CommandClient.h"

#include "platform/CommandLine.h"
#include "platform/Handles.h"
#include "platform/RecordCommand.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

std::string commandSocketPath(const std::string& programName) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    // A socket's path holds at most sizeof sun_path - 1 bytes; a longer runtime path cannot be
    // bound, so the shorter one takes its place.
    if (runtime && *runtime && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) {
        std::string path = std::string(runtime) + "/" + programName + ".sock";
        if (path.size() < sizeof(sockaddr_un::sun_path)) return path;
    }
    // The uid keeps users who share /tmp apart: user 1000 with program "x" gets
    // "/tmp/x-1000.sock".
    return "/tmp/" + programName + "-" + std::to_string(getuid()) + ".sock";
}

// Bytes from 0x80 up pass unchanged, so UTF-8 file names stay readable. Byte 0x1B becomes "\x1B":
// its high nibble 1 gives '1' and its low nibble 11 gives 'B'.
std::string answerLine(const std::string& answer) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string line;
    for (const char c : answer) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped first, so a literal backslash followed by 'n' becomes "\\n" and
        // cannot be read back as an escaped line break.
        if (c == '\\')
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else if (c == '\t')
            line += "\\t";
        else if (byte < 0x20 || byte == 0x7F)
            line += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
        else
            line += c;
    }
    return line;
}

namespace {

// This becomes timeval {2, 0}; 2500 would give {2, 500000}.
constexpr int kConnectWaitMs = 2000; // a recorder busy with its backlog of connections

UniqueFd connectTo(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path too long to bind gives the same invalid descriptor as an absent recorder, so
    // sendCommand reports NotRunning.
    if (path.size() >= sizeof address.sun_path) return {};
    // The size check above leaves room for the terminating zero copied here.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return {};
    // A connect to a full backlog waits for room, at most this long.
    const timeval wait{kConnectWaitMs / 1000, (kConnectWaitMs % 1000) * 1000};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    // A missing socket file, or one left with no listener, fails here.
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return {};
    return fd;
}

// With MSG_NOSIGNAL, a peer that has closed shows as a false return (EPIPE) rather than a SIGPIPE
// ending the client. A zero return also counts as failure, so the loop cannot spin.
bool sendAll(int fd, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Reads until the first line end, the peer's end or the deadline; true with a whole line.
bool readLine(int fd, int waitMs, std::string& line) {
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so retries after EINTR or partial reads never stretch the total
    // wait beyond waitMs.
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    CommandLineReader reader;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char buffer[512];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        // A peer that closes before a line end fails here even when some bytes have arrived.
        if (n <= 0) return false;
        switch (reader.add({buffer, static_cast<size_t>(n)})) {
        case CommandLineReader::State::Incomplete:
            break;
        case CommandLineReader::State::Complete:
            line = reader.line();
            return true;
        // More than CommandLineReader::kMaxBytes without a line end.
        case CommandLineReader::State::TooLong:
            return false;
        }
    }
}

} // namespace

bool isCommandWord(const std::string& word) {
    for (const char* known : {"record", "pause", "stop", "quit", "state", "raise"})
        if (word == known) return true;
    // Plain "record" is matched by the list above; "record " with options counts only when it
    // parses as a schedule.
    return word.rfind("record ", 0) == 0 && parseRecordCommand(word).has_value();
}

CommandReply sendCommand(const std::string& socketPath, const std::string& word, std::string& answer,
                         int waitMs) {
    const UniqueFd fd = connectTo(socketPath);
    if (!fd) return CommandReply::NotRunning;
    std::string line;
    // The recorder's reader needs the trailing line break to see a complete line. answer is
    // written only on Answered.
    if (!sendAll(fd.get(), word + "\n") || !readLine(fd.get(), waitMs, line)) return CommandReply::NoAnswer;
    answer = trimmedLine(line);
    return CommandReply::Answered;
}

int runCommandClient(const std::string& socketPath, const std::string& word, std::FILE* out, std::FILE* err) {
    std::string answer;
    switch (sendCommand(socketPath, word, answer)) {
    case CommandReply::NotRunning:
        std::fprintf(err, "Tessivox is not running.\n");
        return 1;
    case CommandReply::NoAnswer:
        // The text does not start with "unknown command", so this case still prints to out and
        // exits 0.
        answer = "no answer: the recorder did not reply in time";
        break;
    case CommandReply::Answered:
        break;
    }
    std::fprintf(out, "%s\n", answer.c_str());
    return answer.rfind("unknown command", 0) == 0 ? 2 : 0;
}

UniqueFd listenOnCommandSocket(const std::string& socketPath) {
    if (connectTo(socketPath)) return {}; // another instance owns it
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof address.sun_path) return {};
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ::unlink(socketPath.c_str());
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) return {};
    // Made with no access for others from the start, then opened to the user alone.
    const mode_t previous = ::umask(0077);
    const bool bound = ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(previous);
    // Connections beyond a backlog of 16 wait in connect, up to the client's kConnectWaitMs.
    if (!bound || ::chmod(socketPath.c_str(), 0600) != 0 || ::listen(fd.get(), 16) != 0) return {};
    return fd;
}
