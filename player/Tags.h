#pragma once
// `TFormTag`: the tag editor of `CurrentFile`, a small borderless window docked right of the file
// list. It shows the tags of an MP3, OGG, FLAC or WMA file (title, artist, album, year, comment,
// genre) and writes them back in place: for MP3 the ID3v1 block and an ID3v2 tag, for the others
// their Unicode tag. The tags of the file live in player/FileTags.h (the ID3v1 block format and the
// genre table in player/Id3v1.h); this window only moves texts between them and its fields.
#include "config/AppSettings.h"
#include "config/Edition.h"
#include "player/FileTags.h"
#include "session/RecorderState.h"
#include "session/UserPort.h"
#include "ui/SkinWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <string>

class SkinButton;

// The genre drop-down list: items drawn in the skin's colours, sorted by name; closing the
// drop-down runs onPopupClosed.
class GenreBox : public QComboBox {
public:
    explicit GenreBox(QWidget* parent);
    std::function<void()> onPopupClosed;
    void hidePopup() override;
};

class TFormTag : public SkinWindow {
public:
    // Writes only TagEditorDocked of the run-time state.
    TFormTag(const AppSettingsData& settings, const RecorderStateData& state, WindowState& own,
             UserPort& user);

    // The six labels grey, the five edit boxes and the genre box out of use.
    void DisableTagFields();
    // The six labels black, the edit boxes and the genre box in use.
    void EnableTagFields();
    // Fills the fields from the file's tags (or, just after a save, from the texts saved); does
    // nothing when the file has no tag.
    void ShowTag();
    // Writes the fields into the file's tags, fields left as shown unchanged; refuses a CD-ROM
    // output folder. MP3, OGG, FLAC and WMA files only.
    void SaveTag();
    // The first half of choosing a new `CurrentFile`: fields emptied and out of use, the tag
    // buffer emptied, so that nothing of the previous file can be saved into the new one.
    void ClearForNewFile();
    // The editor's part of choosing a new `CurrentFile`: `ClearForNewFile`, the tags read from the
    // file, then for a file with tags the editor writes the fields in use and filled.
    void FileSelected();
    // The edition's genre label, whether the genre may be typed, how much of the comment shows,
    // whether a selection disables Save and whether showing the window refills it.
    void useEdition(const Edition& edition);
    // Keeps the window against the file list's right edge.
    void DockBeside(const QWidget* fileList);
    // The file list's tag button: shows the editor beside the list, or hides it.
    void ShowHide(const QWidget* fileList);

    TagBuffers& tags() { return m_tags.buffers(); }
    bool saveEnabled() const { return m_saveEnabled; }

    // Whether the output folder lies on a CD-ROM; the file system test by default.
    std::function<bool(const std::string& folder)> isCdRomFolder;

    QLabel* LabTitle = nullptr;
    QLabel* LabAlbum = nullptr;
    QLabel* LabGenre = nullptr;
    QLabel* LabArtist = nullptr;
    QLabel* LabComment = nullptr;
    QLabel* LabYear = nullptr;
    QLineEdit* EditTitle = nullptr;
    QLineEdit* EditAlbum = nullptr;
    QLineEdit* EditArtist = nullptr;
    QLineEdit* EditComment = nullptr;
    QLineEdit* EditYear = nullptr;
    GenreBox* CmbBoxGenre = nullptr;
    SkinButton* ImageSave = nullptr;
    SkinButton* ImageClose = nullptr;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void createControls();
    void fieldChanged();
    void clearFields();
    void showGenre(const std::string& genre);
    Id3v1Fields fieldTexts() const;

    const AppSettingsData& m_settings;
    const RecorderStateData& m_state;
    WindowState& m_own;
    UserPort& m_user;
    FileTags m_tags;
    Id3v1Fields m_shown; // the texts last filled in or saved: a field still showing its text is untouched
    bool m_ownGenreItem = false; // item 0 of the genre box is the file's genre, not one of the table
    const Edition* m_edition = &StandardEdition();
    bool m_saveEnabled = false;
    int m_genreIndex = -1;
};
