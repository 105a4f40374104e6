// The main window after start-up: the menu tree, the fixed size and centring, the tab lock, the caption
// reset, the settings file a first run creates, failing start-up statements that are skipped,
// a COM port that does not exist, a closing window, and a look at the window itself.
#include "ScriptedDialogs.h"
#include "SimLink.h"
#include "app/AppState.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "app/ResultReporter.h"
#include "app/frmAbout.h"
#include "comm/CommState.h"
#include "comm/Miscellaneous.h"
#include "comm/QtSerialLink.h"
#include "comm/frmRS232.h"
#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "platform/ProgramEnding.h"
#include "startup/Startup.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Captions of the items a user can see in a menu, separators as "-".
QStringList visibleItems(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (!a->isVisible())
            continue;
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return out;
}

QString fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    int quits = 0;

    // Starts the program as Main does, with the board on COM1 unless `com1` says otherwise.
    void start(const QByteArray& com1)
    {
        qputenv("KR4470X_COM1", com1);
        Main();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(iniDir.isValid());
        Form2::setQuitForTesting([this] { ++quits; });
    }

    void init()
    {
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
        QFile::remove(iniDir.filePath("kr4470X.ini"));
        dialogs = std::make_unique<ScriptedDialogs>();
        frmRS232::instance().setSerialLink(std::make_unique<QtSerialLink>());
        frmRS232::instance().resetForTesting();
        bCommPortOK = false;
        quits = 0;
    }

    void cleanup()
    {
        Form2::unload();
        frmAbout::unload();
        frmRS232::instance().MSComm1().close();
        dialogs.reset();
        qunsetenv("KR4470X_COM1");
    }

    void firstRunCreatesTheSettingsFile()
    {
        SimLink sim;
        QVERIFY(sim.board().start());
        start(sim.board().devicePath().toLocal8Bit());
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(bCommPortOK);
        QCOMPARE(sngWriteDelay, 0.07f);
        QCOMPARE(iCommPort, int16_t(1));
        QCOMPARE(Form2::instance().vBackColor, QStringLiteral("15724527"));
        QCOMPARE(vLogRate, QStringLiteral("10"));
        QVERIFY(!bEVMMfr);
        QVERIFY(!Form2::instance().cmdWriteAllFlash->isHidden());
        const QString expected = QStringLiteral(
            "[system]\r\nWrite Delay=0.07\r\nComm Port=1\r\nUse CustID1=False\r\nUse CustID2=False\r\nUse "
            "CustID3=False\r\nBackground Color=15724527\r\nEVM Mfr=False\r\nUse AutoProgramming=False\r\nRs=0\r\n"
            "[AutoCycle]\r\nChgTrigMode=0\r\nDsgTrigMode=0\r\nChgTrigCapacity=6\r\nDsgTrigCapacity="
            "97\r\nChgTrigVoltage=12600\r\n"
            "[Logging]\r\nLog Rate=10\r\n");
        // The log and scan selection of every named register follows, all "True".
        QString selections;
        for (const char* section : {"Logging", "Scanning"}) {
            if (section != QLatin1String("Logging"))
                selections += QStringLiteral("[%1]\r\n").arg(QLatin1String(section));
            for (const char* name : {"Mode Reg", "At Rate", "@RateTTE", "Temp", "Voltage", "Status", "RSOC", "NAC",
                     "Dsg Comp", "TempComp", "LMD", "Avg Curr", "TTE", "TTF", "StbyCurr", "Stby TTE", "MaxLdCur",
                     "MaxLdTTE", "Energy", "Avg Pwr", "CPwr TTE"})
                selections += QLatin1String(name) + QStringLiteral("=True\r\n");
        }
        QCOMPARE(fileText(iniDir.filePath("kr4470X.ini")), expected + selections);
        // The open port's menu item is checked and cannot be chosen again.
        Form2& f = Form2::instance();
        QVERIFY(f.mnuOptionsCommportSelect[1]->isChecked());
        QVERIFY(!f.mnuOptionsCommportSelect[1]->isEnabled());
        QVERIFY(!f.mnuOptionsCommportSelect[2]->isChecked());
        QVERIFY(!frmAbout::exists()); // the splash has closed
    }

    void menusAfterStartUp()
    {
        start("/dev/kr4470x-no-such-port");
        Form2& f = Form2::instance();
        QCOMPARE(visibleItems(f.mnuFile),
            (QStringList {"&Open Gas Gauge EEPROM Constants", "&Save Gas Gauge EEPROM Constants", "-",
                "Log &Test Summary", "-", "E&xit"}));
        QVERIFY(!f.mnuFileOpenDataEEPROM->isEnabled());
        QVERIFY(!f.mnuFileSaveDataEEPROM->isEnabled());
        QVERIFY(f.mnuLogSummary->isEnabled());
        QCOMPARE(visibleItems(f.mnuOptions), (QStringList {"Comm &Port", "-", "Serial &Number Start", "-"}));
        QCOMPARE(visibleItems(f.mnuOptionsCommport), (QStringList {"Use Comm Port &1", "Use Comm Port &2"}));
        QCOMPARE(visibleItems(f.mnuHelp), (QStringList {"&About", "&Topics"}));
        // Hidden items stay disabled too, so nothing reaches them.
        for (QAction* a :
            {f.mnuLog, f.mnuChangePassword, f.mnuOptionsLograte, f.mnuOptionsSetBackColor, f.mnuHelpPicVersion,
                f.mnuOptionsScan->menuAction(), f.mnuOptionsAutoCycle->menuAction(), f.mnuSpecialOptions->menuAction()})
            QVERIFY2(!a->isVisible() && !a->isEnabled(), qPrintable(a->text()));
        QVERIFY(!f.mnuLogIn->isVisible());
        QVERIFY(!f.mnuClearResults->isVisible());
        QVERIFY(f.mnuOptionsScanOnOff[1]->isChecked());
        QVERIFY(f.mnuOptionsAutoCycleOnOff[0]->isChecked());
    }

    void missingPortShowsOneMessage()
    {
        start("/dev/kr4470x-no-such-port");
        QCOMPARE(dialogs->texts(),
            QStringList {
                "Comm Port 1 is not available on this computer. You may use the options menu to change the port."});
        QVERIFY(!bCommPortOK);
        Form2& f = Form2::instance();
        for (int i : {1, 2}) {
            QVERIFY(!f.mnuOptionsCommportSelect[static_cast<size_t>(i)]->isChecked());
            QVERIFY(f.mnuOptionsCommportSelect[static_cast<size_t>(i)]->isEnabled());
        }
        QVERIFY(!f.picSBS->isHidden());
        QVERIFY(f.picFlash->isHidden());
    }

    void storedSettingsAreUsed()
    {
        QFile ini(iniDir.filePath("kr4470X.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(
            "[SYSTEM]\r\nWrite Delay=0.05 ; faster board\r\nComm Port=2\r\nEVM Mfr=True\r\nBackground Color=blue\r\n");
        ini.close();
        qputenv("KR4470X_COM2", "/dev/kr4470x-no-such-port");
        start("/dev/null");
        qunsetenv("KR4470X_COM2");
        QCOMPARE(sngWriteDelay, 0.05f);
        QCOMPARE(iCommPort, int16_t(2));
        QCOMPARE(dialogs->shown.size(), 1);
        QVERIFY(dialogs->texts()[0].startsWith("Comm Port 2 "));
        QVERIFY(Form2::instance().cmdWriteAllFlash->isHidden());
        // A colour that does not convert leaves the panels it would paint as they were,
        // and start-up goes on.
        QCOMPARE(Form2::instance().picSBS->backColor(), 0xC0FFFFu);
        QVERIFY(!Form2::instance().picSBS->isHidden());
    }

    void failingStatementsAreSkippedInEveryStage()
    {
        // A port with no menu item, trigger and sense-resistor values that do not convert:
        // each failing statement is skipped and the rest of start-up still runs.
        SimLink sim;
        QVERIFY(sim.board().start());
        QFile ini(iniDir.filePath("kr4470X.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[System]\r\nComm Port=3\r\nRs=abc\r\nEVM Mfr=True\r\n"
                  "[AutoCycle]\r\nChgTrigMode=many\r\nDsgTrigMode=5\r\n");
        ini.close();
        iChgTrigMode = 0;
        sngRs = 0.0f;
        qputenv("KR4470X_COM3", sim.board().devicePath().toLocal8Bit());
        start("/dev/kr4470x-no-such-port");
        qunsetenv("KR4470X_COM3");
        Form2& f = Form2::instance();
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(bCommPortOK); // set before the missing menu item failed
        QVERIFY(f.picFlash->isHidden());
        QCOMPARE(f.picSBS->backColor(), 0xC0FFFFu);
        QCOMPARE(iChgTrigMode, int16_t(0));
        QCOMPARE(iDsgTrigMode, int16_t(5));
        QVERIFY(f.cmdWriteAllFlash->isHidden());
        QCOMPARE(sngRs, 0.0f);
        QVERIFY(f.txtRs->text().isEmpty());
        QVERIFY(!f.picSBS->isHidden());
        QVERIFY(f.mnuOptionsScanOnOff[1]->isChecked());
        QVERIFY(!frmAbout::exists());
    }

    void keepsItsSize()
    {
        start("/dev/kr4470x-no-such-port");
        Form2& f = Form2::instance();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.size(), QSize(800, 600));
        f.resize(640, 480);
        QCOMPARE(f.size(), QSize(800, 600));
        f.showMaximized();
        QVERIFY(!f.isMinimized());
        QVERIFY(f.windowState() & Qt::WindowMaximized);
        f.showNormal();
        QTRY_COMPARE(f.size(), QSize(800, 600));
    }

    // Start-up centres the window at the size it is shown at, not at the 9200-twip height
    // it is given first (which would leave it 6 pixels too high).
    void centredAtItsShownSize()
    {
        start("/dev/kr4470x-no-such-port");
        Form2& f = Form2::instance();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.size(), QSize(800, 600));
        // On the offscreen platform the available area is the whole screen, 800 x 800.
        const QRect area = f.screen()->availableGeometry();
        const QRect frame = f.frameGeometry();
        const QString where = QStringLiteral("frame %1,%2 %3x%4 on %5x%6")
                                  .arg(frame.x())
                                  .arg(frame.y())
                                  .arg(frame.width())
                                  .arg(frame.height())
                                  .arg(area.width())
                                  .arg(area.height());
        // Half a pixel of rounding either way. A screen no wider than the frame leaves no
        // room across: the platform keeps the frame's left edge on it.
        QVERIFY2(qAbs(frame.center().y() - area.center().y()) <= 1, qPrintable(where));
        if (area.width() > frame.width())
            QVERIFY2(qAbs(frame.center().x() - area.center().x()) <= 1, qPrintable(where));
    }

    void setMenuPattern_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<bool>>("enabled");
        QTest::newRow("read or write EEPROM") << 1 << QList<bool> {false, true, false, false, false};
        QTest::newRow("engineering") << 2 << QList<bool> {false, false, true, false, false};
        QTest::newRow("all") << 100 << QList<bool> {true, true, true, true, true};
        QTest::newRow("not a tab") << 7 << QList<bool> {false, false, false, false, false};
        QTest::newRow("negative") << -1 << QList<bool> {false, false, false, false, false};
    }
    void setMenuPattern()
    {
        QFETCH(int, mode);
        QFETCH(QList<bool>, enabled);
        Form2& f = Form2::instance();
        f.SetMenuPattern(1);
        f.SetMenuPattern(static_cast<int16_t>(mode));
        QList<bool> actual;
        for (auto* tab : f.txtPage)
            actual << tab->isEnabledTo(f.centralWidget());
        QCOMPARE(actual, enabled);
    }

    void resetPageTabColorsLeavesStopAlone()
    {
        Form2& f = Form2::instance();
        f.txtPage[4]->setForeColor(0xFF);
        f.txtPage[3]->setForeColor(0xC0C0C0);
        f.txtPage[1]->setForeColor(0xFF);
        ResetPageTabColors();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(f.txtPage[static_cast<size_t>(i)]->foreColor(), 0xE0E0E0u);
        QCOMPARE(f.txtPage[4]->foreColor(), 0xFFu);
    }

    void image1ClickHidesTheCellEditors()
    {
        Form2& f = Form2::instance();
        f.txtFlashWrite[0]->show();
        f.txtFlashWrite[2]->show();
        f.txtPage[0]->setForeColor(0xFF);
        f.Image1_Click();
        QVERIFY(f.txtFlashWrite[0]->isHidden());
        QVERIFY(f.txtFlashWrite[2]->isHidden());
        QCOMPARE(f.txtPage[0]->foreColor(), 0xE0E0E0u);
    }

    void aboutFromTheHelpMenu()
    {
        Form2& f = Form2::instance();
        QVERIFY(!frmAbout::exists());
        f.mnuHelpAbout->trigger();
        QVERIFY(frmAbout::exists());
        QVERIFY(frmAbout::instance().isVisible());
        QVERIFY(!frmAbout::instance().isModal());
    }

    void exitEndsWithoutTheUnloadHandler()
    {
        Form2& f = Form2::instance();
        int unloads = 0;
        f.onUnload = [&unloads] { ++unloads; };
        f.mnuFileExit->trigger();
        QTRY_COMPARE(quits, 1);
        QCOMPARE(unloads, 0);
    }

    void closingRunsTheUnloadHandler()
    {
        Form2& f = Form2::instance();
        int unloads = 0;
        f.onUnload = [&unloads] { ++unloads; };
        f.show();
        f.close();
        QTRY_COMPARE(quits, 1);
        QCOMPARE(unloads, 1);
    }

    void closingPowersTheFixtureDown()
    {
        // The close box switches the GPIO line, Pack- and Pack+ off before the program ends.
        SimLink sim;
        QVERIFY(sim.board().start());
        start(sim.board().devicePath().toLocal8Bit());
        QVERIFY(bCommPortOK);
        Form2& f = Form2::instance();
        sim.board().clearFrameLog();
        f.close();
        QTRY_COMPARE(quits, 1);
        QTRY_COMPARE(sim.board().frameLog().size(), 3);
        const QList<QByteArray> expected {
            QByteArray::fromHex("AA41000000"), QByteArray::fromHex("AA44000000"), QByteArray::fromHex("AA43000000")};
        QCOMPARE(sim.board().frameLog(), expected);
    }

    void closingDuringAWaitUnwindsItFirst()
    {
        // An operation waiting on the board when the window closes returns at once, and only
        // then does the unload handler run. Its frames still go out (an interrupted operation
        // must be able to close what it opened), without the wait for their replies.
        SimLink sim;
        QString error;
        QVERIFY2(sim.open(&error), qPrintable(error));
        Form2& f = Form2::instance();
        QStringList order;
        f.onUnload = [&order] { order << "unload"; };
        f.show();
        QTimer::singleShot(50, &f, [&f] { f.close(); });
        sim.board().clearFrameLog();
        QElapsedTimer elapsed;
        elapsed.start();
        Delay(5.0f);
        order << "operation unwound";
        uint8_t value = 0;
        frmRS232::instance().Filo8ReadRegister(0x08, value);
        QVERIFY(elapsed.elapsed() < 2000);
        QTRY_COMPARE(quits, 1);
        QCOMPARE(order, (QStringList {"operation unwound", "unload"}));
        QTRY_COMPARE(sim.board().frameLog().size(), 1);
        QCOMPARE(sim.board().frameLog().first().left(3), QByteArray::fromHex("AA5008"));
    }

    void snapshot()
    {
        start("/dev/kr4470x-no-such-port");
        Form2& f = Form2::instance();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QString out = qEnvironmentVariable("KR4470X_SCREENSHOT_DIR");
        if (!out.isEmpty())
            QVERIFY(f.grab().save(out + "/main-window.png"));
        QCOMPARE(f.grab().size(), QSize(800, 600));
    }

    void snapshotAfterAPass()
    {
        start("/dev/kr4470x-no-such-port");
        Form2& f = Form2::instance();
        for (int row = 1; row <= 4; ++row)
            f.gSBS[0]->setTextMatrix(row, 1, QStringLiteral("PASS"));
        yFailCode = 1;
        bModuleFailed = false;
        bAbortTest = false;
        ReportStepResult();
        QVERIFY(!f.lblPass->isHidden());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QString out = qEnvironmentVariable("KR4470X_SCREENSHOT_DIR");
        if (!out.isEmpty())
            QVERIFY(f.grab().save(out + "/test-menu-pass.png"));
        QCOMPARE(f.gSBS[1]->TextMatrix(4, 1), QStringLiteral("100%"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
