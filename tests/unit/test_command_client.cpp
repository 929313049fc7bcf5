// The command client without Qt against a stand-in recorder on a real local socket: the word
// goes out as one line, the answer line is printed, and the exit status tells answered (0), no
// recorder (1) and a word the recorder does not know (2) apart. The socket path is the one the
// recorder listens on.
#include "platform/CommandClient.h"
#include "platform/Handles.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Listens on path and serves one connection: reads up to the first line end, then sends reply
// (nothing when it is empty) and closes, or holds the connection until released when hold is set.
class StandInRecorder {
public:
    StandInRecorder(const std::string& path, std::string reply, bool hold = false)
        : m_reply(std::move(reply)), m_hold(hold) {
        m_listener = UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (::bind(m_listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener.get(), 4) != 0)
            ADD_FAILURE() << "cannot listen on " << path;
        m_thread = std::thread([this] { serve(); });
    }
    ~StandInRecorder() {
        ::shutdown(m_listener.get(), SHUT_RDWR);
        ::close(m_release[1]);
        m_thread.join();
        ::close(m_release[0]);
    }
    std::string received() const { return m_received; } // after the client returned

private:
    void serve() {
        UniqueFd client(::accept(m_listener.get(), nullptr, nullptr));
        if (!client) return;
        char c;
        while (::read(client.get(), &c, 1) == 1) {
            m_received += c;
            if (c == '\n') break;
        }
        if (m_hold) {
            ::read(m_release[0], &c, 1); // until the destructor closes the other end
            return;
        }
        if (!m_reply.empty()) static_cast<void>(::write(client.get(), m_reply.data(), m_reply.size()));
    }

    std::string m_reply;
    bool m_hold;
    UniqueFd m_listener;
    int m_release[2] = {-1, -1};
    bool m_pipeMade = ::pipe(m_release) == 0;
    std::string m_received;
    std::thread m_thread;
};

struct ClientRun {
    int status;
    std::string out, err;
};

ClientRun runClient(const std::string& path, const std::string& word) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = runCommandClient(path, word, out, err);
    auto text = [](std::FILE* f) {
        std::string s(static_cast<size_t>(std::ftell(f)), '\0');
        std::rewind(f);
        s.resize(std::fread(s.data(), 1, s.size(), f));
        std::fclose(f);
        return s;
    };
    return {status, text(out), text(err)};
}

TEST(CommandClient, PrintsTheAnswerAndExitsByIt) {
    const struct {
        const char* word;
        std::string reply;
        int status;
        std::string printed;
    } cases[] = {
        {"state", "Recording=0 Paused=0 CaptureOpen=1\n", 0, "Recording=0 Paused=0 CaptureOpen=1\n"},
        // The answer is trimmed; it may come in pieces, only the first line counts.
        {"record", "  ok \r\nsomething after\n", 0, "ok\n"},
        {"dance", "unknown command: dance\n", 2, "unknown command: dance\n"},
        {"quit", "taken: a message is waiting in the recorder's window\n", 0,
         "taken: a message is waiting in the recorder's window\n"},
        // A recorder that closes without a whole line has not answered.
        {"pause", "half a li", 0, "no answer: the recorder did not reply in time\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir.file("r.sock");
        StandInRecorder recorder(path, c.reply);
        const ClientRun run = runClient(path, c.word);
        EXPECT_EQ(run.status, c.status) << c.word;
        EXPECT_EQ(run.out, c.printed) << c.word;
        EXPECT_EQ(run.err, "") << c.word;
        EXPECT_EQ(recorder.received(), std::string(c.word) + "\n") << c.word;
    }
}

TEST(CommandClient, NoRecorderListening) {
    TempDir dir;
    // No socket file, and a socket file that nobody listens on any more.
    const std::string stale = dir.file("stale.sock");
    {
        UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, stale.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    for (const std::string& path : {dir.file("none.sock"), stale}) {
        const ClientRun run = runClient(path, "state");
        EXPECT_EQ(run.status, 1) << path;
        EXPECT_EQ(run.out, "") << path;
        EXPECT_EQ(run.err, "Tessivox is not running.\n") << path;
    }
}

TEST(CommandClient, ARecorderThatNeverAnswersEndsTheWait) {
    TempDir dir;
    const std::string path = dir.file("r.sock");
    StandInRecorder recorder(path, "", true);
    std::string answer = "unchanged";
    EXPECT_EQ(sendCommand(path, "state", answer, 200), CommandReply::NoAnswer);
    EXPECT_EQ(answer, "unchanged");
}

TEST(CommandClient, SocketPathFollowsTheRuntimeFolder) {
    TempDir dir;
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path());
        EXPECT_EQ(commandSocketPath("velqoron"), dir.path() + "/velqoron.sock");
    }
    const std::string fallback = "/tmp/velqoron-" + std::to_string(getuid()) + ".sock";
    // A runtime folder whose socket path would not fit a socket address takes the short path.
    const std::string deep = dir.file(std::string(100, 'd'));
    ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
    for (const std::string& runtime : {std::string(), dir.file("missing"), deep}) {
        ScopedEnv env("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(commandSocketPath("velqoron"), fallback) << runtime;
    }
}

// The answer stays one line whatever a file name holds: control characters and backslashes are
// escaped, every other byte (UTF-8 included) goes as it is.
TEST(CommandClient, AnswerLineEscapesControlCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"File=/rec/record001.wav", "File=/rec/record001.wav"},
        {"File=/rec/two\nlines.wav", "File=/rec/two\\nlines.wav"},
        {"File=/rec/a\rb\tc.wav", "File=/rec/a\\rb\\tc.wav"},
        {std::string("File=/rec/\x01\x1F\x7F", 13), "File=/rec/\\x01\\x1F\\x7F"},
        {"File=C:\\rec", "File=C:\\\\rec"},
        {"File=/录音/x.wav", "File=/录音/x.wav"},
    };
    for (const auto& [answer, line] : cases) {
        EXPECT_EQ(answerLine(answer), line);
        EXPECT_EQ(answerLine(answer).find_first_of("\r\n"), std::string::npos);
    }
}

} // namespace
