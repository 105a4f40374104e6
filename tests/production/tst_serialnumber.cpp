// The serial-number dialogs: their windows, the entry rule (only a whole 32-bit number is
// taken, anything else brings up "Serial Number Required" and the entry stays open),
// Cancel, a fresh entry box on every opening, the busy guard, and a serial number of 500
// carried into the next counted module.
#include "ModalSteps.h"
#include "ScriptedDialogs.h"
#include "app/BoardBusy.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "app/ResultReporter.h"
#include "platform/FlexGrid.h"
#include "production/TestGrids.h"
#include "production/frmSerNumRequired.h"
#include "production/frmSerialNumber.h"
#include "startup/Startup.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

// Each case queues whenOnTop callbacks before the menu action opens the modal entry, because the
// action returns only once that window closes; init seeds serial 77 and first serial 70, so a
// refused entry or Cancel shows up as both values left as they were.
class TestSerialNumber : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    // A fresh object per case, passed to every whenOnTop as its scope and deleted in cleanup, so a
    // callback the case never used goes with it instead of firing in the next case.
    QObject* caseScope = nullptr;
    // Closes a modal window that a failing case left open, so the case fails instead of
    // hanging in exec().
    QTimer watchdog;
    // Set by the watchdog when it had to close a window; cleanup turns it into a failure.
    bool rescued = false;

    // Types `text` into the entry and presses OK.
    static void enter(frmSerialNumber* w, const QString& text)
    {
        // keyClicks adds to what the box holds, so `text` is the whole entry only because each
        // opening starts empty.
        QTest::keyClicks(w->txtSerNum, text);
        QTest::mouseClick(w->cmdSerNumOK, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(iniDir.isValid());
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
        // Ten seconds per case: started in init and stopped in cleanup.
        watchdog.setInterval(10000);
        connect(&watchdog, &QTimer::timeout, this, [this] {
            // Loops because the notice can sit over the entry; closing the top window leaves the
            // next one active, and the loop closes that too.
            while (QWidget* stray = QApplication::activeModalWidget()) {
                rescued = true;
                stray->close();
            }
        });
    }

    void init()
    {
        dialogs = std::make_unique<ScriptedDialogs>();
        Form2& f = Form2::instance();
        connectHandlers(f);
        InitTestGrids();
        gStats = ProductionStats();
        // Two different values, so a taken entry is seen to set both to the same number, and a
        // refused one is seen to leave both alone.
        gStats.lSerialNumber = 77;
        gStats.lSerialFirst = 70;
        caseScope = new QObject;
        rescued = false;
        watchdog.start();
    }

    void cleanup()
    {
        watchdog.stop();
        delete caseScope;
        caseScope = nullptr;
        Form2::unload();
        dialogs.reset();
        // Checked after unload so the case still cleans up before failing; the two checks below
        // require that no case leaves either dialog alive.
        QVERIFY2(!rescued, "a modal window was left open");
        QVERIFY(!frmSerialNumber::exists());
        QVERIFY(!frmSerNumRequired::exists());
    }

    void windows()
    {
        frmSerialNumber& w = frmSerialNumber::instance();
        QCOMPARE(w.windowTitle(), QStringLiteral("Input Serial Number"));
        QCOMPARE(w.lblSerNum->text(), QStringLiteral("Starting Serial Number"));
        QCOMPARE(w.txtSerNum->text(), QString());
        QCOMPARE(w.cmdSerNumOK->text(), QStringLiteral("OK"));
        QCOMPARE(w.cmdCancelSerNum->text(), QStringLiteral("Cancel"));
        QCOMPARE(w.txtSerNum->accessibleName(), QStringLiteral("Starting Serial Number"));
        // The casts give the braced list one element type, QWidget*, which the range-for needs.
        for (QWidget* c : {static_cast<QWidget*>(w.lblSerNum), static_cast<QWidget*>(w.cmdSerNumOK),
                 static_cast<QWidget*>(w.cmdCancelSerNum)})
            QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
        QCOMPARE(w.accessibleName(), w.windowTitle());
        for (const char* name : {"lblSerNum", "txtSerNum", "cmdSerNumOK", "cmdCancelSerNum"})
            QVERIFY2(w.findChild<QWidget*>(QString::fromLatin1(name)), name);
        // Unloaded here so cleanup finds no instance left over.
        frmSerialNumber::unload();

        frmSerNumRequired& r = frmSerNumRequired::instance();
        QCOMPARE(r.windowTitle(), QStringLiteral("Serial Number Required"));
        QCOMPARE(r.lblSerNumRequired->text(), QStringLiteral("Please Enter Valid Serial Number"));
        QCOMPARE(r.cmdSerNumRequired->text(), QStringLiteral("OK"));
        QCOMPARE(r.cmdSerNumRequired->accessibleName(), QStringLiteral("OK"));
        QCOMPARE(r.lblSerNumRequired->accessibleName(), r.lblSerNumRequired->text());
        frmSerNumRequired::unload();
    }

    void entry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("serial");
        // The entry rule as rows: any whole number in the 32-bit signed range is taken, with
        // blanks around it allowed; 12.5 becomes 12 and 13.5 becomes 14, halves going to the even
        // neighbour; 2147483648 and -2147483649, one past each end, are refused.
        QTest::newRow("500") << "500" << true << 500;
        QTest::newRow("blanks around") << " 42 " << true << 42;
        QTest::newRow("negative") << "-7" << true << -7;
        QTest::newRow("half rounds to even, down") << "12.5" << true << 12;
        QTest::newRow("half rounds to even, up") << "13.5" << true << 14;
        QTest::newRow("largest") << "2147483647" << true << std::numeric_limits<int32_t>::max();
        QTest::newRow("smallest") << "-2147483648" << true << std::numeric_limits<int32_t>::min();
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("one blank") << " " << false << 0;
        QTest::newRow("not a number") << "12x" << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("too large") << "3000000000" << false << 0;
        QTest::newRow("just too large") << "2147483648" << false << 0;
        QTest::newRow("too small") << "-2147483649" << false << 0;
    }
    void entry()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(int, serial);
        bool noticeShown = false;
        bool entryStillOpen = false;
        QString noticeText;
        // For a refused row, the notice callback is queued before OK is pressed so that it is
        // waiting when the notice opens. Inside it, a second entry callback is queued before the
        // notice's OK, so it catches the entry back on top, checks that it is the same window
        // still holding the typed text, and cancels, which lets trigger() return.
        whenOnTop<frmSerialNumber>(caseScope, [&](frmSerialNumber* w) {
            if (!taken) {
                whenOnTop<frmSerNumRequired>(caseScope, [&, w](frmSerNumRequired* notice) {
                    noticeShown = notice->isModal();
                    noticeText = notice->lblSerNumRequired->text();
                    QTest::mouseClick(notice->cmdSerNumRequired, Qt::LeftButton);
                    whenOnTop<frmSerialNumber>(caseScope, [&, w](frmSerialNumber* again) {
                        entryStillOpen = again == w && again->isVisible() && again->txtSerNum->text() == text;
                        QTest::mouseClick(again->cmdCancelSerNum, Qt::LeftButton);
                    });
                });
            }
            enter(w, text);
        });
        // Returns only after the nested callbacks have closed every window they opened.
        Form2::instance().mnuSerialNumberStart->trigger();
        if (taken) {
            QCOMPARE(gStats.lSerialNumber, serial);
            QCOMPARE(gStats.lSerialFirst, serial);
            QVERIFY(!noticeShown);
        } else {
            QVERIFY(noticeShown);
            QCOMPARE(noticeText, QStringLiteral("Please Enter Valid Serial Number"));
            QVERIFY2(entryStillOpen, "the entry stays open for another try");
            QCOMPARE(gStats.lSerialNumber, 77);
            QCOMPARE(gStats.lSerialFirst, 70);
        }
        // No message box went through the scripted dialogs beyond the notice checked above.
        QVERIFY(dialogs->shown.isEmpty());
    }

    void cancelChangesNothingAndTheBoxStartsEmpty()
    {
        // A sentinel that is not empty, so a second opening that never happened cannot pass as an
        // empty box.
        QString secondOpening = QStringLiteral("not opened");
        whenOnTop<frmSerialNumber>(caseScope, [](frmSerialNumber* w) {
            QTest::keyClicks(w->txtSerNum, QStringLiteral("123"));
            QTest::mouseClick(w->cmdCancelSerNum, Qt::LeftButton);
        });
        mnuSerialNumberStart_Click();
        QCOMPARE(gStats.lSerialNumber, 77);
        QCOMPARE(gStats.lSerialFirst, 70);

        whenOnTop<frmSerialNumber>(caseScope, [&](frmSerialNumber* w) {
            secondOpening = w->txtSerNum->text();
            // Escape closes the entry like Cancel: the serial stays 77.
            QTest::keyClick(w->txtSerNum, Qt::Key_Escape);
        });
        mnuSerialNumberStart_Click();
        QCOMPARE(secondOpening, QString());
        QCOMPARE(gStats.lSerialNumber, 77);
    }

    void enterKeyIsOK()
    {
        whenOnTop<frmSerialNumber>(caseScope, [](frmSerialNumber* w) {
            QTest::keyClicks(w->txtSerNum, QStringLiteral("9"));
            QTest::keyClick(w->txtSerNum, Qt::Key_Return);
        });
        mnuSerialNumberStart_Click();
        QCOMPARE(gStats.lSerialNumber, 9);
    }

    void refusedWhileABoardCommandRuns()
    {
        bool opened = false;
        whenOnTop<frmSerialNumber>(caseScope, [&](frmSerialNumber* w) {
            opened = true;
            w->close();
        });
        {
            // The guard is held only for the trigger; by the qWait below it is released, giving a
            // delayed opening time to show before the checks.
            BoardBusy busy;
            Form2::instance().mnuSerialNumberStart->trigger();
        }
        QTest::qWait(100);
        QVERIFY(!opened);
        QVERIFY(!frmSerialNumber::exists());
    }

    // The dialog holds the guard while it is open, so no board command starts under it.
    void holdsTheGuardWhileOpen()
    {
        bool busyWhileOpen = false;
        whenOnTop<frmSerialNumber>(caseScope, [&](frmSerialNumber* w) {
            // Read while the entry is open; after Cancel, the guard must be released.
            busyWhileOpen = boardBusy();
            QTest::mouseClick(w->cmdCancelSerNum, Qt::LeftButton);
        });
        mnuSerialNumberStart_Click();
        QVERIFY(busyWhileOpen);
        QVERIFY(!boardBusy());
    }

    void fiveHundredIsTheNextModule()
    {
        whenOnTop<frmSerialNumber>(caseScope, [](frmSerialNumber* w) { enter(w, QStringLiteral("500")); });
        mnuSerialNumberStart_Click();
        // The counted step is reported with the module, link and abort flags cleared. The grid's
        // row 1 then shows 500, 500 becomes both the first and the last serial, and the next
        // number is 501.
        yFailCode = 1;
        bModuleFailed = bCommError = bAbortTest = false;
        ReportStepResult();
        QCOMPARE(Form2::instance().gSBS[1]->TextMatrix(1, 1), QStringLiteral("500"));
        QCOMPARE(gStats.lSerialLast, 500);
        QCOMPARE(gStats.lSerialFirst, 500);
        QCOMPARE(gStats.lSerialNumber, 501);
    }
};

QTEST_MAIN(TestSerialNumber)
#include "tst_serialnumber.moc"
