// START and STOP through the page tabs against the board simulator on a real
// pseudo-terminal, the program started by its load handler: a module that passes (with the
// frames that switch the fixture and the programming gate in their order), one that fails
// the voltage test, and STOP pressed with the mouse during the programming.
#include "ProductionFixture.h"
#include "ScriptedDialogs.h"
#include "SimLink.h"
#include "app/BoardBusy.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "comm/CommState.h"
#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "production/PageTabs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace production_test;

namespace {

QByteArray frame(int command, int d1, int d2 = 0)
{
    QByteArray f;
    for (int b : {0xAA, command, d1, d2})
        f.append(static_cast<char>(b));
    return f;
}

int command(const QByteArray& f) { return static_cast<uint8_t>(f[1]); }

// The frames that switch the fixture or the programming gate, each as AA, command, data 1, 2.
QList<QByteArray> switching(const QList<QByteArray>& log)
{
    QList<QByteArray> out;
    for (const QByteArray& f : log) {
        if (command(f) == 0x43 || command(f) == 0x44 || (command(f) == 0x41 && f[2] == 0)
            || (command(f) == 0x51 && static_cast<uint8_t>(f[2]) == 0x6E))
            out << f.left(4);
    }
    return out;
}

} // namespace

class TestRunOverPty : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    std::unique_ptr<SimLink> sim;
    std::unique_ptr<ScriptedDialogs> dialogs;

    QList<QByteArray> log() const { return sim->board().frameLog(); }

