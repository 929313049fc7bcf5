/*
 * The tag editor window builds its labels, edit boxes, genre box and two skin buttons, paints its
 * card, and moves texts between those fields and a FileTags buffer. FileSelected clears and
 * disables the fields, loads the file's tags and, for an editable file, enables and fills them
 * through ShowTag, which records what it filled in m_shown. SaveTag hands the tags both m_shown
 * and the current texts, so fields still showing their filled text count as untouched, and on
 * success makes the saved texts the new m_shown. Text edits and genre changes go through
 * fieldChanged, which turns Save on for an editable file. ShowHide docks the window and toggles it
 * by TagEditorDocked, which hideEvent clears.
 */
#include "player/Tags.h"

#include "app/OutputFolder.h"
#include "ui/SkinButton.h"
#include "ui/SkinFont.h"

#include "app/QtText.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include <utility>

namespace {

const QColor kSelectedBack(133, 147, 152), kSelectedText(0, 70, 0);
const QColor kLabelInUse(0, 0, 0), kLabelOutOfUse(128, 128, 128);
const QColor kFrameColor(95, 115, 122);

// Genre items: the chosen one on a lighter ground in dark green, the others in the skin's colours;
// the item's rectangle is filled and the name drawn at its left and top.
class GenreDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, selected ? kSelectedBack : kSkinBackColor);
        p->setPen(selected ? kSelectedText : kSkinTextColor);
        p->setFont(option.font);
        p->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop, index.data().toString());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Every item is 13 px high whatever the font; only the width is the style's own.
        return {QStyledItemDelegate::sizeHint(option, index).width(), 13};
    }
};

// The three text roles get the given colour and the three background roles the skin's, so an edit
// box and the combo box look alike whichever roles their style paints with.
void setColours(QWidget* w, const QColor& text) {
    QPalette p = w->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, text);
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
        p.setColor(role, kSkinBackColor);
    w->setPalette(p);
}

} // namespace

GenreBox::GenreBox(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new GenreDelegate(this));
    view()->setItemDelegate(itemDelegate());
    setFrame(false);
}

void TFormTag::useEdition(const Edition& edition) {
    m_edition = &edition;
    LabGenre->setText(qs(EditionText(edition.texts.tagGenreLabel)));
    // The line edit exists only once the box is editable, so it is connected after setEditable.
    // textEdited fires for the user's typing only, and NoInsert keeps typed text from becoming an
    // item.
    if (!edition.features.typedGenre) return;
    CmbBoxGenre->setEditable(true);
    CmbBoxGenre->setInsertPolicy(QComboBox::NoInsert);
    connect(CmbBoxGenre->lineEdit(), &QLineEdit::textEdited, this, [this] { fieldChanged(); });
}

void GenreBox::hidePopup() {
    QComboBox::hidePopup();
    if (onPopupClosed) onPopupClosed();
}

TFormTag::TFormTag(const AppSettingsData& settings, const RecorderStateData& state, WindowState& own,
                   UserPort& user)
    : SkinWindow("FormTag", QSize(249, 299)), m_settings(settings), m_state(state), m_own(own), m_user(user) {
    // The default test; the member may be replaced, or emptied, in which case SaveTag skips the
    // CD-ROM check.
    isCdRomFolder = [](const std::string& folder) { return IsCdRomFolder(folder); };
    setWindowTitle("Tessivox");
    setMouseTracking(true);
    createControls();
}

