/*
 * Builds the file list window and turns its events into calls on the file list model, the file
 * properties and the window's signals. The grid, its header and the popup menu are thin subclasses
 * that hand all painting back to the window (drawCell, drawHeader, DrawMenuItem) and hold no text
 * of their own. Data flows one way through m_model.onGridChanged into syncGrid, which sizes the
 * grid and copies the model's selection. The user's row choices flow back through
 * currentCellChanged into SGridFilesSelectCell, then setCurrentFile and SelectFile, which computes
 * properties and fills the labels. m_syncing marks selection changes made by code, so they do not
 * choose a file. The constructor must set the edition before FormCreate's first scan, and must
 * create the controls before useEdition sets the selection mode.
 */
#include "files/Filelist.h"

#include "app/QtText.h"
#include "files/FileListArt.h"
#include "files/convert.h"
#include "ui/Images.h"
#include "ui/SkinAccess.h"
#include "ui/SkinButton.h"
#include "ui/SkinFont.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QStyledItemDelegate>
#include <QWindow>

#include <utility>

namespace {

// Height of the header and of every data row; SGridFilesMouseUp and eventFilter rely on it to turn
// viewport points into grid points with the header on top.
constexpr int kRowHeight = 17;
// Forced height of a popup separator, enough for the line DrawMenuItem draws at top + 3.
constexpr int kSeparatorHeight = 7;
// DrawMenuItem compares against this to dim the folder item by its own enabled state instead of by
// the recording state.
constexpr int kFolderItem = 7; // the popup's "open output folder", after the design's six items
// Pixels that the file name and the properties text share in ShowFileLabels.
constexpr int kLabelWidth = 300;
// Header colours used by drawHeader; the selected and row colours below are used by drawCell.
const QColor kHeaderBrush(101, 115, 120);
const QColor kHeaderPen(80, 80, 80);
const QColor kHeaderText(224, 224, 232);
const QColor kSelectedBrush(133, 147, 152);
const QColor kSelectedText(0, 70, 0);
const QColor kRowText(160, 200, 255);

} // namespace

// Paints every cell through the window's owner drawing.
class FileGridDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the window, so Qt deletes it with the window.
    FileGridDelegate(TForm2* form) : QStyledItemDelegate(form), m_form(form) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The view's rows start at 0, but drawCell takes model rows where 0 is the header, so grid
        // row 0 is model row 1.
        m_form->drawCell(*p, index.column(), index.row() + 1, option.rect,
                         option.state.testFlag(QStyle::State_Selected));
    }

private:
    TForm2* m_form;
};

// The grid. Qt gives a view without a current row the top row when it takes the focus (a click
// anywhere on the window, a tab): here the focus alone chooses no file, so the current row and
// the highlight stay where the list left them. Its rows drag into other programs as their files:
// a drag starts from a row that was already selected when pressed; a press on another row and a
// move still select rows as before.
class FileGrid : public QTableWidget {
public:
    // Starts with no rows; syncGrid sets the count from the model.
    FileGrid(TForm2* form) : QTableWidget(0, FileListModel::kColumns, form), m_form(form) {
        // Rows can be dragged out, but nothing can be dropped onto the list.
        setDragDropMode(QAbstractItemView::DragOnly);
        setDefaultDropAction(Qt::CopyAction);
    }

protected:
    void focusInEvent(QFocusEvent* e) override {
        const bool hadCurrent = currentIndex().isValid();
        // Raises m_syncing so any current-cell change the base class makes on focus-in does not
        // select a file; the previous value is restored afterwards, so an outer sync stays marked.
        const bool wasSyncing = std::exchange(m_form->m_syncing, true);
        QTableWidget::focusInEvent(e);
        // Only a current index that focus-in created is undone, with NoUpdate, so the selection is
        // untouched.
        if (!hadCurrent && currentIndex().isValid())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        m_form->m_syncing = wasSyncing;
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QModelIndex at = indexAt(e->position().toPoint());
        // Dragging is decided at each press: only a press on an already selected row may start a
        // drag, so a press elsewhere still selects rows.
        setDragEnabled(at.isValid() && selectionModel()->isSelected(at));
        QTableWidget::mousePressEvent(e);
    }
    QStringList mimeTypes() const override { return {kUriListType}; }
    // The rows come from the window's selection: the grid's cells hold no items of their own.
    QMimeData* mimeData(const QList<QTableWidgetItem*>&) const override { return m_form->dragData(); }
    // Only copy is offered, so a drop never removes the listed files.
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }

