// Program entry of the recorder: `velqoron` starts the recorder; `velqoron --command WORD`
// sends WORD (record, pause, stop, quit, state) to the running instance and prints its answer.
#include "app/CommandChannel.h"
#include "app/Windows.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {
int sendCommand(int argc, char** argv, const char* word) {
    QCoreApplication app(argc, argv);
    QString answer;
    if (!CommandChannel::send("velqoron", QString::fromLocal8Bit(word), answer)) {
        std::fprintf(stderr, "Tessivox is not running.\n");
        return 1;
    }
    std::printf("%s\n", answer.toUtf8().constData());
    return answer.startsWith("unknown command") ? 2 : 0;
}
} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--command") == 0) return sendCommand(argc, argv, argv[i + 1]);

    QApplication app(argc, argv);
    QApplication::setApplicationName("Tessivox");
    QApplication::setQuitOnLastWindowClosed(false);
    Windows windows(argc, argv);
    windows.createAll();
    return app.exec();
}
