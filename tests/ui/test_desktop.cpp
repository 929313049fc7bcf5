// The recorder on the desktop: its tray icon and menu, and its calls to desktop services over a
// session bus of the test's own, where stand-in services record what arrived.
#include "app/DesktopNotifier.h"
#include "app/RecorderTray.h"
#include "files/FileListModel.h"
#include "files/FileManagerLink.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/RecordingUserPort.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "ui/ContrastPreference.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A file manager on the bus: takes ShowItems and ShowFolders and keeps what it was asked.
class StandInFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList calls; // "ShowItems <uri>" or "ShowFolders <uri>", in order

public slots:
    // Exported as D-Bus methods through ExportAllSlots. The URI list is joined with blanks into a
    // single recorded call.
    void ShowItems(const QStringList& uris, const QString&) { calls << "ShowItems " + uris.join(' '); }
    void ShowFolders(const QStringList& uris, const QString&) { calls << "ShowFolders " + uris.join(' '); }
};

// A notification service on the bus: keeps every notification that arrived.
class StandInNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Arrived {
        QString app, icon, summary, body;
        int urgency;
        QString desktopEntry;
    };
    std::vector<Arrived> arrived;

public slots:
    uint Notify(const QString& app, uint, const QString& icon, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int) {
        // Urgency and desktop-entry come from the hints map; a hint that is absent reads as 0 or
        // an empty string.
        arrived.push_back({app, icon, summary, body, hints.value("urgency").toInt(),
                           hints.value("desktop-entry").toString()});
        // The returned id is the running count, so ids start at 1 and never repeat.
        return static_cast<uint>(arrived.size());
    }
};

// The desktop portal's settings: answers Read from its table (an error for what it does not
// know), the value wrapped in a second variant as older portals do.
class StandInPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    QMap<QString, QVariant> values; // "group key" -> value

public slots:
    // Settings are keyed as group and key joined by one blank.
    QDBusVariant Read(const QString& group, const QString& key) {
        const QString name = group + " " + key;
        if (!values.contains(name)) {
            // QDBusContext lets the slot answer with a D-Bus error; the empty value returned
            // afterwards is not sent.
            sendErrorReply("org.freedesktop.portal.Error.NotFound", "Requested setting not found");
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(values.value(name))));
    }
};

// The desktop's opener, as the fallback reaches it.
class StandInShell : public ShellServices {
public:
    bool hasSoundSettings() const override { return false; }
    Result openSoundSettings() override { return Result::failure("unused", {}); }
    void closeSoundSettings() override {}
    // Records each location. With no opener it fails with the same reason as a failed start; with
    // nothingOpens it calls the callback that reports nothing could open the location.
    Result openLocation(const std::string& location, std::function<void()> nothingOpensIt) override {
        opened.push_back(location);
        if (!openerPresent) return Result::failure("Cannot start xdg-open", "No such file or directory");
        if (nothingOpens) nothingOpensIt();
        return Result::success();
    }
    Result restart(const std::string&, const std::vector<std::string>&) override {
        return Result::failure("unused", {});
    }

    std::vector<std::string> opened;
    bool openerPresent = true;
    bool nothingOpens = false;
};

class DesktopBusTest : public testing::Test {
protected:
    void SetUp() override {
        testApplication("ui_test_desktop");
        // The whole fixture depends on a private bus, so it is skipped where dbus-daemon is not
        // installed.
        if (!programInPath("dbus-daemon")) GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_FALSE(bus.address().empty());
        ASSERT_TRUE(program.isConnected());
        // A 100-byte recording that exists, so the file manager is asked to select it.
        std::ofstream(dir.file("record001.wav")) << std::string(100, 'x');
    }

