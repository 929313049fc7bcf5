#pragma once
// In this file: `SkinAccess`, `setSkinAccess`, `keyboardFocusAfter`, `isMenuKey` and `sliderKeyTarget`.
// What assistive technology (a screen reader, through Qt's accessibility interface) is told of
// the skin's own controls, which are pictures and labels drawn to look like buttons, a slider, a
// meter or a clock: their role, their name in the window's language, their current value and
// the action they offer. Widgets without it keep Qt's own description.
#include <QAccessible>
#include <QKeyEvent>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

struct SkinAccess {
    QAccessible::Role role = QAccessible::StaticText;
    QString name;                       // translated; the fixed part of what is read out
    std::function<QString()> valueText; // the value as read out, e.g. "75%" or the time shown
    // A slider or a meter: its value between minimum and maximum.
    std::function<double()> value;
    double minimum = 0, maximum = 100, step = 1;
    std::function<void(double)> setValue; // a slider: moves it as a drag would
    std::function<void()> press;          // a button: its action, as a click runs it
    std::function<bool()> enabled;        // out of use when this returns false
    bool hidden = false;                  // a shadow or a part of another control: not read out
};

// Attaches access to widget, in place of the accessible interface Qt would give it.
void setSkinAccess(QWidget* widget, SkinAccess access);
// A control with a role and a fixed name and nothing else.
void setSkinAccess(QWidget* widget, QAccessible::Role role, const QString& name);
// A shadow or a part of another control.
void hideFromScreenReaders(QWidget* widget);

// Whether a control holds the focus from the keyboard after a focus event, given whether it held
// it so before: taken with Tab or Shift+Tab, kept while its window or a popup takes the focus
// away and gives it back, lost to anything else. Only such a control shows a focus mark and
// answers keys; one focused by a click or by its window's first activation does not.
inline bool keyboardFocusAfter(const QFocusEvent* e, bool hadIt) {
    const Qt::FocusReason reason = e->reason();
    if (e->type() == QEvent::FocusIn)
        return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
               (reason == Qt::ActiveWindowFocusReason && hadIt);
    return hadIt && (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason);
}

// The keys that open a popup menu from the keyboard: the Menu key and Shift+F10.
inline bool isMenuKey(const QKeyEvent* e) {
    return e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier);
}

// Where a skin slider's knob goes for a key: a pixel with the arrows (Left and Down lower it),
// ten with Page Up and Down, to `low` or `high` with Home and End; nullopt for any other key.
std::optional<int> sliderKeyTarget(const QKeyEvent* e, int x, int low, int high);
