// The smallest Qt Widgets program with a window: the yardstick for the recorder's start-up time
// and memory in measure.sh.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Hello"));
    label.resize(400, 300);
    label.show();
    return app.exec();
}
