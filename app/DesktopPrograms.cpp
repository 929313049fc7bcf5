#include "app/DesktopPrograms.h"

#include "app/DataPaths.h"
#include "app/Windows.h"

#include <QCoreApplication>
#include <QGuiApplication>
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

// The desktop reports a program it cannot start in its own way; nothing is added here.
void DesktopPrograms::openHelp() {
    const std::string help = FindDataFile(m_ctx.programFolder, "velqoron.html");
    static_cast<void>(
        m_ctx.shell->openLocation(help.empty() ? m_ctx.programFolder + "/velqoron.html" : help));
}
