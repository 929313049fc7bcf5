#include "platform/Gb18030.h"

#include "platform/Handles.h"

#include <cerrno>
#include <iconv.h>

namespace {

// Runs one whole conversion; an invalid input sequence is skipped (its first byte) and
// `replacement` is written in its place; an incomplete character at the very end (a text cut in
// the middle of a character by another program) is dropped.
std::string convert(const char* to, const char* from, std::string_view input, std::string_view replacement) {
    IconvPtr cd(iconv_open(to, from));
    if (!cd) return std::string(input);
    std::string out;
    out.reserve(input.size() * 2 + 4);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buffer[256];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) continue;
        if (errno == EINVAL) break;
        // EILSEQ: replace one byte and carry on from the next.
        out.append(replacement);
        ++in;
        --inLeft;
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

} // namespace

std::string utf8ToGb18030(std::string_view utf8) {
    return convert("GB18030", "UTF-8", utf8, "?");
}

std::string gb18030ToUtf8(std::string_view bytes) {
    return convert("UTF-8", "GB18030", bytes, "\xEF\xBF\xBD");
}

size_t gb18030CharLength(std::string_view bytes, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x81 || lead == 0xFF || at + 1 >= bytes.size()) return 1;
    const unsigned char second = byte(at + 1);
    if (second >= 0x30 && second <= 0x39) return at + 3 < bytes.size() ? 4 : 1;
    if (second >= 0x40 && second != 0x7F && second != 0xFF) return 2;
    return 1;
}

std::string_view gb18030Prefix(std::string_view bytes, size_t maxBytes) {
    size_t end = 0;
    while (end < bytes.size()) {
        const size_t next = end + gb18030CharLength(bytes, end);
        if (next > maxBytes) break;
        end = next;
    }
    return bytes.substr(0, end);
}