private:
    static constexpr const char* kUriListType = "text/uri-list";
    TForm2* m_form;
};

// The header row: painted by the window and clicked for the sort order.
class FileGridHeader : public QHeaderView {
public:
    // Created without a parent; setHorizontalHeader in createControls makes the grid its parent.
    FileGridHeader(TForm2* form) : QHeaderView(Qt::Horizontal), m_form(form) {}

protected:
    // Repaints the whole header viewport through the window, whatever region the event names.
    void paintEvent(QPaintEvent*) override {
        QPainter p(viewport());
        m_form->drawHeader(p);
    }
    // The header's own coordinates have y below kRowHeight, which SGridFilesMouseUp reads as row
    // 0, the header.
    void mouseReleaseEvent(QMouseEvent* e) override { m_form->SGridFilesMouseUp(e->position().toPoint()); }
    // Presses and double-clicks are swallowed so QHeaderView does no sorting or selecting of its
    // own; sorting happens only on release.
    void mousePressEvent(QMouseEvent*) override {}
    void mouseDoubleClickEvent(QMouseEvent*) override {}

private:
    TForm2* m_form;
};

// The popup's separators are tall enough for the line drawn 3 pixels below their top.
class FileMenuStyle : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type == CT_MenuItem && item && item->menuItemType == QStyleOptionMenuItem::Separator)
            result.setHeight(kSeparatorHeight);
        return result;
    }
};

// The popup menu, drawn item by item by the window.
class FileMenu : public QMenu {
public:
    FileMenu(TForm2* form) : QMenu(form), m_form(form) {
        // QWidget::setStyle does not take ownership, so the style is parented to the menu and
        // deleted with it.
        auto* style = new FileMenuStyle;
        style->setParent(this);
        setStyle(style);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Each visible action is drawn with the number stored in its data; separators carry 0.
        for (QAction* a : actions()) {
            if (!a->isVisible()) continue;
            // A disabled item under the mouse is drawn as unselected.
            m_form->DrawMenuItem(p, a->data().toInt(), actionGeometry(a),
                                 a == activeAction() && a->isEnabled(), a->text());
        }
    }

private:
    TForm2* m_form;
};

QString TForm2::displayName(const std::string& pathOrName) {
    // FileNamePart drops the folder, and the name goes through the same hintText conversion that
    // the cells and labels use.
    return hintText(FileNamePart(pathOrName));
}

TForm2::TForm2(AppSettingsData& settings, const RecorderStateData& state, WindowState& windowState,
               std::function<void(const std::string&)> setCurrentFile, UserPort& user, MediaInfo& media,
               const Edition& edition)
    : SkinWindow("Form2", QSize(399, 299)), m_settings(settings), m_state(state), m_window(windowState),
      m_setCurrentFile(std::move(setCurrentFile)), m_user(user), m_media(media),
      m_model(settings, state, m_media, user), m_properties(m_media, user) {
    setWindowTitle("Tessivox");
    setFont(skinFont(12));
    // The edition and the model's filter are set before FormCreate, so the first scan already
    // keeps only the edition's files.
    listEditionFiles(edition);
    FormCreate();
    // Runs after FormCreate because it sets the selection mode of SGridFiles, which createControls
    // makes.
    useEdition(edition);
}

TForm2::~TForm2() = default;

void TForm2::FormCreate() {
    createControls();
    createMenu();
    // The folder watch must exist before the grid hook, since syncGrid calls it; the hook is set
    // before ScanFolder and FillList run.
    m_folderWatch = std::make_unique<FolderWatch>(m_settings, m_state, m_model);
    m_model.onGridChanged = [this] { syncGrid(); };
    m_model.ScanFolder();
    m_model.FillList();
    m_window.FileListFollows = true;
}

