/*
 * Builds the modal About box and sizes it only when it is shown. The constructor creates the icon,
 * the shadowed title, the version text, the link label and the button at fixed places. showEvent
 * loads the icon once, fits the labels to their text, picks the box size by screen DPI, moves the
 * link and button against the bottom edge and centres the box on its parent. A release on the link
 * label is caught in eventFilter, which closes the box and then runs the action set through
 * setLinkAction.
 */
#include "ui/About.h"

#include "ui/DialogPlacement.h"
#include "ui/Images.h"
#include "ui/SkinFont.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace {
// showEvent chooses between the two sizes. kLargeSize is used only when logicalDpiX is exactly
// 120, and kNormalSize for every other value.
constexpr QSize kNormalSize{344, 256};
constexpr QSize kLargeSize{430, 320}; // on a 120 dpi screen
const QColor kTitleColour{32, 48, 112};
} // namespace

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QCoreApplication::translate("TFormAbout", "关于 Tessivox"));
    setModal(true);
    setWindowIcon(programIcon());
    setFont(skinFont(12));
    resize(kNormalSize);

    // The pixmap stays null until the first showEvent, which uses that null to tell that the icon
    // has not been loaded yet.
    ImageIcon = new QLabel(this); // its picture is set when the box is first shown
    ImageIcon->setGeometry(24, 24, 48, 48);

    // The shadow is the same text in grey, one pixel right of and below the title (93,31 against
    // 92,30). It is created first so that the title, a later sibling, is stacked above it.
    QFont title = skinFont(23, true);
    title.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    LabTitleShadow = new QLabel(QStringLiteral("Tessivox"), this);
    LabTitleShadow->setFont(title);
    LabTitleShadow->setStyleSheet(QStringLiteral("color: rgb(192,192,192); background: transparent;"));
    LabTitleShadow->move(93, 31);
    LabTitle = new QLabel(QStringLiteral("Tessivox"), this);
    LabTitle->setFont(title);
    LabTitle->setStyleSheet(QStringLiteral("color: rgb(%1,%2,%3); background: transparent;")
                                .arg(kTitleColour.red())
                                .arg(kTitleColour.green())
                                .arg(kTitleColour.blue()));
    LabTitle->move(92, 30);

    auto* version = new QLabel(this);
    // When applicationVersion is empty, trimmed() drops the space left at the end of the text.
    version->setText(QCoreApplication::translate("TFormAbout", "桌面录音机 %1")
                         .arg(QCoreApplication::applicationVersion())
                         .trimmed());
    version->setStyleSheet(QStringLiteral("color: rgb(32,48,112);"));
    version->move(94, 64);

    LabWWW = new QLabel(this);
    LabWWW->setCursor(Qt::PointingHandCursor);
    LabWWW->setStyleSheet(QStringLiteral("color: rgb(0,0,200); text-decoration: underline;"));
    // QLabel has no click signal, so clicks on the link reach LabWWWClick through this dialog's
    // eventFilter.
    LabWWW->installEventFilter(this);
    LabWWW->setText(QCoreApplication::translate("TFormAbout", "Tessivox 帮助"));

    BitBtnClose = new QPushButton(QCoreApplication::translate("TFormAbout", "确定"), this);
    // As the default button it is pressed by Enter, which closes the box through accept.
    BitBtnClose->setDefault(true);
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::accept);
}

// The box is accepted before the action runs, so whatever the action opens appears after the modal
// box has closed. A box without an action only closes.
void TFormAbout::LabWWWClick() {
    accept();
    if (m_linkAction) m_linkAction();
}

bool TFormAbout::eventFilter(QObject* watched, QEvent* event) {
    // Only a mouse release on the link is consumed. Every other event, and every other watched
    // object, goes to QDialog.
    if (watched == LabWWW && event->type() == QEvent::MouseButtonRelease) {
        LabWWWClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormAbout::showEvent(QShowEvent* event) {
    // The icon and the texts' sizes wait for the first showing: the box is created at start but
    // rarely opened, and shaping its texts loads fonts.
    if (ImageIcon->pixmap().isNull()) ImageIcon->setPixmap(programIconPixmap(48));
    // This runs on every showing, not only the first. The icon is left out so that it keeps its
    // fixed 48×48 geometry.
    for (QLabel* label : findChildren<QLabel*>())
        if (label != ImageIcon) label->adjustSize();
    // For example, at 120 dpi the box is 430×320, the link goes to y 210 and the button to (326,
    // 272). At normal DPI the box is 344×256, the link goes to y 146 and the button to (240, 208).
    const QSize size = logicalDpiX() == 120 ? kLargeSize : kNormalSize;
    resize(size);
    // Link and button keep their places relative to the bottom of the box.
    LabWWW->move(94, size.height() - 110);
    BitBtnClose->setGeometry(size.width() - 104, size.height() - 48, 80, 26);
    // Centring comes after resize so that the new size is the one centred.
    if (parentWidget()) CentreOnClientArea(*this, *parentWidget());
    QDialog::showEvent(event);
}
