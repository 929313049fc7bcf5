#pragma once
// The tags of the tag editor's file: the ID3v1 block at the end of an MP3 file (player/Id3v1.h)
// and the Unicode tag of MP3, OGG, FLAC and WMA files (platform/UnicodeTag.h, an ID3v2 tag for
// MP3). The editor shows each field from the Unicode tag when it has the field, else from the
// ID3v1 block, so text the ID3v1 code page cannot hold survives a load and a save.
//
// A save compares the editor's texts with the ones it showed: a field left as shown keeps its
// ID3v1 bytes and its Unicode field exactly; an edited field is written in full into the Unicode
// tag and cut into the ID3v1 block. For MP3 files the Unicode tag also receives the shown fields
// it lacked, so it holds every field the ID3v1 block holds.
#include "platform/Result.h"
#include "platform/UnicodeTag.h"
#include "player/Id3v1.h"

#include <string>

class FileTags {
public:
    // Whether the editor writes tags into a file of this name: MP3, OGG, FLAC or WMA.
    static bool Editable(const std::string& path);

    // Forgets the file's tags.
    void clear();
    // Reads the tags of path: the ID3v1 block of an MP3 file (see TagBuffers::loadTagBuffer) and
    // the Unicode tag. A file whose Unicode tag cannot be read counts as without one.
    void load(const std::string& path);
    // Whether the file has a tag to show: an ID3v1 block, a Unicode tag, or one just saved.
    bool hasTag() const;
    // The texts to show; the ID3v1 comment up to commentBytes. After a save, the texts saved.
    Id3v1Fields shownTexts(size_t commentBytes) const;
    // Writes the editor's texts into path; shown are the texts it showed. For an MP3 file the
    // ID3v1 block is written first (errors as WriteId3v1Block gives them), then the Unicode tag.
    Result save(const std::string& path, const Id3v1Fields& shown, const Id3v1Fields& texts);

    TagBuffers& buffers() { return m_buffers; }
    const TagBuffers& buffers() const { return m_buffers; }

private:
    Result saveUnicode(const std::string& path, const Id3v1Fields& texts, const Id3v1Edits& edited);

    TagBuffers m_buffers;
    UnicodeTagContents m_unicode;
};