void TForm2::createControls() {
    ImageFileList = new QLabel(this);
    ImageFileList->setObjectName("ImageFileList");
    ImageFileList->setPixmap(fileListBackground());
    ImageFileList->setGeometry(0, 0, 399, 299);
    ImageFileList->setMouseTracking(true);
    // Mouse moves and presses on the background go through eventFilter, where a press starts
    // moving the window.
    ImageFileList->installEventFilter(this);
    ImageFileList->setAttribute(Qt::WA_TransparentForMouseEvents, false);

    SGridFiles = new FileGrid(this);
    SGridFiles->setObjectName("SGridFiles");
    SGridFiles->setGeometry(16, 18, 368, 239);
    SGridFiles->setFrameShape(QFrame::NoFrame);
    SGridFiles->setShowGrid(false);
    SGridFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Default mode; useEdition switches to single-row selection when the edition does not allow
    // more.
    SGridFiles->setSelectionMode(QAbstractItemView::ContiguousSelection);
    SGridFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGridFiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGridFiles->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SGridFiles->verticalHeader()->hide();
    // A fixed row height equal to kRowHeight keeps the y arithmetic in SGridFilesMouseUp exact.
    SGridFiles->verticalHeader()->setDefaultSectionSize(kRowHeight);
    SGridFiles->verticalHeader()->setMinimumSectionSize(kRowHeight);
    SGridFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    m_header = new FileGridHeader(this);
    SGridFiles->setHorizontalHeader(m_header);
    m_header->setFixedHeight(kRowHeight);
    // Fixed sections keep the column widths below, which drawHeader reads back.
    m_header->setSectionResizeMode(QHeaderView::Fixed);
    SGridFiles->setColumnWidth(0, 160);
    // The length column is 4 pixels wider than the design's 60 so that its title "持续时间" fits
    // beside the sort arrow; the date column gives them up.
    SGridFiles->setColumnWidth(1, 64);
    SGridFiles->setColumnWidth(2, 131);
    SGridFiles->setItemDelegate(new FileGridDelegate(this));
    QPalette gp = SGridFiles->palette();
    gp.setColor(QPalette::Base, kSkinBackColor);
    gp.setColor(QPalette::Window, kSkinBackColor);
    gp.setColor(QPalette::Text, QColor(208, 208, 216));
    SGridFiles->setPalette(gp);
    // The grid is filtered for keys and its viewport for mouse events; they are separate objects.
    SGridFiles->installEventFilter(this);
    SGridFiles->viewport()->installEventFilter(this);
    // row is 0-based, so it is shifted by 1 to a model row; a row of -1 (current index cleared)
    // and changes made while m_syncing are ignored.
    connect(SGridFiles, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!m_syncing && row >= 0) SGridFilesSelectCell(row + 1);
    });
    connect(SGridFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The items are re-enabled for the current state before each showing; at is in viewport
        // coordinates.
        PMenuPopup();
        PMenu->popup(SGridFiles->viewport()->mapToGlobal(at));
    });

    ImageTag = new SkinButton(this, "ImageTag1", "ImageTag2");
    ImageTag->setObjectName("ImageTag");
    ImageTag->move(364, 268);
    ImageTag->setToolTip(QCoreApplication::translate("TForm2", "TAG 编辑器"));
    ImageTag->setAccessName(ImageTag->toolTip());
    ImageTag->setSetsResetPending(false);
    ImageTag->setAction([this] { ImageTagMouseUp(); });

    ImageFileProperties = new QLabel(this);
    ImageFileProperties->setObjectName("ImageFileProperties");
    ImageFileProperties->setPixmap(filePropertiesPicture());
    ImageFileProperties->setGeometry(18, 274, 16, 16);
    ImageFileProperties->setToolTip(QCoreApplication::translate("TForm2", "文件属性"));
    // The background and the properties icon repeat what the grid and the labels say.
    hideFromScreenReaders(ImageFileList);
    hideFromScreenReaders(ImageFileProperties);

    // Pointers to the members let one loop create and set up both labels.
    for (QLabel** label : {&LabFile, &LabProp}) {
        *label = new QLabel(this);
        (*label)->setAttribute(Qt::WA_TranslucentBackground);
        (*label)->setToolTip(QCoreApplication::translate("TForm2", "文件属性"));
        (*label)->setFont(font());
    }
    LabFile->setObjectName("LabFile");
    LabProp->setObjectName("LabProp");
    // Only LabProp's y counts here; ShowFileLabels moves it to just after the name.
    LabFile->move(35, 274);
    LabProp->move(218, 274);
    LabFile->setStyleSheet("color: rgb(0, 90, 0)");
    LabProp->setStyleSheet("color: rgb(0, 70, 0)");
}

