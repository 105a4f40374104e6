// The Options menu against the in-memory board: the COM port switch with its marks, messages
// and stored key; the manual load switch's frame, marks and wait; the gauge reset's fixed
// wait and two writes; the background colour and its key; the busy guard; and a click on a
// port or load item that never ticks more than the program marks.
#include "MemoryBoard.h"
#include "ScriptedDialogs.h"
#include "app/AppState.h"
#include "app/BoardBusy.h"
#include "app/Form2.h"
#include "app/Settings.h"
#include "comm/CommState.h"
#include "engineering/OptionsMenu.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Twips.h"
#include "startup/Startup.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Checked and enabled state of a menu item pair, written "CE" style: "x-" is checked and
// disabled, "-e" unchecked and enabled.
QString marks(const std::array<QAction*, 3>& items, size_t first)
{
    QString out;
    for (size_t i = first; i < first + 2; ++i)
        out += QString(items[i]->isChecked() ? "x" : "-") + (items[i]->isEnabled() ? "e" : "-") + " ";
    return out.trimmed();
}
QString portMarks() { return marks(Form2::instance().mnuOptionsCommportSelect, 1); }
QString loadMarks()
{
    const auto& items = Form2::instance().mnuOptionsManualLoadOnOff;
    return marks({items[0], items[1], nullptr}, 0);
}

QString setting(const char* section, const char* key)
{
    return ReadIni(QString::fromLatin1(section), QString::fromLatin1(key), QString(), sIniFile);
}

// The first four bytes of a frame (AA, command, data 1, data 2): a register write's data 3
// travels with what the frame before left in it.
QByteArray head(const QByteArray& frame) { return frame.left(4); }

uint32_t baseColor(QWidget* w, QPalette::ColorRole role = QPalette::Window)
{
    return platform::vbColorValue(w->palette().color(role));
}

} // namespace

