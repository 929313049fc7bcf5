#pragma once
// `TFormTag`: the ID3v1 tag editor of `CurrentFile`, a small borderless window docked right of the
// file list. It shows the tag of an MP3 file (title, artist, album, year, comment, genre) and writes
// it back in place. The block format, the genre table and the tag buffers live in player/Id3v1.h;
// this window only moves texts between them and its fields.
#include "config/AppSettings.h"
#include "config/Edition.h"
#include "core/RecorderState.h"
#include "core/UserPort.h"
#include "player/Id3v1.h"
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
    // Fills the fields from the tag buffer (or, just after a save, from the block written); does
    // nothing when the buffer holds no tag.
    void ShowTag();
    // Writes the fields as the file's ID3v1 block; refuses a CD-ROM output folder. MP3 files only.
    void SaveTag();
    // The first half of choosing a new `CurrentFile`: fields emptied and out of use, the tag
    // buffer emptied, so that nothing of the previous file can be saved into the new one.
    void ClearForNewFile();
    // The editor's part of choosing a new `CurrentFile`: `ClearForNewFile`, the tag buffer
    // refilled from the file, then for an MP3 file the fields in use and filled.
    void FileSelected();
    // The edition's genre label, whether the genre may be typed, how much of the comment shows,
    // whether a selection disables Save and whether showing the window refills it.
    void useEdition(const Edition& edition);
    // Keeps the window against the file list's right edge.
    void DockBeside(const QWidget* fileList);
    // The file list's tag button: shows the editor beside the list, or hides it.
    void ShowHide(const QWidget* fileList);

    TagBuffers& tags() { return m_tags; }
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

    const AppSettingsData& m_settings;
    const RecorderStateData& m_state;
    WindowState& m_own;
    UserPort& m_user;
    TagBuffers m_tags;
    const Edition* m_edition = &StandardEdition();
    bool m_saveEnabled = false;
    int m_genreIndex = -1;
};