void TForm2::createMenu() {
    PMenu = new FileMenu(this);
    PMenu->setObjectName("PMenu");
    PMenu->setFont(font());
    // Every action starts disabled and PMenuPopup enables it as the state allows; the number in
    // its data picks the picture and the dimming in DrawMenuItem.
    const auto item = [this](const char* name, const QString& caption, int number,
                             std::function<void()> action) {
        QAction* a = PMenu->addAction(caption);
        a->setObjectName(name);
        a->setData(number);
        a->setEnabled(false);
        if (action) connect(a, &QAction::triggered, this, std::move(action));
        return a;
    };
    // The rename, convert, move and delete actions first ask for the player to close, which frees
    // its stream, before the file is touched.
    const auto closePlayer = [this] { emit closePlayerRequested(); };
    pmPlay = item("pmPlay", QCoreApplication::translate("TForm2", "播放"), 1, [this] {
        emit showPlayerRequested();
        emit playRequested();
    });
    pmStop = item("pmStop", QCoreApplication::translate("TForm2", "停止"), 2,
                  [this] { emit stopPlaybackRequested(); });
    N1 = PMenu->addSeparator();
    // Data 0 marks a separator, for which DrawMenuItem draws a line and no text.
    N1->setData(0);
    pmRename =
        item("pmRename", QCoreApplication::translate("TForm2", "重命名文件..."), 3, [this, closePlayer] {
            closePlayer();
            RenameCurrent();
        });
    pmWav2MP3 = item("pmWav2MP3", QCoreApplication::translate("TForm2", "转换到 MP3 (320 kbps)"), 4,
                     [this, closePlayer] {
                         closePlayer();
                         ConvertToMp3();
                     });
    N2 = PMenu->addSeparator();
    N2->setData(0);
    pmMove = item("pmMove", QCoreApplication::translate("TForm2", "移动文件..."), 5, [this, closePlayer] {
        closePlayer();
        MoveSelected();
    });
    pmDelete = item("pmDelete", QCoreApplication::translate("TForm2", "删除文件..."), 6, [this, closePlayer] {
        closePlayer();
        DeleteSelected();
    });
    N3 = PMenu->addSeparator();
    N3->setData(0);
    pmFolder = item("pmFolder", QCoreApplication::translate("TForm2", "打开输出文件夹"), kFolderItem,
                    [this] { emit openFolderRequested(); });
}

// ---- grid ----

void TForm2::syncGrid() {
    m_folderWatch->follow();
    // Raised so the current-cell changes caused by resizing and reselecting do not select a file;
    // lowered at the end.
    m_syncing = true;
    // Model row 0 is the header, so the grid has one row fewer: 11 model rows give 10 grid rows.
    const int rows = m_model.rowCount() - 1;
    if (SGridFiles->rowCount() != rows) SGridFiles->setRowCount(rows);
    describeGridForReaders();
    // The model's 1-based selection rows go into the grid.
    selectGridRows(m_model.selectionTop(), m_model.selectionBottom());
    // The cells hold no text, so both views are repainted to show the model's current content.
    SGridFiles->viewport()->update();
    m_header->viewport()->update();
    m_syncing = false;
}

// The grid's cells are painted by the window and hold no text of their own; while a screen reader
// (or other assistive technology) is listening, each cell also carries its text for it, and the
// columns their titles. Without one nothing is stored, so a long list costs nothing extra.
void TForm2::describeGridForReaders() {
    if (!QAccessible::isActive()) return;
    QStringList titles;
    for (const char* title : {QT_TRANSLATE_NOOP("TForm2", " 名称"), QT_TRANSLATE_NOOP("TForm2", "持续时间"),
                              m_edition->texts.listDateHeader})
        titles << QCoreApplication::translate("TForm2", title).simplified();
    SGridFiles->setHorizontalHeaderLabels(titles);
    // Grid row row - 1 shows model row row; the loop stops at whichever ends first, so cells() is
    // never asked for a row the model lacks.
    for (int row = 1; row <= SGridFiles->rowCount() && row < m_model.rowCount(); ++row) {
        const auto& cells = m_model.cells(row);
        for (int col = 0; col < FileListModel::kColumns; ++col) {
            QTableWidgetItem* item = SGridFiles->item(row - 1, col);
            if (!item) {
                // Items are made on first need, selectable and enabled but not editable.
                item = new QTableWidgetItem;
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                SGridFiles->setItem(row - 1, col, item);
            }
            item->setData(Qt::AccessibleTextRole, qs(cells[static_cast<size_t>(col)]).simplified());
        }
    }
}