void TFormTag::createControls() {
    const QFont font = skinFont(12);
    // Labels are translucent so the painted card shows behind them, and each sits at a fixed
    // position on the fixed-size window.
    const auto label = [&](const char* name, const QString& text, int x, int y) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setFont(font);
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->move(x, y);
        return l;
    };
    // textChanged fires for setText too, so ShowTag filling a box also reaches fieldChanged and
    // can turn Save on.
    const auto edit = [&](const char* name, QRect rect) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setFont(font);
        e->setFrame(false);
        e->setGeometry(rect);
        setColours(e, kSkinTextColor);
        connect(e, &QLineEdit::textChanged, this, [this] { fieldChanged(); });
        return e;
    };
    LabTitle = label("LabTitle", QCoreApplication::translate("TFormTag", "标题"), 58, 10);
    EditTitle = edit("EditTitle", {17, 32, 214, 16});
    LabAlbum = label("LabAlbum", QCoreApplication::translate("TFormTag", "专辑"), 55, 56);
    EditAlbum = edit("EditAlbum", {17, 79, 214, 16});
    LabGenre = label("LabGenre", QCoreApplication::translate("TFormTag", "流派"), 53, 104);
    CmbBoxGenre = new GenreBox(this);
    CmbBoxGenre->setObjectName("CmbBoxGenre");
    CmbBoxGenre->setFont(font);
    CmbBoxGenre->setGeometry(17, 122, 214, 19);
    setColours(CmbBoxGenre, kSkinTextColor);
    for (const char* name : kGenreNames)
        CmbBoxGenre->addItem(name);
    // Because the rows are sorted, a row number does not match a place in kGenreNames, so
    // showGenre looks genres up by text.
    CmbBoxGenre->model()->sort(0); // the list's own order; stored indexes come from the table
    // This runs before the signal is connected below, so resetting the choice is no edit, and
    // m_genreIndex already holds -1 to match.
    CmbBoxGenre->setCurrentIndex(-1);
    // After a choice from the drop-down, focus moves on to the artist box, the next field in tab
    // order.
    CmbBoxGenre->onPopupClosed = [this] { EditArtist->setFocus(); };
    // The box also reports an unchanged index when told again; only a real change counts.
    connect(CmbBoxGenre, &QComboBox::currentIndexChanged, this, [this](int index) {
        // std::exchange stores the new index and yields the old one: holding 4 and told 4 gives no
        // edit; holding 4 and told 7 stores 7 and calls fieldChanged.
        if (index != std::exchange(m_genreIndex, index)) fieldChanged();
    });
    LabArtist = label("LabArtist", QCoreApplication::translate("TFormTag", "艺术家"), 57, 152);
    EditArtist = edit("EditArtist", {17, 174, 214, 16});
    LabComment = label("LabComment", QCoreApplication::translate("TFormTag", "注释"), 46, 200);
    EditComment = edit("EditComment", {17, 222, 214, 16});
    LabYear = label("LabYear", QCoreApplication::translate("TFormTag", "年代"), 58, 248);
    EditYear = edit("EditYear", {17, 269, 112, 16});

    ImageSave = new SkinButton(this, "ImageSave1", "ImageSave2");
    ImageSave->setObjectName("ImageSave");
    ImageSave->move(200, 260);
    ImageSave->setToolTip(QCoreApplication::translate("TFormTag", "保存"));
    ImageSave->setAccessName(ImageSave->toolTip());
    ImageSave->setSetsResetPending(false);
    // Save's state is tied to m_saveEnabled, which fieldChanged sets and FileSelected may clear.
    ImageSave->setEnabledWhen([this] { return m_saveEnabled; });
    ImageSave->setAction([this] { SaveTag(); });
    ImageClose = new SkinButton(this, "ImageClose1", "ImageClose2");
    ImageClose->setObjectName("ImageClose");
    ImageClose->move(225, 5);
    ImageClose->setSetsResetPending(false);
    ImageClose->setAccessName(QCoreApplication::translate("TFormTag", "关闭"));
    ImageClose->setAction([this] { close(); });
    // Each field is named by the label above it, for a screen reader, and Tab goes down the card
    // to Save and Close.
    const std::pair<QLabel*, QWidget*> named[] = {{LabTitle, EditTitle},     {LabAlbum, EditAlbum},
                                                  {LabGenre, CmbBoxGenre},   {LabArtist, EditArtist},
                                                  {LabComment, EditComment}, {LabYear, EditYear}};
    QWidget* previous = nullptr;
    for (const auto& [caption, field] : named) {
        caption->setBuddy(field);
        if (previous) setTabOrder(previous, field);
        previous = field;
    }
    setTabOrder(EditYear, ImageSave);
    setTabOrder(ImageSave, ImageClose);
    // The fields start out of use until FileSelected finds an editable file.
    DisableTagFields();
}

void TFormTag::paintEvent(QPaintEvent*) {
    // A light card in a skin-coloured frame, so the black labels read well above the dark fields.
    QPainter p(this);
    p.fillRect(rect(), kSkinBackColor);
    QLinearGradient card(0, 0, 0, height());
    card.setColorAt(0, QColor(196, 208, 212));
    card.setColorAt(1, QColor(160, 176, 182));
    // A 6 px side margin and a 4 px top and bottom margin keep the skin colour as a border around
    // the card; the frame rectangle is shrunk by one pixel so its right and bottom lines fall
    // inside the window.
    p.fillRect(rect().adjusted(6, 4, -6, -4), card);
    p.setPen(kFrameColor);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TFormTag::mouseMoveEvent(QMouseEvent*) {
    ImageClose->showNormal();
    ImageSave->showNormal();
}

void TFormTag::hideEvent(QHideEvent* e) {
    SkinWindow::hideEvent(e);
    // Any hide, the Close button's included, clears the flag, so the next ShowHide shows the
    // window again.
    m_own.TagEditorDocked = false;
}

void TFormTag::fieldChanged() {
    // Edits to a file that cannot be tagged never turn Save on; this only sets the flag, never
    // clears it.
    if (FileTags::Editable(m_state.CurrentFile)) m_saveEnabled = true;
}

void TFormTag::DisableTagFields() {
    for (QLabel* l : {LabTitle, LabAlbum, LabGenre, LabArtist, LabComment, LabYear}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, kLabelOutOfUse);
        l->setPalette(p);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{EditTitle, EditAlbum, EditArtist, EditComment, EditYear,
                                                      CmbBoxGenre})
        w->setEnabled(false);
}

