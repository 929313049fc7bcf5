#pragma once
// Answers every message box of a widget test as soon as it opens and remembers what it said, so
// nothing waits for a person.
#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

class MessageBoxAnswerer {
public:
    // Starts looking every 20 ms; the test's QApplication must exist by then.
    void start() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answerOpenBox(); });
        m_timer.start(20);
    }
    void stop() { m_timer.stop(); }

    QStringList messages;
    QList<QMessageBox::Icon> icons;
    // A question gets this button when it has one; any other box is accepted.
    QMessageBox::StandardButton answer = QMessageBox::NoButton;

private:
    void answerOpenBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        messages << box->text();
        icons << box->icon();
        if (QAbstractButton* button = box->button(answer))
            button->click();
        else
            box->accept();
    }

    QTimer m_timer;
};