void TForm2::selectGridRows(int top, int bottom) {
    SGridFiles->clearSelection();
    // A top of 0 (nothing selected) or past the last row leaves the selection empty.
    if (top < 1 || top > SGridFiles->rowCount()) return;
    // The row of the current file also becomes the grid's current row; the scan's default
    // highlight does not, so that a click on that row still selects its file.
    if (m_model.RowPath(top) == m_state.CurrentFile)
        SGridFiles->setCurrentCell(top - 1, 0, QItemSelectionModel::NoUpdate);
    else
        SGridFiles->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    // 1-based rows become 0-based across all columns: top 3, bottom 5 select grid rows 2 to 4.
    SGridFiles->setRangeSelected(
        QTableWidgetSelectionRange(top - 1, 0, bottom - 1, FileListModel::kColumns - 1), true);
}

std::pair<int, int> TForm2::selectedRows() const {
    int top = 0, bottom = 0;
    for (const auto& range : SGridFiles->selectedRanges()) {
        // top 0 means not yet set; for ranges over grid rows 2–4 the result is top 3, bottom 5.
        if (top == 0 || range.topRow() + 1 < top) top = range.topRow() + 1;
        bottom = std::max(bottom, range.bottomRow() + 1);
    }
    return {top, bottom};
}

void TForm2::drawCell(QPainter& p, int col, int row, const QRect& rect, bool selected) {
    drawHeaderAndIcon(p, col, row, rect);
    // Row 0 is the header, painted elsewhere.
    if (row <= 0) return;
    p.fillRect(rect, selected ? kSelectedBrush : kSkinBackColor);
    p.setPen(selected ? kSelectedText : kRowText);
    p.setFont(font());
    // Grid rows past the model's end are painted blank.
    const std::string text =
        row < m_model.rowCount() ? m_model.cells(row)[static_cast<size_t>(col)] : std::string();
    // The clip keeps long text inside its column; restore removes it again before the icon is
    // drawn.
    p.save();
    p.setClipRect(rect);
    p.drawText(rect, Qt::AlignLeft | Qt::AlignTop, hintText(text));
    p.restore();
    // In the name column the icon is drawn after the fill and the text, so it lies on top of both.
    if (col == 0) drawHeaderAndIcon(p, col, row, rect);
}

void TForm2::drawHeaderAndIcon(QPainter& p, int col, int row, const QRect& rect) {
    if (row > 0 && col == 0) {
        // The icon is chosen by the row's upper-case extension and drawn 3 pixels above the row's
        // top; a null icon is skipped.
        const QPixmap icon = fileKindIcon(QString::fromStdString(UpperExtension(m_model.RowPath(row))));
        if (!icon.isNull()) p.drawPixmap(rect.left() + 1, rect.top() - 3, icon);
    }
    // Row 0 is the header, which its own view paints with drawHeader.
}

void TForm2::drawHeader(QPainter& p) {
    struct Column {
        // upOrder and downOrder are the SortOrder values that put an up or down arrow on this
        // column, so SortOrder 4 shows a down arrow on the length column; the dx fields are pixel
        // offsets from the section's left edge.
        int upOrder, downOrder, arrowDx, titleDx;
        const char* title;
    };
    const Column columns[3] = {{1, 2, 20, 36, QT_TRANSLATE_NOOP("TForm2", " 名称")},
                               {3, 4, 2, 16, QT_TRANSLATE_NOOP("TForm2", "持续时间")},
                               {5, 6, 2, 20, m_edition->texts.listDateHeader}};
    p.setFont(font());
    p.fillRect(m_header->viewport()->rect(), kSkinBackColor);
    for (int c = 0; c < 3; ++c) {
        const QRect r(m_header->sectionViewportPosition(c), 0, m_header->sectionSize(c), kRowHeight);
        p.setPen(kHeaderPen);
        p.setBrush(kHeaderBrush);
        // The frame is shifted one pixel up, so its top edge falls above the viewport and its
        // bottom line sits one pixel inside.
        p.drawRect(QRect(QPoint(r.left(), r.top() - 1), QPoint(r.right(), r.bottom() - 1)));
        const int order = m_settings.SortOrder;
        const char* arrow = order == columns[c].upOrder     ? "ImageUp"
                            : order == columns[c].downOrder ? "ImageDown"
                                                            : nullptr;
        if (arrow) p.drawPixmap(r.left() + columns[c].arrowDx, r.top() + 2, 12, 12, Form4().pixmap(arrow));
        p.setPen(kHeaderText);
        p.drawText(QRect(r.left() + columns[c].titleDx, r.top(), r.width(), r.height()),
                   Qt::AlignLeft | Qt::AlignTop, QCoreApplication::translate("TForm2", columns[c].title));
    }
}

