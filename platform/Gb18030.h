#pragma once
// Conversion between the program's UTF-8 text and GB18030 bytes (a superset of GB2312 and ASCII),
// the byte form of ID3v1 text fields. Conversion runs through iconv; it never fails: a character
// that cannot be converted becomes '?', and bytes that form no GB18030 character become U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

std::string utf8ToGb18030(std::string_view utf8);
std::string gb18030ToUtf8(std::string_view bytes);

// The byte length of the character that starts at bytes[at] (1, 2 or 4), judged from its lead and
// second byte; a lone or damaged lead byte counts as 1.
size_t gb18030CharLength(std::string_view bytes, size_t at);

// The longest prefix of bytes, at most maxBytes long, that ends on a character boundary, so a cut
// never leaves half a character behind.
std::string_view gb18030Prefix(std::string_view bytes, size_t maxBytes);
