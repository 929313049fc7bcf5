/*
 * Keeps an MP3 file's ID3v1 block (through TagBuffers) and the file's Unicode tag side by side: it
 * loads both, merges them for display and writes both on save. For display, each Unicode text
 * overrides its ID3v1 field. A save first marks which fields were edited by comparing the shown
 * and new texts, writes the ID3v1 block for MP3 files, then the Unicode tag. It then mirrors what
 * it wrote, so shownTexts reflects the save without rereading the file.
 */
#include "player/FileTags.h"

#include <array>

namespace {

// The six texts in the order of TagText and Id3v1Edits.
std::array<std::string*, kTagTextCount> textsOf(Id3v1Fields& f) {
    return {&f.title, &f.artist, &f.album, &f.year, &f.comment, &f.genre};
}
std::array<const std::string*, kTagTextCount> textsOf(const Id3v1Fields& f) {
    return {&f.title, &f.artist, &f.album, &f.year, &f.comment, &f.genre};
}

} // namespace

bool FileTags::Editable(const std::string& path) {
    return UnicodeTagFormatOf(path) != UnicodeTagFormat::None;
}

void FileTags::clear() {
    m_buffers.clearTagBuffer();
    m_buffers.justSaved = false;
    m_unicode = {};
}

void FileTags::load(const std::string& path) {
    clear();
    m_buffers.loadTagBuffer(path);
    // After a failed read there is no Unicode tag, so tagPresent is false and every text comes
    // from the ID3v1 block.
    if (Editable(path) && !ReadUnicodeTag(path, m_unicode)) m_unicode = {};
}

bool FileTags::hasTag() const {
    return m_buffers.justSaved || HasTagMarker(m_buffers.tagBuffer) || m_unicode.tagPresent;
}

Id3v1Fields FileTags::shownTexts(size_t commentBytes) const {
    // After a save, tagBuffer holds the tail that was found before writing, so the block just
    // written is shown instead.
    const Id3v1Block& block = m_buffers.justSaved ? m_buffers.writtenBlock : m_buffers.tagBuffer;
    Id3v1Fields shown;
    if (HasTagMarker(block)) shown = ReadId3v1Fields(block, commentBytes);
    const auto texts = textsOf(shown);
    for (size_t i = 0; i < kTagTextCount; ++i)
        if (m_unicode.texts[i]) *texts[i] = *m_unicode.texts[i];
    return shown;
}

Result FileTags::save(const std::string& path, const Id3v1Fields& shown, const Id3v1Fields& texts) {
    Id3v1Edits edited{};
    const auto before = textsOf(shown), after = textsOf(texts);
    for (size_t i = 0; i < kTagTextCount; ++i)
        edited[i] = *before[i] != *after[i];
    if (UnicodeTagFormatOf(path) == UnicodeTagFormat::Id3v2) {
        const Id3v1Block& onDisk = m_buffers.justSaved ? m_buffers.writtenBlock : m_buffers.tagBuffer;
        const Id3v1Block block = MergeId3v1Block(onDisk, texts, edited);
        Id3v1Block found{};
        // If the ID3v1 write fails, the Unicode tag is left untouched.
        if (const Result written = WriteId3v1Block(path, block, found); !written) return written;
        m_buffers.writtenBlock = block;
        m_buffers.tagBuffer = found;
        m_buffers.justSaved = true;
    }
    return saveUnicode(path, texts, edited);
}

Result FileTags::saveUnicode(const std::string& path, const Id3v1Fields& texts, const Id3v1Edits& edited) {
    // An MP3 file's ID3v2 tag also takes the fields only its ID3v1 block had.
    const bool fillIn = UnicodeTagFormatOf(path) == UnicodeTagFormat::Id3v2;
    TagTextSlots changes;
    const auto after = textsOf(texts);
    for (size_t i = 0; i < kTagTextCount; ++i)
        if (edited[i] || (fillIn && !m_unicode.texts[i] && !after[i]->empty())) changes[i] = *after[i];
    bool anyChange = false;
    for (const auto& change : changes)
        anyChange = anyChange || change.has_value();
    if (!anyChange) return Result::success();
    if (const Result written = WriteUnicodeTag(path, changes); !written) return written;
    for (size_t i = 0; i < kTagTextCount; ++i)
        if (changes[i]) m_unicode.texts[i] = changes[i]->empty() ? std::nullopt : changes[i];
    m_unicode.tagPresent = true;
    return Result::success();
}