void TForm2::SGridFilesMouseUp(QPoint at) {
    // `at` is in grid coordinates: the header row first, the data rows below it, then the empty
    // area below the last row (no row: -1).
    const int col = m_header->logicalIndexAt(at.x());
    const int dataRow = SGridFiles->rowAt(at.y() - kRowHeight);
    // For example y = 10 gives row 0, the header; y = 40 asks rowAt(23), grid row 1 when
    // unscrolled, giving model row 2.
    const int row = at.y() < kRowHeight ? 0 : dataRow < 0 ? -1 : dataRow + 1;
    LastClickedRow = row;
    // A click within 5 pixels of a column boundary changes nothing.
    if (row == 0 && col >= 0 && m_header->logicalIndexAt(at.x() - 5) == col &&
        m_header->logicalIndexAt(at.x() + 5) == col) {
        // The sort flips, the header repaints to show the new arrow, and FillList refills the rows
        // in the new order.
        m_model.ToggleSort(col);
        m_header->viewport()->update();
        m_model.FillList();
    }
}

void TForm2::SGridFilesSelectCell(int row) {
    const std::string path = m_model.RowPath(row);
    // Nothing changes while the list is empty, during a recording or pause, on the header, on the
    // file already current, or on a row without a path.
    if (m_model.ListCount() == 0 || m_state.Recording || m_state.Paused || row == 0 ||
        path == m_state.CurrentFile || path.empty())
        return;
    // The player gives up its stream first when the edition asks for it or the properties reader
    // would need that stream.
    const bool stopsPlayer = m_edition->features.selectionStopsPlayer || m_properties.TakesPlayerStream(path);
    if (stopsPlayer) emit releasePlayerStreamRequested();
    // CurrentFile changes through its owner's callback before SelectFile, which reads
    // m_state.CurrentFile.
    m_setCurrentFile(path);
    SelectFile();
}

void TForm2::SelectFile() {
    // The previous file's text is cleared before the new properties are computed.
    m_properties.PropertiesText.clear();
    // The editor is emptied first: the properties may let window events run (the Ogg tool), and
    // the old file's fields must not be saved into the new file meanwhile.
    emit clearTagRequested();
    m_properties.ComputeProperties(m_state.CurrentFile);
    // The neighbours are told only after the properties are known, and the labels are filled last.
    emit fileSelected();
    ShowFileLabels();
}

void TForm2::ShowFileLabels() {
    LabFile->clear();
    LabProp->clear();
    if (m_state.CurrentFile.empty()) return;
    const QFontMetrics fm(font());
    QString name = displayName(m_state.CurrentFile);
    QString info = "  [" + hintText(m_properties.PropertiesText) + "]";
    // A name wider than 300 pixels is cut until it fits and LabProp stays empty; otherwise the
    // bracketed properties get what is left, so a 200-pixel name leaves them 100 pixels.
    if (fm.horizontalAdvance(name) > kLabelWidth) {
        while (!name.isEmpty() && fm.horizontalAdvance(name) > kLabelWidth)
            name.chop(1);
    } else {
        const int room = kLabelWidth - fm.horizontalAdvance(name);
        while (!info.isEmpty() && fm.horizontalAdvance(info) > room)
            info.chop(1);
        LabProp->setText(info);
    }
    LabFile->setText(name);
    LabFile->adjustSize();
    LabProp->adjustSize();
    // LabProp starts right where the name's text ends.
    LabProp->move(LabFile->x() + fm.horizontalAdvance(name), LabProp->y());
}

void TForm2::SGridFilesDblClick() {
    // LastClickedRow comes from the release before the double-click; 0 (header) and -1 (below the
    // rows) do nothing.
    if (m_state.Paused || m_state.Recording || m_model.ListCount() == 0 || LastClickedRow <= 0) return;
    // The grid tells only of a change of its current row: a row that was already highlighted
    // (clicked while a pause kept the current file) becomes current here.
    SGridFilesSelectCell(LastClickedRow);
    // The player window is shown only if it is not open, and then asked to play.
    if (!m_state.PlayerOpen) emit showPlayerRequested();
    emit playRequested();
}

