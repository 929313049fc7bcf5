#pragma once
// Answers every message box and folder chooser of a widget test as soon as it opens and
// remembers what the boxes said, so nothing waits for a person.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QWidget>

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
    QStringList captions, details; // each box's title and the reason under its details button
    QList<const QWidget*> owners;  // the window each box stands over; null for none
    // A question gets this button when it has one; any other box is accepted.
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    // The folder a folder chooser is answered with; empty: it is cancelled.
    QString folder;

private:
    void answerOpenBox() {
        if (auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            if (folder.isEmpty()) return chooser->reject();
            chooser->setDirectory(folder);
            return static_cast<QDialog*>(chooser)->accept(); // QFileDialog::accept, protected there
        }
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        messages << box->text();
        icons << box->icon();
        captions << box->windowTitle();
        details << box->detailedText();
        owners << box->parentWidget();
        if (QAbstractButton* button = box->button(answer))
            button->click();
        else
            box->accept();
    }

    QTimer m_timer;
};
