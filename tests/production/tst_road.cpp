// The operator's road through the real window, offscreen, with clicks and keys, against the
// board simulator on a pseudo-terminal: a first constants file saved from the "Engineering"
// page, the "Load EEPROM" tab and File > Open of that file, the "Test Menu" tab and START
// with PASS in all four rows and the counters, then "Engineering" with the master password
// and Read EEPROM. Pictures of the three pages are saved when KR4470X_SCREENSHOT_DIR names a
// folder.
#include "ModalSteps.h"
#include "ScriptedDialogs.h"
#include "SimLink.h"
#include "app/AppState.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "app/frmAbout.h"
#include "comm/CommState.h"
#include "comm/QtSerialLink.h"
#include "comm/frmRS232.h"
#include "engineering/frmLogin.h"
#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "startup/Startup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class TestRoad : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    QTemporaryDir files;
    std::unique_ptr<ScriptedDialogs> dialogs;
    ModalWatchdog watchdog {15000};

    // Picks File > (item) with the keyboard: Alt+F opens the menu, the item's letter chooses.
    void fileMenu(Form2& f, Qt::Key item)
    {
        // A modal dialog closing leaves no window active on the offscreen platform.
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(&f, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(f.mnuFile->isVisible());
        QTest::keyClick(f.mnuFile, item);
        QTRY_VERIFY(!f.mnuFile->isVisible());
    }
    // Clicks the "Engineering" tab and logs in with the keyboard.
    void engineering(Form2& f, const QString& password)
    {
        bool asked = false;
        whenOnTop<frmLogin>(this, [&asked, password](frmLogin* d) {
            asked = true;
            QTest::keyClicks(d->txtUID, QStringLiteral("road"));
            QTest::keyClick(d->txtUID, Qt::Key_Tab);
            QTest::keyClicks(d->txtPW, password);
            QTest::keyClick(d->txtPW, Qt::Key_Return);
        });
        QTest::mouseClick(f.txtPage[2], Qt::LeftButton);
        QVERIFY(asked);
    }
    void snapshot(Form2& f, const char* name)
    {
        const QString out = qEnvironmentVariable("KR4470X_SCREENSHOT_DIR");
        if (!out.isEmpty())
            QVERIFY(f.grab().save(out + QLatin1Char('/') + QLatin1String(name)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(iniDir.isValid());
        QVERIFY(files.isValid());
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
        QFile ini(iniDir.filePath(QStringLiteral("kr4470X.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("[system]\r\nWrite Delay=") + QByteArray::number(kSimTestWriteDelay) + "\r\n");
    }

    void walkTheRoad()
    {
        sim::PtyBoard board;
        QString error;
        QVERIFY2(board.start(&error), qPrintable(error));
        qputenv("KR4470X_COM1", board.devicePath().toLocal8Bit());
        board.withBoard([](sim::BoardSim& b) {
            b.gauge().setCountRate(0);
            b.gauge().setCountJumpOnLoad(6);
        });
        dialogs = std::make_unique<ScriptedDialogs>();
        frmRS232::instance().setSerialLink(std::make_unique<QtSerialLink>());
        watchdog.start();

        Main();
        Form2& f = Form2::instance();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QVERIFY(bCommPortOK);

        // A first constants file, read from the module and saved.
        engineering(f, QStringLiteral("tqzw"));
        QVERIFY(!bRestricted);
        QVERIFY(f.cmdReadAllFlash->isEnabled());
        QTest::mouseClick(f.cmdReadAllFlash, Qt::LeftButton); // no sense resistor yet: 20 mOhm
        QCOMPARE(dialogs->texts(),
            QStringList {"Using default value of Rs = 20 milliohms. Enter a different value if desired."});
        const QString constants = files.filePath(QStringLiteral("module.gg"));
        dialogs->fileAnswers.enqueue(constants);
        fileMenu(f, Qt::Key_S);
        QVERIFY(QFile::exists(constants));

        // The operator's road.
        QTest::mouseClick(f.txtPage[1], Qt::LeftButton);
        QVERIFY(!f.picFlash->isHidden());
        dialogs->fileAnswers.enqueue(constants);
        fileMenu(f, Qt::Key_O);
        QVERIFY(bConstantsLoaded);
        QCOMPARE(dialogs->shown.size(), 1); // nothing more to say
        snapshot(f, "road-load-eeprom.png");

        QTest::mouseClick(f.txtPage[0], Qt::LeftButton);
        QVERIFY(!f.picSBS->isHidden());
        QVERIFY(f.picFlash->isHidden());
        QTest::mouseClick(f.txtPage[3], Qt::LeftButton);
        QStringList rows;
        for (int r = 1; r <= 4; ++r)
            rows << f.gSBS[0]->TextMatrix(r, 1);
        QCOMPARE(rows, QStringList({"PASS", "PASS", "PASS", "PASS"}));
        QVERIFY(!f.lblPass->isHidden());
        QCOMPARE(f.gSBS[1]->TextMatrix(1, 1), QStringLiteral("1"));    // serial number
        QCOMPARE(f.gSBS[1]->TextMatrix(2, 1), QStringLiteral("1"));    // total pass
        QCOMPARE(f.gSBS[1]->TextMatrix(3, 1), QString());              // total fail
        QCOMPARE(f.gSBS[1]->TextMatrix(4, 1), QStringLiteral("100%")); // yield
        QCOMPARE(gStats.lSerialNumber, 2);
        QCOMPARE(gStats.lPartNumber, 44700);
        QCOMPARE(dialogs->shown.size(), 1);
        QVERIFY(!board.packPlus());
        snapshot(f, "road-test-menu-pass.png");

        // The engineer's door.
        engineering(f, QStringLiteral("tqzw"));
        QVERIFY(board.packPlus()); // the page powers the fixture up
        board.clearFrameLog();
        platform::FlexGrid* constantsGrid = f.gFlash[f.ChkEngUnits[0]->isChecked() ? 0 : 2];
        const QString before = constantsGrid->TextMatrix(1, 1);
        constantsGrid->setTextMatrix(1, 1, QString());
        QTest::mouseClick(f.cmdReadAllFlash, Qt::LeftButton);
        QCOMPARE(constantsGrid->TextMatrix(1, 1), before); // what the module holds
        QCOMPARE(board.frameLog().size(), 10);             // the ten EEPROM bytes, one read each
        QCOMPARE(f.sbrPanel1->text(), QStringLiteral("Communication Status OK"));
        QCOMPARE(dialogs->shown.size(), 1);
        snapshot(f, "road-engineering.png");

        watchdog.stop();
        QVERIFY2(!watchdog.rescued, "a modal window was left open");
        Form2::unload();
        frmAbout::unload();
        frmRS232::instance().MSComm1().close();
        bCommPortOK = false;
        board.stop();
        dialogs.reset();
    }
};

QTEST_MAIN(TestRoad)
#include "tst_road.moc"