bool TForm2::SGridFilesKeyDown(int key) {
    // Returning false leaves the key to the grid's own handling.
    if (!m_edition->features.listKeys) return false;
    // During a recording these four keys are swallowed and do nothing; other keys still reach the
    // grid.
    if (m_state.Recording)
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
               key == Qt::Key_Delete;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With no current row, nothing new is selected and the existing CurrentFile is played.
        if (SGridFiles->currentRow() >= 0) SGridFilesSelectCell(SGridFiles->currentRow() + 1);
        emit showPlayerRequested();
        emit playRequested();
        return true;
    case Qt::Key_Escape:
        emit closePlayerRequested();
        emit stopPlaybackRequested();
        return true;
    case Qt::Key_Delete:
        emit closePlayerRequested();
        DeleteSelected();
        return true;
    default:
        return false;
    }
}

// ---- popup menu ----

void TForm2::listEditionFiles(const Edition& edition) {
    m_edition = &edition;
    // The filter keeps a reference to the edition, so the edition must outlive the window or its
    // replacement by useEdition.
    m_model.isListed = [&edition](const std::string& name) { return IsEditionFile(edition, name); };
}

void TForm2::useEdition(const Edition& edition) {
    listEditionFiles(edition);
    m_properties.reader = edition.properties;
    SGridFiles->setSelectionMode(edition.features.multiRowSelection ? QAbstractItemView::ContiguousSelection
                                                                    : QAbstractItemView::SingleSelection);
}

QString TForm2::convertCaption() const {
    return hintText(m_edition->conversion->caption(m_settings));
}

void TForm2::PMenuPopup() {
    // Showing the folder disturbs nothing, not even a recording.
    pmFolder->setEnabled(!m_settings.Folder.empty());
    for (QAction* a : {pmPlay, pmStop, pmRename, pmWav2MP3, pmMove, pmDelete})
        a->setEnabled(false);
    // The convert item is hidden by default and re-captioned from the current settings at each
    // popup.
    pmWav2MP3->setVisible(false);
    pmWav2MP3->setText(convertCaption());
    // While recording or with no current file, only the folder item can be enabled.
    if (m_state.Recording || m_state.CurrentFile.empty()) return;
    for (QAction* a : {pmPlay, pmStop, pmRename, pmDelete, pmMove})
        a->setEnabled(true);
    const FileProps& props = m_properties.Props;
    // Conversion is offered only for a .WAV file whose bits and sample rate, from the last
    // computed properties, the edition's conversion accepts.
    if (UpperExtension(m_state.CurrentFile) == ".WAV" &&
        m_edition->conversion->converts(props.Bits, props.SampleRate)) {
        pmWav2MP3->setVisible(true);
        pmWav2MP3->setEnabled(true);
    }
}

void TForm2::DrawMenuItem(QPainter& p, int itemNumber, const QRect& rect, bool selected,
                          const QString& caption) {
    // QRect's right() and bottom() are the last pixel inside, so 1 is added to make them
    // exclusive.
    const int left = rect.left(), top = rect.top(), right = rect.right() + 1, bottom = rect.bottom() + 1;
    QColor text(0, 0, 0);
    if (selected) {
        p.setPen(QColor(130, 150, 135));
        p.setBrush(QColor(245, 255, 240));
        p.drawRect(rect.adjusted(0, 0, -1, -1));
        text = QColor(0, 0, 60);
        for (int b = 0; b <= bottom - top - 3; ++b) {
            p.setPen(QColor((245 - 2 * b) & 255, (255 - 2 * b) & 255, (240 - 2 * b) & 255));
            p.drawLine(left + 1, top + 1 + b, right - 1, top + 1 + b);
        }
    } else {
        p.fillRect(rect, QColor(235, 235, 230));
        // A 21-pixel strip on the left fades from 195 grey at x = 20 to white at x = 0, behind the
        // item's picture.
        for (int x = 20; x >= 0; --x) {
            p.setPen(QColor(255 - 3 * x, 255 - 3 * x, 255 - 3 * x));
            p.drawLine(x, top, x, bottom);
        }
        if (itemNumber == 0) {
            p.setPen(QColor(150, 150, 150));
            // The separator's line sits 3 pixels below its top, inside the 7-pixel height
            // FileMenuStyle gives it.
            p.drawLine(2, top + 3, right, top + 3);
        }
    }
    p.setBrush(Qt::NoBrush);
    // Dimming follows the rules PMenuPopup uses to disable the items, so disabled items are drawn
    // grey.
    const bool dimmed =
        itemNumber == kFolderItem ? !pmFolder->isEnabled() : m_state.Recording || m_state.CurrentFile.empty();
    if (dimmed)
        text = QColor(192, 192, 192);
    else if (itemNumber > 0)
        p.drawPixmap(1, top + 1, fileMenuPicture(itemNumber - 1));
    if (itemNumber == 0) return;
    p.setPen(text);
    p.setFont(font());
    // The caption starts at x = 25, past the picture strip.
    p.drawText(QRect(25, top + 1, right - 25, bottom - top - 1), Qt::AlignLeft | Qt::AlignTop, caption);
}

