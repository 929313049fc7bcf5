#pragma once
// `TFormAbout`: the modal About box with the program icon, the shadowed title, a web link that
// closes the box and opens the site, and the close button.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <functional>

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kDefaultUrl = "https://tessivox.example.org/";

    explicit TFormAbout(QWidget* parent = nullptr);

    void setUrl(const QUrl& url);
    const QUrl& url() const { return m_url; }
    // Opens the link; QDesktopServices by default, replaceable for tests.
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { m_opener = std::move(opener); }

    // The link label's click: close the box, then open the site.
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
    QUrl m_url;
    std::function<bool(const QUrl&)> m_opener;
};