class TestOptionsMenu : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<MemoryBoard> mem;

    FakeSerialLink& link() { return mem->link(); }

    // The state start-up leaves on COM1: item 1 checked and disabled, "Comm Port" stored.
    void onPortOne()
    {
        Form2& f = Form2::instance();
        f.mnuOptionsCommportSelect[1]->setChecked(true);
        f.mnuOptionsCommportSelect[1]->setEnabled(false);
        iCommPort = 1;
        WriteProfileString(QStringLiteral("System"), QStringLiteral("Comm Port"), QStringLiteral("1"), sIniFile);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(iniDir.isValid());
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
    }

    void init()
    {
        QFile::remove(iniDir.filePath("kr4470X.ini"));
        sIniFile = QStringLiteral("kr4470X.ini");
        dialogs = std::make_unique<ScriptedDialogs>();
        mem = std::make_unique<MemoryBoard>();
        sngWriteDelay = 0.02f;
        connectHandlers(Form2::instance());
    }

    void cleanup()
    {
        Form2::unload();
        mem.reset();
        dialogs.reset();
        QCOMPARE(iBoardBusyDepth, 0);
    }

    void portSwitch_data()
    {
        QTest::addColumn<int>("openResult");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("portOk");
        QTest::addColumn<QString>("storedPort");
        QTest::newRow("port 2 opens") << 0 << QStringList() << true << "2";
        QTest::newRow("port 2 missing") << 8002
                                        << QStringList {"Comm Port 2 is not available on this computer. You may use "
                                                        "the options menu to change the port."}
                                        << false << "1";
        QTest::newRow("port 2 in use")
            << 8005
            << QStringList {"Another Program already has port 2 opened. Please close the other program first. You may "
                            "use the Options menu to change the port."}
            << false << "1";
    }
    void portSwitch()
    {
        QFETCH(int, openResult);
        QFETCH(QStringList, messages);
        QFETCH(bool, portOk);
        QFETCH(QString, storedPort);
        onPortOne();
        Form2& f = Form2::instance();
        f.tmrScan->start(60000);
        link().openResult = openResult;
        f.mnuOptionsCommportSelect[2]->trigger();
        QCOMPARE(dialogs->texts(), messages);
        QCOMPARE(link().openedDevice, commPortDevice(2));
        // The chosen item is marked whether or not its port opened.
        QCOMPARE(portMarks(), QStringLiteral("-e x-"));
        QCOMPARE(bCommPortOK, portOk);
        QCOMPARE(iCommPort, int16_t(storedPort.toInt()));
        QCOMPARE(setting("System", "Comm Port"), storedPort);
        QVERIFY(!f.tmrScan->isActive());
    }

    // After a failed start-up neither item is marked; choosing one marks only that one.
    void portChosenWithoutAnyMark()
    {
        link().openResult = 8002;
        Form2::instance().mnuOptionsCommportSelect[1]->trigger();
        QCOMPARE(portMarks(), QStringLiteral("x- -e"));
        QVERIFY(!bCommPortOK);
        QCOMPARE(setting("System", "Comm Port"), QString());
        link().openResult = 0;
        Form2::instance().mnuOptionsCommportSelect[2]->trigger();
        QCOMPARE(portMarks(), QStringLiteral("-e x-"));
        QVERIFY(bCommPortOK);
        QCOMPARE(setting("System", "Comm Port"), QStringLiteral("2"));
    }

    void manualLoad_data()
    {
        QTest::addColumn<bool>("throughMenu");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("marksAfter");
        QTest::newRow("Enable Load") << true << 1 << boardFrame(0x41, 1) << "-e x-";
        QTest::newRow("Enable Charger") << true << 0 << boardFrame(0x41, 0) << "x- -e";
        QTest::newRow("load, menus kept") << false << 1 << boardFrame(0x41, 1) << "x- -e";
    }
    void manualLoad()
    {
        QFETCH(bool, throughMenu);
        QFETCH(int, index);
        QFETCH(QByteArray, frame);
        QFETCH(QString, marksAfter);
        Form2& f = Form2::instance();
        if (index == 0) {
            // Start from the load side, so the charger item is the one on offer.
            SetManualLoad(1, 0);
            link().written.clear();
            link().writtenAt.clear();
        }
        if (throughMenu)
            f.mnuOptionsManualLoadOnOff[static_cast<size_t>(index)]->trigger();
        else
            SetManualLoad(static_cast<int16_t>(index), 1);
        const double end = platform::monotonicSeconds();
        QCOMPARE(link().written, QList<QByteArray> {frame});
        QCOMPARE(loadMarks(), marksAfter);
        // After the frame and its write delay the line gets 0.2 s to settle.
        QVERIFY2(end - link().writtenAt[0] >= 0.2 + sngWriteDelay - 0.01,
            qPrintable(QString::number(end - link().writtenAt[0])));
    }

    void gaugeReset_data()
    {
        QTest::addColumn<float>("writeDelay");
        QTest::newRow("short write delay") << 0.01f;
        QTest::newRow("long write delay") << 1.0f;
    }
    void gaugeReset()
    {
        QFETCH(float, writeDelay);
        sngWriteDelay = writeDelay;
        Form2& f = Form2::instance();
        f.tmrScan->start(60000);
        const double start = platform::monotonicSeconds();
        mnuSpecialOptionsReset_Click();
        const QList<QByteArray> sent = link().written;
        QCOMPARE(sent.size(), 2);
        QCOMPARE(head(sent[0]), head(boardFrame(0x51, 0x01, 0x42)));
        QCOMPARE(head(sent[1]), head(boardFrame(0x51, 0x00, 0xA9)));
        // The first write follows a fixed 0.07 s, not the write delay.
        const double before = link().writtenAt[0] - start;
        QVERIFY2(before >= 0.07 - 0.005, qPrintable(QString::number(before)));
        if (writeDelay >= 1.0f)
            QVERIFY2(before < 0.6, qPrintable(QString::number(before)));
        QVERIFY(!f.tmrScan->isActive());
        QVERIFY(dialogs->shown.isEmpty());
    }

    void backColour()
    {
        Form2& f = Form2::instance();
        f.picPro->setBackColor(0xEFEFEF);
        dialogs->colorAnswers.enqueue(0xC0C0C0u);
        mnuOptionsSetBackColor_Click();
        QCOMPARE(dialogs->colorRequests, QList<uint32_t> {0xEFEFEFu});
        QCOMPARE(setting("system", "Background Color"), QStringLiteral("12632256"));
        QCOMPARE(f.vBackColor, QStringLiteral("12632256"));
        QVERIFY(dialogs->shown.isEmpty());
        for (QLineEdit* tab : f.txtTab)
            QCOMPARE(baseColor(tab, QPalette::Base), 0xC0C0C0u);
        for (auto* panel : {f.picSBS, f.picFlash, f.picPro, f.picCalibration, f.picTest, f.picSystem})
            QCOMPARE(panel->backColor(), 0xC0C0C0u);
        QList<QWidget*> painted {f.lblStatus, f.chkLEDenab, f.chkSSE, f.chkVccEnab, f.chkIccEnab, f.ChkEngUnits[0],
            f.ChkEngUnits[1], f.chkUseAutoprogramming};
        for (int i = 0; i < 4; ++i)
            painted << f.fraSystem[size_t(i)] << f.chkModuleEnab[size_t(i)] << f.optTestMode[size_t(i)];
        for (int i = 0; i < 3; ++i)
            painted << f.fraTestFrames[size_t(i)] << f.Frame1[size_t(i)] << f.chkUseAsId[size_t(i)];
        for (QWidget* w : painted)
            QCOMPARE(baseColor(w), 0xC0C0C0u);
        // The next chooser opens on the colour now in force.
        mnuOptionsSetBackColor_Click();
        QCOMPARE(dialogs->colorRequests.last(), 0xC0C0C0u);
    }

    void backColourCancelChangesNothing()
    {
        Form2& f = Form2::instance();
        f.vBackColor = QStringLiteral("15724527");
        f.picSBS->setBackColor(0xC0FFFF);
        const uint32_t tab = baseColor(f.txtTab[0], QPalette::Base);
        dialogs->colorAnswers.enqueue(std::nullopt);
        mnuOptionsSetBackColor_Click();
        QCOMPARE(dialogs->colorRequests.size(), 1);
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(setting("system", "Background Color"), QString());
        QCOMPARE(f.vBackColor, QStringLiteral("15724527"));
        QCOMPARE(f.picSBS->backColor(), 0xC0FFFFu);
        QCOMPARE(baseColor(f.txtTab[0], QPalette::Base), tab);
    }

    // While another board command runs, the port switch, the load switch and the reset do
    // nothing: no frame, no port reopened, no mark moved, no key written, the scan timer
    // left as it was.
    void refusedWhileBusy_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("port 2") << "port";
        QTest::newRow("Enable Load") << "load";
        QTest::newRow("reset") << "reset";
    }
    void refusedWhileBusy()
    {
        QFETCH(QString, command);
        onPortOne();
        Form2& f = Form2::instance();
        f.tmrScan->start(60000);
        const int opens = link().openCount;
        {
            BoardBusy busy;
            if (command == "port")
                f.mnuOptionsCommportSelect[2]->trigger();
            else if (command == "load")
                f.mnuOptionsManualLoadOnOff[1]->trigger();
            else
                mnuSpecialOptionsReset_Click();
        }
        QVERIFY(link().written.isEmpty());
        QCOMPARE(link().openCount, opens);
        QCOMPARE(portMarks(), QStringLiteral("x- -e"));
        QCOMPARE(loadMarks(), QStringLiteral("x- -e"));
        QCOMPARE(setting("System", "Comm Port"), QStringLiteral("1"));
        QVERIFY(bCommPortOK);
        QVERIFY(f.tmrScan->isActive());
        QVERIFY(dialogs->shown.isEmpty());
    }

    // A second port choice made while the first one waits for its port is refused.
    void portSwitchIsNotReentered()
    {
        onPortOne();
        Form2& f = Form2::instance();
        bool nested = false;
        QTimer::singleShot(100, this, [&] {
            f.mnuOptionsCommportSelect[1]->setEnabled(true); // as if a person could reach it
            f.mnuOptionsCommportSelect[1]->trigger();
            nested = true;
        });
        f.mnuOptionsCommportSelect[2]->trigger();
        QVERIFY(nested);
        QCOMPARE(link().openCount, 2); // the board's own open, then port 2's
        QCOMPARE(link().openedDevice, commPortDevice(2));
        QCOMPARE(iCommPort, int16_t(2));
        QVERIFY(!f.mnuOptionsCommportSelect[1]->isChecked());
        QVERIFY(f.mnuOptionsCommportSelect[2]->isChecked());
    }
};

QTEST_MAIN(TestOptionsMenu)
#include "tst_optionsmenu.moc"