void TFormTag::EnableTagFields() {
    for (QLabel* l : {LabTitle, LabAlbum, LabGenre, LabArtist, LabComment, LabYear}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, kLabelInUse);
        l->setPalette(p);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{EditTitle, EditAlbum, EditArtist, EditComment, EditYear,
                                                      CmbBoxGenre})
        w->setEnabled(true);
}

void TFormTag::ShowTag() {
    // Without a tag the fields and m_shown are left as they are: empty after FileSelected,
    // unchanged when called from ShowHide.
    if (!m_tags.hasTag()) return;
    const Id3v1Fields f = m_tags.shownTexts(m_edition->features.tagCommentBytes);
    EditTitle->setText(qs(f.title));
    EditArtist->setText(qs(f.artist));
    EditComment->setText(qs(f.comment));
    EditAlbum->setText(qs(f.album));
    EditYear->setText(qs(f.year));
    showGenre(f.genre);
    // Taken back from the widgets rather than from f, so m_shown holds exactly what they show, the
    // genre as the box's current text.
    m_shown = fieldTexts();
}

// A genre of the table is chosen in the box; any other text of a Unicode tag shows as an item of
// its own at the top, until the next file.
void TFormTag::showGenre(const std::string& genre) {
    // The choice is reset before item 0 is removed, so the current item is never the one removed;
    // the previous file's own genre item goes before the new one is looked up.
    CmbBoxGenre->setCurrentIndex(-1);
    if (m_ownGenreItem) CmbBoxGenre->removeItem(0);
    m_ownGenreItem = false;
    if (genre.empty()) return;
    // For a genre not in the list, it is inserted at row 0, moving every other row down by one,
    // and then chosen.
    int index = CmbBoxGenre->findText(qs(genre));
    if (index < 0) {
        CmbBoxGenre->insertItem(0, qs(genre));
        m_ownGenreItem = true;
        index = 0;
    }
    CmbBoxGenre->setCurrentIndex(index);
}

Id3v1Fields TFormTag::fieldTexts() const {
    Id3v1Fields f;
    f.title = EditTitle->text().toStdString();
    f.artist = EditArtist->text().toStdString();
    f.album = EditAlbum->text().toStdString();
    f.comment = EditComment->text().toStdString();
    f.year = EditYear->text().toStdString();
    // When the genre is typable this is the line edit's text; with nothing chosen in a fixed box
    // it is empty.
    f.genre = CmbBoxGenre->currentText().toStdString();
    return f;
}

void TFormTag::clearFields() {
    for (QLineEdit* e : {EditTitle, EditArtist, EditAlbum, EditYear, EditComment})
        e->clear();
    // An empty genre removes any own item and leaves no genre chosen; m_shown is emptied so
    // nothing of the last file counts as untouched.
    showGenre({});
    m_shown = {};
}

void TFormTag::ClearForNewFile() {
    clearFields();
    DisableTagFields();
    m_tags.clear();
}

void TFormTag::FileSelected() {
    ClearForNewFile();
    // Loaded whether or not the file is editable; only the fields depend on that test.
    m_tags.load(m_state.CurrentFile);
    if (FileTags::Editable(m_state.CurrentFile)) {
        EnableTagFields();
        ShowTag();
    }
    // Filling the fields counts as an edit; an edition that wants a real edit first says so.
    if (!m_edition->features.tagSaveSurvivesSelection) m_saveEnabled = false;
}

void TFormTag::SaveTag() {
    // Copied before pending events run below, so the write goes to the same file that was checked
    // here.
    const std::string path = m_state.CurrentFile;
    if (!FileTags::Editable(path)) return;
    if (isCdRomFolder && isCdRomFolder(m_settings.Folder)) {
        m_user.showMessage(EditionText(m_edition->texts.tagCdRomFolder), {}, MessageLook::Plain);
        return;
    }
    m_user.processEvents(); // the released button repaints first
    const Id3v1Fields texts = fieldTexts();
    // Fields equal to m_shown count as untouched. A failed save keeps m_shown, so the same edits
    // are compared again on the next try.
    const Result written = m_tags.save(path, m_shown, texts);
    if (!written) {
        m_user.showError(written);
        return;
    }
    m_shown = texts;
}

void TFormTag::DockBeside(const QWidget* fileList) {
    if (!fileList) return;
    // The editor's top-left goes to the list's right edge at its top: a list at x 100, width 300,
    // y 50 puts it at (400, 50); it moves only when the place differs.
    const QPoint target(fileList->x() + fileList->width(), fileList->y());
    if (pos() != target) move(target);
}

void TFormTag::ShowHide(const QWidget* fileList) {
    DockBeside(fileList);
    // The flag is read from the shared state and written through the window part.
    if (!m_state.TagEditorDocked) {
        show();
        // Refilling after show replaces any unsaved edits with the file's tag, and through
        // textChanged can turn Save on.
        if (m_edition->features.tagRefillsOnShow) ShowTag();
        m_own.TagEditorDocked = true;
    } else {
        hide(); // clears TagEditorDocked
    }
}
