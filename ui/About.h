#pragma once
// `TFormAbout`: the modal About box with the program icon, the shadowed title, a link to the
// help page that closes the box and opens the page, and the close button.
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <functional>

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);

    // What the link does once the box has closed: the main window opens the help page.
    void setLinkAction(std::function<void()> action) { m_linkAction = std::move(action); }

    // The link label's click: close the box, then follow the link.
    void LabWWWClick();

    QLabel* ImageIcon;
    QLabel* LabTitleShadow;
    QLabel* LabTitle;
    QLabel* LabWWW;
    QPushButton* BitBtnClose;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_linkAction;
};
