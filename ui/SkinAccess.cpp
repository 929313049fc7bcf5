/*
 * Gives skin widgets their own accessible interfaces. setSkinAccess installs a factory once, then
 * attaches a SkinAccessHolder child carrying the widget's SkinAccess description. When Qt asks for
 * the widget's interface, the factory finds that holder and builds a SkinAccessible from a copy of
 * it. That interface reports name, value, state and actions through the description's optional
 * callbacks. sliderKeyTarget maps keyboard keys to a slider position.
 */
#include "ui/SkinAccess.h"

#include <QAccessibleWidget>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

// Held by the widget as a child object, so it lives and dies with it.
class SkinAccessHolder : public QObject {
public:
    SkinAccessHolder(QWidget* widget, SkinAccess given) : QObject(widget), access(std::move(given)) {}
    SkinAccess access;
};

// Returns the access of the first SkinAccessHolder among the direct children, or null when the
// widget never got one.
const SkinAccess* accessOf(QObject* object) {
    for (QObject* child : object->children())
        if (auto* holder = dynamic_cast<SkinAccessHolder*>(child)) return &holder->access;
    return nullptr;
}

class SkinAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    SkinAccessible(QWidget* widget, const SkinAccess& access)
        : QAccessibleWidget(widget, access.role), m_access(access) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString value = valueText();
            // A widget with a value callback keeps its name bare, and readers get the value
            // through the value interface. Otherwise any value text is appended: name "Volume"
            // with text "50 %" gives "Volume 50 %".
            return value.isEmpty() || m_access.value ? m_access.name : m_access.name + ' ' + value;
        }
        if (t == QAccessible::Value) return valueText();
        // The tooltip, on one line.
        if (t == QAccessible::Description) return QAccessibleWidget::text(t).replace('\n', ' ');
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (m_access.hidden) s.invisible = true;
        // enabled is optional; without it the widget's own enabled state stands.
        if (m_access.enabled && !m_access.enabled()) s.disabled = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // currentValue calls value without checking it. It is reachable only through the interface
        // returned here, which requires value.
        if (type == QAccessible::ValueInterface && m_access.value)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (m_access.press) names.prepend(pressAction());
        if (m_access.setValue) names << increaseAction() << decreaseAction();
        return names;
    }

    // A disabled widget ignores every action, Qt's own included. Increase and decrease go through
    // setCurrentValue, so they stay inside the range.
    void doAction(const QString& action) override {
        if (m_access.enabled && !m_access.enabled()) return;
        // A press runs from the event loop, after the reader has its answer: the action may open
        // a dialog that waits for the user, and the reader must not wait with it.
        if (action == pressAction() && m_access.press)
            QTimer::singleShot(0, widget(), m_access.press);
        else if (action == increaseAction() && m_access.setValue)
            setCurrentValue(m_access.value() + m_access.step);
        else if (action == decreaseAction() && m_access.setValue)
            setCurrentValue(m_access.value() - m_access.step);
        else
            QAccessibleWidget::doAction(action);
    }

    QVariant currentValue() const override { return m_access.value(); }
    // Requests are clamped to minimum..maximum: 1.2 with a range of 0..1 sets 1. Without setValue
    // the request is dropped.
    void setCurrentValue(const QVariant& value) override {
        if (m_access.setValue)
            m_access.setValue(std::clamp(value.toDouble(), m_access.minimum, m_access.maximum));
    }
    QVariant maximumValue() const override { return m_access.maximum; }
    QVariant minimumValue() const override { return m_access.minimum; }
    QVariant minimumStepSize() const override { return m_access.step; }

private:
    QString valueText() const { return m_access.valueText ? m_access.valueText() : QString(); }

    SkinAccess m_access; // a copy: the interface may outlive the holder by a moment
};

// Returning null lets Qt fall back to its other factories and its built-in interfaces.
QAccessibleInterface* skinAccessFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    const SkinAccess* access = accessOf(object);
    return access ? new SkinAccessible(static_cast<QWidget*>(object), *access) : nullptr;
}

} // namespace

void setSkinAccess(QWidget* widget, SkinAccess access) {
    // The function-local static installs the factory exactly once, on the first call.
    static const bool installed = [] {
        QAccessible::installFactory(skinAccessFactory);
        return true;
    }();
    (void)installed;
    // The widget owns the holder as a child, so the description is freed with the widget.
    new SkinAccessHolder(widget, std::move(access));
    // A change event (a label's first text) may have made and cached Qt's own interface already;
    // it is dropped, so the next query makes this one.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    // Only an interface of another kind is dropped; one of ours stays cached.
    if (made && !dynamic_cast<SkinAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void setSkinAccess(QWidget* widget, QAccessible::Role role, const QString& name) {
    SkinAccess access;
    access.role = role;
    access.name = name;
    setSkinAccess(widget, std::move(access));
}

// The role stays default; only the invisible state matters.
void hideFromScreenReaders(QWidget* widget) {
    SkinAccess access;
    access.hidden = true;
    setSkinAccess(widget, std::move(access));
}

// Arrow keys move one step and Page keys move ten; from x = 5, PageUp gives 15. The result is not
// clamped to low..high. Other keys give no value, so the caller can leave them alone.
std::optional<int> sliderKeyTarget(const QKeyEvent* e, int x, int low, int high) {
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        return x - 1;
    case Qt::Key_Right:
    case Qt::Key_Up:
        return x + 1;
    case Qt::Key_PageDown:
        return x - 10;
    case Qt::Key_PageUp:
        return x + 10;
    case Qt::Key_Home:
        return low;
    case Qt::Key_End:
        return high;
    default:
        return std::nullopt;
    }
}