private slots:
    void initTestCase()
    {
        QVERIFY(iniDir.isValid());
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
        sim = std::make_unique<SimLink>();
        QString error;
        QVERIFY2(sim->open(&error), qPrintable(error));
    }

    void init()
    {
        dialogs = std::make_unique<ScriptedDialogs>();
        gStats = ProductionStats();
        QFile ini(iniDir.filePath(QStringLiteral("kr4470X.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("[system]\r\nWrite Delay=") + QByteArray::number(kSimTestWriteDelay) + "\r\n");
        ini.close();
        Form_Load(); // opens COM1 on the simulator, as the program does
        QCOMPARE(sngWriteDelay, kSimTestWriteDelay);
        // The count moves by 7 while the load is on, however long the hold. The case before
        // powered the module down; the constants are read from it powered, as it sits in a
        // live fixture.
        sim->board().withBoard([](sim::BoardSim& b) {
            b.setPackPlus(true);
            b.gauge().setCountRate(0);
            b.gauge().setCountJumpOnLoad(7);
            b.gauge().setCellVoltage(3800);
        });
        loadConstantsFromTheModule();
        dialogs->shown.clear();
        sim->board().clearFrameLog();
    }

    void cleanup()
    {
        Form2::unload();
        dialogs.reset();
    }

    void cleanupTestCase() { sim.reset(); }

    void oneModulePasses()
    {
        Form2& f = Form2::instance();
        QTest::mouseClick(f.txtPage[3], Qt::LeftButton);
        QCOMPARE(resultColumn(), QStringList({"PASS", "PASS", "PASS", "PASS"}));
        QCOMPARE(verdict(), QStringLiteral("PASS"));
        QCOMPARE(counts(), (QList<int> {1, 0, 0, 0, 0, 0, 2}));
        QCOMPARE(f.gSBS[1]->TextMatrix(1, 1), QStringLiteral("1"));
        QCOMPARE(f.gSBS[1]->TextMatrix(2, 1), QStringLiteral("1"));
        QCOMPARE(f.gSBS[1]->TextMatrix(4, 1), QStringLiteral("100%"));
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(!boardBusy());
        const QList<QByteArray> frames = log();
        QCOMPARE(frames.value(0).left(4), frame(0x10, 1));
        // Power-up; load on; gate closed and opened; 13 programming pulses; load off and gate
        // closed after the second sample; the retention power cycle; the power-down in its order.
        QList<QByteArray> expected = {frame(0x43, 1), frame(0x44, 1), frame(0x51, 0x6E, 0x00), frame(0x51, 0x6E, 0xDD)};
        for (int row = 0; row < 13; ++row)
            expected << frame(0x41, 0);
        expected << frame(0x44, 0) << frame(0x51, 0x6E, 0x00) << frame(0x43, 0) << frame(0x43, 1) << frame(0x41, 0)
                 << frame(0x44, 0) << frame(0x43, 0);
        QCOMPARE(switching(frames), expected);
        QVERIFY(!sim->board().packPlus());
    }

    void oneModuleFails()
    {
        sim->board().setCellVoltage(3699);
        Form2& f = Form2::instance();
        QTest::mouseClick(f.txtPage[3], Qt::LeftButton);
        QCOMPARE(resultColumn(), QStringList({"FAIL", "", "", ""}));
        QCOMPARE(verdict(), QStringLiteral("FAIL"));
        QCOMPARE(counts(), (QList<int> {0, 1, 1, 0, 0, 0, 2}));
        QCOMPARE(f.gSBS[1]->TextMatrix(3, 1), QStringLiteral("1"));
        QCOMPARE(f.gSBS[1]->TextMatrix(4, 1), QStringLiteral("0%"));
        // Nothing was programmed; the load went on and stayed on until the power-down.
        QCOMPARE(switching(log()),
            (QList<QByteArray> {frame(0x43, 1), frame(0x44, 1), frame(0x41, 0), frame(0x44, 0), frame(0x43, 0)}));
        QVERIFY(!sim->board().packMinus());
    }

    void aModuleIgnoringWritesThenAGoodOne()
    {
        Form2& f = Form2::instance();
        f.gFlash[0]->setTextMatrix(2, 1, QStringLiteral("3200")); // EDVF, &H77 -> &H90
        sim->board().withBoard([](sim::BoardSim& b) {
            sim::Fault ignoring;
            ignoring.kind = sim::FaultKind::IgnoreEepromWrites;
            b.setFault(ignoring);
        });
        QTest::mouseClick(f.txtPage[3], Qt::LeftButton);
        QCOMPARE(resultColumn(), QStringList({"PASS", "PASS", "FAIL (EE Verify)", ""}));
        QCOMPARE(verdict(), QStringLiteral("FAIL"));
        // The next module is a good one, and it gets the file's byte.
        sim->board().withBoard([](sim::BoardSim& b) { b.clearFault(); });
        QTest::mouseClick(f.txtPage[3], Qt::LeftButton);
        QCOMPARE(resultColumn(), QStringList({"PASS", "PASS", "PASS", "PASS"}));
        QCOMPARE(verdict(), QStringLiteral("PASS"));
        QCOMPARE(counts(), (QList<int> {1, 1, 0, 0, 1, 0, 3}));
        QCOMPARE(f.gFlash[0]->TextMatrix(2, 1), QStringLiteral("3200"));
        const auto eeprom = sim->board().withBoard([](sim::BoardSim& b) { return b.gauge().committedEeprom(); });
        QCOMPARE(int(eeprom[1]), 0x90);
    }

    // A person presses STOP some seconds into a run: after STOP's power-down the module gets
    // nothing but the fixture's off commands, and the run is over right after.
    void stopSecondsIntoARun_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::newRow("3 s") << 3000;
        QTest::newRow("9 s") << 9000;
    }
    void stopSecondsIntoARun()
    {
        QFETCH(int, afterMs);
        Form2& f = Form2::instance();
        f.gFlash[0]->setTextMatrix(2, 1, QStringLiteral("3200"));
        f.txtWriteNac->setText(QStringLiteral("500"));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        qsizetype framesAtStop = -1;
        QElapsedTimer sinceStop;
        QTimer::singleShot(afterMs, this, [&] {
            framesAtStop = log().size();
            QTest::mouseClick(f.txtPage[4], Qt::LeftButton);
            sinceStop.start(); // STOP's own power-down is done
        });
        QTest::mouseClick(f.txtPage[3], Qt::LeftButton);
        const qint64 endedAfter = sinceStop.isValid() ? sinceStop.elapsed() : -1;
        QVERIFY2(framesAtStop >= 0, "the run was over before STOP");
        const QList<QByteArray> powerDown = {frame(0x41, 0), frame(0x44, 0), frame(0x43, 0)};
        const QList<QByteArray> afterStop = log().mid(framesAtStop);
        QVERIFY(afterStop.size() >= 3);
        for (const QByteArray& fr : afterStop)
            QVERIFY2(powerDown.contains(fr.left(4)), qPrintable(fr.toHex(' ')));
        // Only the run's own power-down (three write delays) follows STOP's.
        qInfo("run over %lld ms after STOP's power-down", endedAfter);
        QVERIFY2(endedAfter >= 0 && endedAfter < 1500, qPrintable(QString::number(endedAfter)));
        QCOMPARE(verdict(), QStringLiteral("Cancel"));
        QCOMPARE(counts(), (QList<int> {0, 0, 0, 0, 0, 0, 1}));
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(!sim->board().packPlus());
        QVERIFY(!sim->board().withBoard([](sim::BoardSim& b) { return b.packMinus() || b.loadSwitch(); }));
    }

    void stopDuringProgramming()
    {
        Form2& f = Form2::instance();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // A person presses STOP once three rows have been programmed.
        QTimer watch;
        bool pressed = false;
        connect(&watch, &QTimer::timeout, this, [&] {
            int pulses = 0;
            for (const QByteArray& fr : log())
                pulses += command(fr) == 0x41 && fr[2] == 0;
            if (pulses >= 3 && !pressed) {
                pressed = true;
                QTest::mouseClick(f.txtPage[4], Qt::LeftButton);
            }
        });
        watch.start(5);
        QTest::mouseClick(f.txtPage[3], Qt::LeftButton);
        watch.stop();
        QVERIFY(pressed);
        const QList<QByteArray> sw = switching(log());
        // STOP's power-down went out during the programming and the run's own power-down came
        // last, with nothing for the unpowered module in between.
        const QList<QByteArray> powerDown = {frame(0x41, 0), frame(0x44, 0), frame(0x43, 0)};
        QCOMPARE(sw.mid(sw.size() - 3), powerDown);
        const int stop = static_cast<int>(sw.indexOf(frame(0x44, 0)));
        QVERIFY2(stop > 0, "no power-down during the run");
        QCOMPARE(sw.mid(stop - 1, 3), powerDown);
        QCOMPARE(sw.mid(stop + 2), powerDown);
        const QList<QByteArray> all = log();
        qsizetype stopAt = 0;
        while (stopAt < all.size() && all[stopAt].left(4) != frame(0x44, 0))
            ++stopAt;
        for (const QByteArray& fr : all.mid(stopAt))
            QVERIFY2(powerDown.contains(fr.left(4)), qPrintable(fr.toHex(' ')));
        int pulses = 0;
        for (const QByteArray& fr : log())
            pulses += command(fr) == 0x41 && fr[2] == 1;
        QVERIFY2(pulses < 13, qPrintable(QString::number(pulses)));
        QCOMPARE(verdict(), QStringLiteral("Cancel"));
        QCOMPARE(counts(), (QList<int> {0, 0, 0, 0, 0, 0, 1}));
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(!sim->board().packPlus());
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TestRunOverPty)
#include "tst_runoverpty.moc"
