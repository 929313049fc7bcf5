#pragma once
// What a reader of a window would see as cut or covered: texts the font does not fit into their
// control, tabs outside their bar, and visible controls that overlap a sibling.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

#include <algorithm>

inline QString describeWidget(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

inline QString shownText(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(w)) return group->title();
    return {};
}

// Texts of visible controls below root that do not fit their control or run past their parent's
// right edge, and tabs that lie outside their bar.
// checkHeight false compares widths only: the skinned windows give their labels the design's
// pixel rows, a little less than the font's full line height.
inline QStringList cutTexts(QWidget* root, bool checkHeight = true) {
    QStringList faults;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || w->isWindow()) continue;
        const QString text = shownText(w);
        const bool wraps = qobject_cast<QLabel*>(w) && qobject_cast<QLabel*>(w)->wordWrap();
        if (!text.isEmpty()) {
            const QSize need = wraps ? QSize(0, w->heightForWidth(w->width())) : w->minimumSizeHint();
            if (w->width() < need.width() || (checkHeight && w->height() < need.height()))
                faults << QStringLiteral("'%1' needs %2x%3, has %4x%5")
                              .arg(text)
                              .arg(need.width())
                              .arg(need.height())
                              .arg(w->width())
                              .arg(w->height());
            // A text placed near an edge that runs past it is cut by its parent.
            const QWidget* parent = w->parentWidget();
            const int textRight = w->x() + std::min(w->width(), w->fontMetrics().horizontalAdvance(text));
            if (parent && !wraps && !text.contains('\n') && textRight > parent->width())
                faults << QStringLiteral("'%1' runs %2 px past the right edge of %3")
                              .arg(text)
                              .arg(textRight - parent->width())
                              .arg(describeWidget(parent));
        }
        if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (!tabs->rect().contains(tabs->tabRect(i)))
                    faults << QStringLiteral("tab '%1' lies outside its bar").arg(tabs->tabText(i));
        }
    }
    return faults;
}

// Visible controls below root that overlap a visible sibling, each pair once.
inline QStringList overlappingControls(QWidget* root) {
    QStringList faults;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || w->isWindow() || !w->parentWidget() || !w->geometry().isValid())
            continue;
        for (QObject* o : w->parentWidget()->children()) {
            auto* other = qobject_cast<QWidget*>(o);
            if (!other || other == w || other->isWindow() || !other->isVisibleTo(root)) continue;
            if (!other->geometry().isValid() || w >= other) continue;
            if (w->geometry().intersects(other->geometry()))
                faults << QStringLiteral("%1 overlaps %2").arg(describeWidget(w), describeWidget(other));
        }
    }
    return faults;
}

inline QStringList layoutFaults(QWidget* root) {
    return cutTexts(root) + overlappingControls(root);
}