    // Puts the stand-in file manager on the bus under its well-known name.
    void offerFileManager() {
        // The service lives on its own connection, so the program's calls travel across the bus as
        // they would to a real file manager.
        QDBusConnection service = bus.connect("file-manager");
        ASSERT_TRUE(service.registerObject("/org/freedesktop/FileManager1", &fileManager,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService("org.freedesktop.FileManager1"));
    }

    // Asks the link to show file in the test's folder and lets the bus answer.
    void show(const std::string& file) {
        // A new link for each call; handled marks the end of the whole request, including any
        // fallback to the shell.
        FileManagerLink link(shell, user, program);
        bool handled = false;
        QObject::connect(&link, &FileManagerLink::handled, [&] { handled = true; });
        link.show(file, dir.path());
        ASSERT_TRUE(runEventsUntil([&] { return handled; }));
        QCoreApplication::processEvents(); // a message posted by the opener's thread
    }

    TempDir dir;
    PrivateBus bus;
    // Built from bus, which is declared earlier and so is already running when this connection is
    // made.
    QDBusConnection program = bus.connect("program");
    StandInFileManager fileManager;
    StandInShell shell;
    RecordingUserPort user;
};

TEST_F(DesktopBusTest, TheFileManagerSelectsTheRecordingOrOpensItsFolder) {
    const std::string odd = dir.file("a b\xff.wav"); // a blank and a byte that is not UTF-8
    std::ofstream(odd) << std::string(100, 'x');
    const QString folderUri = QString::fromStdString(FileUri(dir.path()));
    offerFileManager();
    struct Case {
        std::string file;
        QString call;
    };
    // The first case builds the URI by hand to check the plain form. The odd name must come out
    // percent-encoded as %20 and %FF. An empty path and a file that no longer exists both fall
    // back to showing the folder.
    const Case cases[] = {
        {dir.file("record001.wav"),
         "ShowItems file://" + QString::fromStdString(dir.path()) + "/record001.wav"},
        {odd, "ShowItems " + folderUri + "/a%20b%FF.wav"},
        {"", "ShowFolders " + folderUri},                   // no current file
        {dir.file("gone.wav"), "ShowFolders " + folderUri}, // deleted meanwhile
    };
    for (const Case& c : cases) {
        fileManager.calls.clear();
        show(c.file);
        EXPECT_EQ(fileManager.calls, QStringList{c.call}) << c.file;
    }
    // While the file manager answers, the shell's opener is never used and the user is never told
    // anything.
    EXPECT_TRUE(shell.opened.empty());
    EXPECT_TRUE(user.messages.empty());
}

// No file manager is registered in this test, so the link falls back to the shell and opens the
// folder itself.
TEST_F(DesktopBusTest, WithoutAFileManagerTheFolderOpensInTheDefaultProgram) {
    show(dir.file("record001.wav"));
    EXPECT_EQ(shell.opened, std::vector<std::string>{dir.path()});
    EXPECT_TRUE(user.messages.empty());

    // Nothing can open it: the user is told, once.
    for (const bool openerPresent : {false, true}) {
        shell.openerPresent = openerPresent;
        shell.nothingOpens = openerPresent;
        user.messages.clear();
        show(dir.file("record001.wav"));
        ASSERT_EQ(user.messages.size(), 1u) << openerPresent;
    }
    // The message checked is the one from the last round, where an opener was present but nothing
    // opened the folder.
    EXPECT_EQ(user.messages[0], "没有能打开输出文件夹的程序。");
}

struct TrayCase {
    const char* name;
    bool recording, paused, captureOpen;
    RecorderTray::Look look;
    bool record, pauseAndStop; // which commands can be given
};

// Recording decides the look first and CaptureOpen next, so a pause without recording still shows
// Monitoring. Pause and Stop are offered only while recording, and Record only when not recording.
const TrayCase kTrayCases[] = {
    {"no capture", false, false, false, RecorderTray::Look::Idle, true, false},
    {"monitoring", false, false, true, RecorderTray::Look::Monitoring, true, false},
    {"player paused while monitoring", false, true, true, RecorderTray::Look::Monitoring, true, false},
    {"recording", true, false, true, RecorderTray::Look::Recording, false, true},
    {"paused", true, true, true, RecorderTray::Look::Paused, false, true},
};

TEST(RecorderTrayTest, ShowsTheStateAndGivesTheCommandsThatFitIt) {
    testApplication("ui_test_desktop");
    RecorderStateData state;
    QStringList words;
    int shows = 0;
    // The tray reports commands as words, calls a separate callback for show, and takes its
    // tooltip status from the last function.
    RecorderTray tray(
        state, [&](const QString& word) { words << word; }, [&] { ++shows; },
        [] { return std::string("Pause"); });
    for (const TrayCase& c : kTrayCases) {
        SCOPED_TRACE(c.name);
        state.Recording = c.recording;
        state.Paused = c.paused;
        state.CaptureOpen = c.captureOpen;
        tray.refresh();
        EXPECT_EQ(tray.look(), c.look);
        EXPECT_EQ(tray.record->isEnabled(), c.record);
        EXPECT_EQ(tray.pause->isEnabled(), c.pauseAndStop);
        EXPECT_EQ(tray.stop->isEnabled(), c.pauseAndStop);
        EXPECT_EQ(tray.pause->isChecked(), c.recording && c.paused);
        EXPECT_TRUE(tray.show->isEnabled());
        EXPECT_TRUE(tray.quit->isEnabled());
    }
    // The tooltip is the program name, then ": ", then the text from the status function.
    EXPECT_EQ(tray.icon().toolTip(), "Tessivox: Pause");

    // Every action is enabled first so that each trigger reaches its callback. Show adds to shows
    // rather than to words, which is why words has four entries.
    for (QAction* a : {tray.record, tray.pause, tray.stop, tray.show, tray.quit}) {
        a->setEnabled(true);
        a->trigger();
    }
    EXPECT_EQ(words, (QStringList{"record", "pause", "stop", "quit"}));
    EXPECT_EQ(shows, 1);
    emit tray.icon().activated(QSystemTrayIcon::Trigger); // a click on the icon
    EXPECT_EQ(shows, 2);
}

struct NotificationCase {
    const char* name;
    SelfStop why;
    const char* text;
    const char* details;
    QString summary, body;
    int urgency;
};

// Body is the text, then ": " and the details when details are not empty, then a line with the
// file's name only. A threshold stop has no text and uses its own sentence with urgency 1; every
// other stop gets urgency 2.
const NotificationCase kNotifications[] = {
    {"threshold stop", SelfStop::Threshold, "", "", "录音已停止",
     "输入一直低于阈值，录音已按设置停止。\nrecord001.wav", 1},
    {"full disk", SelfStop::WriteFailed, "Could not write to /r/record001.wav", "No space left on device",
     "录音意外结束", "Could not write to /r/record001.wav: No space left on device\nrecord001.wav", 2},
    {"encoder failure", SelfStop::WriteFailed, "The lame encoder stopped unexpectedly", "Broken pipe",
     "录音意外结束", "The lame encoder stopped unexpectedly: Broken pipe\nrecord001.wav", 2},
    {"file limit", SelfStop::WriteFailed,
     "The file /r/record001.wav has reached the 4 GB limit of the WAV format", "", "录音意外结束",
     "The file /r/record001.wav has reached the 4 GB limit of the WAV format\nrecord001.wav", 2},
    {"sound server lost", SelfStop::InputLost, "The sound server went away", "", "录音意外结束",
     "The sound server went away\nrecord001.wav", 2},
};

TEST_F(DesktopBusTest, ARecordingThatEndsByItselfIsToldWhileTheWindowIsNotInFront) {
    StandInNotifications service;
    QDBusConnection desktop = bus.connect("notifications");
    ASSERT_TRUE(
        desktop.registerObject("/org/freedesktop/Notifications", &service, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(desktop.registerService("org.freedesktop.Notifications"));
    bool inFront = false;
    // The notifier asks inFront at the moment of each call, so toggling the flag between the two
    // calls decides which one may be sent.
    DesktopNotifier notifier([&] { return inFront; }, program);
    for (const NotificationCase& c : kNotifications) {
        SCOPED_TRACE(c.name);
        service.arrived.clear();
        // In front, the user sees the message box: nothing goes out. Calls on one connection
        // arrive in order, so once the next one is there, one sent for this would be too.
        inFront = true;
        notifier.recordingEnded(c.why, "/r/front.wav", c.text, c.details);
        inFront = false;
        notifier.recordingEnded(c.why, "/r/record001.wav", c.text, c.details);
        // Waits for the notification about record001.wav; the check after it then proves that the
        // in-front call sent nothing.
        ASSERT_TRUE(runEventsUntil([&] {
            return !service.arrived.empty() && service.arrived.back().body.endsWith("record001.wav");
        }));
        ASSERT_EQ(service.arrived.size(), 1u);
        const auto& got = service.arrived[0];
        EXPECT_EQ(got.summary, c.summary);
        EXPECT_EQ(got.body, c.body);
        EXPECT_EQ(got.urgency, c.urgency);
        EXPECT_EQ(got.app, "Tessivox");
        EXPECT_EQ(got.icon, "velqoron");
        EXPECT_EQ(got.desktopEntry, "velqoron");
    }
}

TEST_F(DesktopBusTest, WithoutANotificationServiceNothingWaitsOrFails) {
    // No notification service is registered on the bus in this test.
    DesktopNotifier notifier([] { return false; }, program);
    bool answered = false;
    // answered fires even when the call fails, so the wait ends instead of hanging.
    QObject::connect(&notifier, &DesktopNotifier::answered, [&] { answered = true; });
    notifier.recordingEnded(SelfStop::InputLost, "/r/record001.wav", "The sound server went away", "");
    ASSERT_TRUE(runEventsUntil([&] { return answered; }));
    EXPECT_TRUE(user.messages.empty());
}

struct ContrastCase {
    const char* name;
    bool portal;
    QMap<QString, QVariant> values;
    bool high;
};

// Either freedesktop contrast = 1 or GNOME's high-contrast switch set to true is enough for high
// contrast. A missing portal or unknown keys count as normal.
const ContrastCase kContrastCases[] = {
    {"no portal", false, {}, false},
    {"a portal that knows neither setting", true, {}, false},
    {"normal contrast",
     true,
     {{"org.freedesktop.appearance contrast", 0u}, {"org.gnome.desktop.a11y.interface high-contrast", false}},
     false},
    {"high contrast", true, {{"org.freedesktop.appearance contrast", 1u}}, true},
    {"the accessibility switch", true, {{"org.gnome.desktop.a11y.interface high-contrast", true}}, true},
};

TEST_F(DesktopBusTest, HighContrastIsWhatTheDesktopPortalAsksFor) {
    StandInPortal portal;
    QDBusConnection desktop = bus.connect("portal");
    // The object stays registered throughout; only the service name comes and goes with each case.
    ASSERT_TRUE(
        desktop.registerObject("/org/freedesktop/portal/desktop", &portal, QDBusConnection::ExportAllSlots));
    for (const ContrastCase& c : kContrastCases) {
        SCOPED_TRACE(c.name);
        portal.values = c.values;
        if (c.portal) {
            // The name is claimed only for cases that have a portal, and it is released at the end
            // of each such case, so the next case starts without one.
            ASSERT_TRUE(desktop.registerService("org.freedesktop.portal.Desktop"));
        }
        // A new preference per case, so each case starts with its own first reads.
        ContrastPreference contrast(program);
        int answers = 0;
        QObject::connect(&contrast, &ContrastPreference::changed, [&] { ++answers; });
        // changed fires once for each of the two settings read, errors and a missing service
        // included, so two answers mean both reads have finished.
        ASSERT_TRUE(runEventsUntil([&] { return answers == 2; })); // both settings read
        EXPECT_EQ(contrast.high(), c.high);
        if (c.portal) {
            ASSERT_TRUE(desktop.unregisterService("org.freedesktop.portal.Desktop"));
        }
    }

    // A change while the program runs is followed.
    portal.values.clear();
    ASSERT_TRUE(desktop.registerService("org.freedesktop.portal.Desktop"));
    ContrastPreference contrast(program);
    std::vector<bool> seen;
    QObject::connect(&contrast, &ContrastPreference::changed, [&](bool high) { seen.push_back(high); });
    // The two first reads arrive before any change is sent.
    ASSERT_TRUE(runEventsUntil([&] { return seen.size() == 2; }));
    for (const unsigned value : {1u, 0u}) {
        QDBusMessage changed = QDBusMessage::createSignal(
            "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged");
        // The value is wrapped once here, unlike Read's answer, which is wrapped twice.
        changed << QString("org.freedesktop.appearance") << QString("contrast")
                << QVariant::fromValue(QDBusVariant(value));
        ASSERT_TRUE(desktop.send(changed));
        // A signal sent from the window thread leaves with the connection's next message.
        desktop.interface()->serviceOwner("org.freedesktop.DBus");
        // Waits for the last reported value to follow the change: 1 gives high and 0 gives normal.
        ASSERT_TRUE(runEventsUntil([&] { return seen.back() == (value == 1); }));
    }
}

} // namespace

#include "test_desktop.moc"
