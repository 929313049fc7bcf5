// The command socket's lines as either end collects them, in pieces of any size: the line is the
// bytes before the first line end, and a peer that sends too much without one is cut off.
#include "platform/CommandClient.h"
#include "platform/CommandLine.h"
#include "tests/fuzz/FuzzInput.h"

#include <QString>

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte sets the size of the pieces the rest arrives in.
    const size_t piece = 1 + data[0] % 64;
    const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
    CommandLineReader reader;
    CommandLineReader::State state = CommandLineReader::State::Incomplete;
    for (size_t at = 0; at < stream.size() && state == CommandLineReader::State::Incomplete; at += piece)
        state = reader.add(stream.substr(at, piece));

    const size_t end = stream.find('\n');
    if (state == CommandLineReader::State::Complete) {
        FUZZ_CHECK(end != std::string_view::npos && reader.line() == stream.substr(0, end));
        // The recorder's command word and the client's answer.
        const QString word = QString::fromStdString(reader.line()).trimmed();
        static_cast<void>(isCommandWord(word.toStdString()));
        const std::string answer = trimmedLine(reader.line());
        FUZZ_CHECK(answer.size() <= reader.line().size());
    } else if (state == CommandLineReader::State::TooLong) {
        FUZZ_CHECK(end == std::string_view::npos || end > CommandLineReader::kMaxBytes);
    } else {
        FUZZ_CHECK(end == std::string_view::npos && stream.size() <= CommandLineReader::kMaxBytes);
    }
    return 0;
}
