#include "app/DesktopPrograms.h"

#include "app/Language.h"
#include "app/Windows.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace {
bool x11Available() {
    if (QGuiApplication::platformName() != "xcb") return false;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->display();
}
} // namespace

DesktopPrograms::DesktopPrograms(ProgramContext& context, QWidget& window, ShowError showError)
    : m_ctx(context), m_window(window), m_showError(std::move(showError)) {}

void DesktopPrograms::openSoundSettings() {
    if (!m_ctx.shell->hasSoundSettings()) {
        m_showError(QCoreApplication::translate(
                        "TForm1",
                        "未找到声音设置程序 pavucontrol。请安装它（Debian: apt-get install pavucontrol），"
                        "或在桌面的声音设置中选择并启用录音设备。")
                        .toStdString(),
                    {});
        return;
    }
    static_cast<void>(m_ctx.shell->openSoundSettings()); // found a moment ago; it reports its own failures
}

void DesktopPrograms::openRecordingControl() {
    if (m_ctx.RecorderState.Recording) return;
    if (!m_ctx.shell->hasSoundSettings()) {
        m_showError(
            QCoreApplication::translate(
                "TForm1", "未找到录音控制程序 pavucontrol。请安装它（Debian: apt-get install pavucontrol）。")
                .toStdString(),
            {});
        return;
    }
    // Under X11 the panel's window is placed at our left edge, 300 pixels below our top.
    if (x11Available()) m_placer.begin(QPoint(m_window.x(), m_window.y() + 300));
    static_cast<void>(m_ctx.shell->openSoundSettings());
}

void DesktopPrograms::openHelp() {
    // In the windows' language, beside the program or in the installation's data folder.
    const std::string help = FindHelpPage(m_ctx.programFolder, m_ctx.language);
    if (help.empty()) {
        m_showError(QCoreApplication::translate(
                        "TForm1", "找不到帮助页（程序旁边和安装的 share/velqoron 文件夹中都没有）。")
                        .toStdString(),
                    {});
        return;
    }
    // The opener may find nothing to show the page only after it started. It says so on a
    // thread of its own; the message opens from the event loop, while the window exists.
    const QPointer<QWidget> window(&m_window);
    const Result opened = m_ctx.shell->openLocation(help, [this, window, help] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [this, window, help] {
                    if (window) reportHelpNotOpened(help);
                },
                Qt::QueuedConnection);
    });
    if (!opened) reportHelpNotOpened(help);
}

void DesktopPrograms::reportHelpNotOpened(const std::string& page) {
    m_showError(QCoreApplication::translate(
                    "TForm1", "没有能打开帮助页的程序。请安装网页浏览器和 xdg-utils（Debian: apt-get install "
                              "firefox-esr xdg-utils），或自己打开帮助页")
                    .toStdString(),
                page);
}
