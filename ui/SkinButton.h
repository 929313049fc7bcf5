#pragma once
// The picture button shared by every skinned window: a picture from the image store that shows
// its hover picture under the mouse, sinks 1 px right and down while pressed, and runs its action
// after it has moved back on release. It takes the keyboard focus with Tab (never with a click),
// shows a focus mark while it has the focus from the keyboard and runs its action on Space or
// Enter then; a screen reader sees it as a button with its name.
#include <QLabel>
#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

// One for the whole program: some button of the main window or the player may still show its
// hover picture. Set by hovering such a button, cleared by the reset of either window.
extern bool SkinResetPending;

class SkinButton : public QLabel {
    Q_OBJECT
public:
    // normalName and hoverName are store names, e.g. "ImageClose1" and "ImageClose2".
    SkinButton(QWidget* parent, const QString& normalName, const QString& hoverName);

    // Switches the pair (the show/hide button changes pictures) and shows the new normal one.
    void setPictures(const QString& normalName, const QString& hoverName);
    void showPicture(const QString& name);
    void showNormal() { showPicture(m_normalName); }
    void showHover() { showPicture(m_hoverName); }
    const QString& currentPicture() const { return m_current; }
    const QString& normalName() const { return m_normalName; }

    // The button's action, run once per release.
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    // When this returns false the button is out of use: hover, press and release are ignored.
    void setEnabledWhen(std::function<bool()> enabled) { m_enabledWhen = std::move(enabled); }
    // Run on every hover before the picture changes, e.g. to refresh the tooltip text.
    void setOnHover(std::function<void()> onHover) { m_onHover = std::move(onHover); }
    // Buttons that open a window or take time show their normal picture and repaint first.
    void setShowNormalBeforeAction(bool on) { m_normalBeforeAction = on; }
    // Buttons of the main window and the player set `SkinResetPending` on hover (the default).
    void setSetsResetPending(bool on) { m_setsResetPending = on; }
    // The name a screen reader reads out (translated); the tooltip is its description.
    void setAccessName(const QString& name);
    // Runs the action as a release does, when the button is in use. Returns whether it ran.
    bool trigger();
    // Whether the focus mark shows: the button has the focus and it came from the keyboard.
    bool showsFocusMark() const { return hasFocus() && m_keyboardFocus; }

signals:
    void activated(); // emitted after the action, when the action ran

protected:
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool inUse() const { return !m_enabledWhen || m_enabledWhen(); }

    QString m_normalName, m_hoverName, m_current;
    std::function<void()> m_action;
    std::function<bool()> m_enabledWhen;
    std::function<void()> m_onHover;
    bool m_normalBeforeAction = false;
    bool m_setsResetPending = true;
    bool m_down = false;
    bool m_keyboardFocus = false; // the focus came with Tab (kept while the window is inactive)
    bool m_pictureSet = false;    // false until the first picture is shown or the button is shown
};

// Puts each button back to the given normal picture when `SkinResetPending` is set, then clears
// the flag; does nothing while it is clear. Returns whether it reset. The main window calls it
// with all its buttons (`ResetMainSkin`), the player with its own.
bool resetSkin(std::initializer_list<std::pair<SkinButton*, QString>> buttons);