// ---- window events ----

void TForm2::showEvent(QShowEvent* e) {
    SkinWindow::showEvent(e);
    // When the model has files but the first row's name cell is empty, the rows are filled again.
    if (m_model.ListCount() > 0 && m_model.cells(1)[0].empty()) m_model.FillList();
    // The folder is watched only while the window is shown; hideEvent switches it off.
    m_folderWatch->setActive(true);
}

void TForm2::hideEvent(QHideEvent* e) {
    m_folderWatch->setActive(false);
    SkinWindow::hideEvent(e);
}

QMimeData* TForm2::dragData() const {
    const auto [top, bottom] = selectedRows();
    QByteArray uris;
    // A top of 0 (no selection) makes the loop run no rows.
    for (int row = top; row >= 1 && row <= bottom; ++row) {
        const std::string path = m_model.RowPath(row);
        // The file being recorded (or still completed by its encoder) is not complete yet.
        if (path.empty() || ((m_state.Recording || m_state.Completing) && path == m_state.CurrentFile))
            continue;
        // Each file's URI ends with CR LF, as the text/uri-list format requires.
        uris += QByteArray::fromStdString(FileUri(path) + "\r\n");
    }
    // When every selected row was skipped, such as only the file being recorded, there is nothing
    // to drag.
    if (uris.isEmpty()) return nullptr;
    auto* files = new QMimeData;
    files->setData("text/uri-list", uris);
    return files;
}

void TForm2::closeEvent(QCloseEvent* e) {
    // A closed list no longer has the tag editor docked beside it.
    m_window.TagEditorDocked = false;
    SkinWindow::closeEvent(e);
}

void TForm2::mousePressEvent(QMouseEvent* e) {
    // Any press but the right button moves the window through the platform; the handle can be null
    // before the window exists.
    if (e->button() != Qt::RightButton && windowHandle()) windowHandle()->startSystemMove();
}

bool TForm2::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ImageFileList && e->type() == QEvent::MouseMove) {
        ImageTag->showNormal();
    } else if (watched == ImageFileList && e->type() == QEvent::MouseButtonPress) {
        // A press on the background is treated as a press on the window itself and consumed.
        mousePressEvent(static_cast<QMouseEvent*>(e));
        return true;
    } else if (watched == SGridFiles->viewport() && e->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
        // Viewport points are shifted down by the header's height into grid coordinates: viewport
        // y = 0 becomes 17, the first data row; the release is not consumed, so the grid still
        // handles it.
        SGridFilesMouseUp(at + QPoint(0, kRowHeight));
    } else if (watched == SGridFiles->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        SGridFilesDblClick();
        // Consumed so the grid does not act on the double-click itself.
        return true;
    } else if (watched == SGridFiles && e->type() == QEvent::KeyPress &&
               isMenuKey(static_cast<QKeyEvent*>(e))) {
        popupAtCurrentRow();
        return true;
    } else if (watched == SGridFiles && e->type() == QEvent::KeyPress) {
        // Keys that SGridFilesKeyDown does not use come back false and reach the grid.
        return SGridFilesKeyDown(static_cast<QKeyEvent*>(e)->key());
    }
    return SkinWindow::eventFilter(watched, e);
}

void TForm2::popupAtCurrentRow() {
    const QModelIndex current = SGridFiles->currentIndex();
    // The centre of the current cell in viewport coordinates, else the viewport's top-left corner.
    const QPoint at = current.isValid() ? SGridFiles->visualRect(current).center() : QPoint(0, 0);
    PMenuPopup();
    PMenu->popup(SGridFiles->viewport()->mapToGlobal(at));
}

void TForm2::ImageTagMouseUp() {
    emit showHideTagRequested();
}
