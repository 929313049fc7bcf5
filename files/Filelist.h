#pragma once
// The file list window `TForm2` below the main window: the owner-drawn grid of the output
// folder's recordings (whose rows drag into other programs as files), the file labels, the tag
// button and the popup menu with play, stop, rename, convert, move, delete and the output folder
// in the file manager. While shown it follows changes that other programs make in the folder. It translates
// events into calls of the file list model and the file operations; the model and the properties hold the
// logic.
#include "config/AppSettings.h"
#include "config/Edition.h"
#include "files/FileListModel.h"
#include "files/FolderWatch.h"
#include "files/Prop.h"
#include "session/RecorderState.h"
#include "session/UserPort.h"
#include "ui/SkinWindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>

#include <functional>
#include <memory>

class SkinButton;
class TFormConvert;
class QHeaderView;
class QMimeData;

// The windows the list's conversion uses. What it asks of the player and the tag editor goes out
// as TForm2's signals.
struct FileListPeers {
    TFormConvert* convertForm = nullptr;
    QWidget* mainWindow = nullptr; // the conversion dialog opens over it
};

class FileMenu;

class TForm2 : public SkinWindow {
    Q_OBJECT

public:
    // The list reads the run-time state and writes only the window flags it owns; the current
    // file changes through setCurrentFile, which belongs to the state's owner. The first scan
    // already lists (and clears out) only the edition's kinds of file.
    TForm2(AppSettingsData& settings, const RecorderStateData& state, WindowState& windowState,
           std::function<void(const std::string&)> setCurrentFile, UserPort& user, MediaInfo& media,
           const Edition& edition = StandardEdition());
    ~TForm2() override;

    // The edition's files, properties and conversion; the first edition's unless told.
    void useEdition(const Edition& edition);

    void SelectFile();
    void ShowFileLabels();
    void RenameCurrent();
    void DeleteSelected();
    void MoveSelected();
    void ConvertToMp3();
    void RefreshFileList() { m_model.RefreshFileList(); }

    FileListModel& model() { return m_model; }
    FileProperties& properties() { return m_properties; }
    int LastClickedRow = 0; // the grid row of the last mouse-up: 0 the header, -1 below the rows

    FileListPeers peers;

    QLabel* ImageFileList = nullptr;
    QTableWidget* SGridFiles = nullptr;
    SkinButton* ImageTag = nullptr;
    QLabel* ImageFileProperties = nullptr;
    QLabel* LabFile = nullptr;
    QLabel* LabProp = nullptr;
    QMenu* PMenu = nullptr; // drawn by DrawMenuItem
    QAction *pmPlay = nullptr, *pmStop = nullptr, *N1 = nullptr, *pmRename = nullptr, *pmWav2MP3 = nullptr,
            *N2 = nullptr, *pmMove = nullptr, *pmDelete = nullptr, *N3 = nullptr, *pmFolder = nullptr;

    // What dragging the selected rows into another program carries: their files as a
    // text/uri-list; none while nothing is selected but the recording being written.
    QMimeData* dragData() const;
    // Refreshes the list when other programs change the folder while it is shown.
    FolderWatch& folderWatch() { return *m_folderWatch; }

    // The caption the convert item is drawn with, from the MP3 settings.
    QString convertCaption() const;
    // The file name as the window shows it (names that are not UTF-8 are shown lossily).
    static QString displayName(const std::string& pathOrName);

signals:
    // What the list asks of its neighbours; the program joins them (Windows::connectFileList).
    void showPlayerRequested();          // show the player window
    void closePlayerRequested();         // close it (stops and frees its stream)
    void playRequested();                // play CurrentFile
    void stopPlaybackRequested();        // stop the player
    void releasePlayerStreamRequested(); // stop and free the player's stream; the window stays
    void clearTagRequested();            // empty and disable the tag editor's fields
    // The neighbours' part of a new CurrentFile, once its properties are known: the tag editor
    // reads and shows the file's tag, the player takes the properties text.
    void fileSelected();
    void showHideTagRequested(); // the tag button: the tag editor beside the list, or hidden
    void openFolderRequested();  // the output folder in the file manager, CurrentFile selected

public:
    // Handlers, named after their control and event.
    void SGridFilesSelectCell(int row);
    void SGridFilesDblClick();
    void SGridFilesMouseUp(QPoint gridPoint);
    bool SGridFilesKeyDown(int key);
    void PMenuPopup();
    // The popup menu from the keyboard, at the current row (else the list's corner).
    void popupAtCurrentRow();
    // Draws one popup item: item number 1 to 6 (0 for a separator) as in the menu's order.
    void DrawMenuItem(QPainter& p, int itemNumber, const QRect& rect, bool selected, const QString& caption);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class FileGrid;
    friend class FileGridDelegate;
    friend class FileGridHeader;
    friend class FileMenu;
    friend class FileGrid;

    // The edition whose files the scans list and clear out.
    void listEditionFiles(const Edition& edition);
    void FormCreate();
    void createControls();
    void createMenu();
    void syncGrid();
    void describeGridForReaders();
    void selectGridRows(int top, int bottom);
    // Top and bottom grid row (1-based) of the selection; 0, 0 when nothing is selected.
    std::pair<int, int> selectedRows() const;
    void drawCell(QPainter& p, int col, int row, const QRect& rect, bool selected);
    void drawHeaderAndIcon(QPainter& p, int col, int row, const QRect& rect);
    void drawHeader(QPainter& p);
    void ImageTagMouseUp();
    // One question for the files of a move whose names are taken in the target folder; true
    // when they are to be replaced, false when they are skipped (and when there is none).
    bool askToReplace(const std::vector<std::string>& paths,
                      const std::function<std::string(const std::string&)>& targetOf);

    AppSettingsData& m_settings;
    const RecorderStateData& m_state;
    WindowState& m_window;
    std::function<void(const std::string&)> m_setCurrentFile;
    UserPort& m_user;
    MediaInfo& m_media; // the decoder's lengths and stream parameters
    FileListModel m_model;
    FileProperties m_properties;
    QHeaderView* m_header = nullptr;
    std::unique_ptr<FolderWatch> m_folderWatch;
    bool m_syncing = false; // the model, not the user, moves the selection
    const Edition* m_edition = &StandardEdition();
};
