// The log rate dialog "Option Settings": its texts and list, the rate OK takes from the text
// (stored, and pacing the timer at once, a running log included), rates refused with the
// dialog left open, Cancel, and the whole round through the Options menu handler.
#include "ModalSteps.h"
#include "ScriptedDialogs.h"
#include "app/AppState.h"
#include "app/Form2.h"
#include "app/Settings.h"
#include "engineering/DataLog.h"
#include "engineering/OptionsMenu.h"
#include "engineering/RegisterNames.h"
#include "engineering/frmLogOptions.h"
#include "platform/ProfileFile.h"
#include "startup/Startup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// The "<missing>" default tells an absent "Log Rate" key apart from a stored empty or zero rate.
QString storedRate()
{
    QString value;
    ProfileFile(iniFilePath())
        .readString(QStringLiteral("Logging"), QStringLiteral("Log Rate"), QStringLiteral("<missing>"), value, 256);
    return value;
}

} // namespace

// Each case starts with no settings file, a rate of "10" and a 10000 ms timer interval. The
// refused and cancelled cases compare against exactly those values. The dialogs are shown without
// a modal loop, so a click returns at once and the dialog can be inspected.
class TestLogOptions : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    // Holds the log file that the running-log case creates.
    QTemporaryDir work;
    std::unique_ptr<ScriptedDialogs> dialogs;
    ModalWatchdog watchdog;

    Form2& form() { return Form2::instance(); }

    // Types `text` into a new dialog and presses OK; the dialog is returned still shown when
    // it refused the rate.
    std::unique_ptr<frmLogOptions> pressOk(const QString& text)
    {
        // show() rather than a modal loop, so the click returns and the caller sees whether the
        // dialog hid. The unique_ptr deletes it when the caller is done.
        auto dialog = std::make_unique<frmLogOptions>();
        dialog->show();
        dialog->cboLog->setEditText(text);
        // cmdOk[1] is OK; cmdOk[0] is Cancel.
        dialog->cmdOk[1]->click();
        return dialog;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(iniDir.isValid() && work.isValid());
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
    }

    void init()
    {
        QFile::remove(iniFilePath());
        sIniFile = QStringLiteral("kr4470X.ini");
        vLogRate = QStringLiteral("10");
        dialogs = std::make_unique<ScriptedDialogs>();
        Form2& f = form();
        connectHandlers(f);
        f.iNumSBSRegs = 21;
        InitRegisterNames();
        f.tmrLogging->setInterval(10000);
        watchdog.start();
    }

    void cleanup()
    {
        watchdog.stop();
        QVERIFY(!watchdog.rescued);
        // The running-log case leaves a log open, and the log menu handler is called again to end
        // it before the form is unloaded.
        if (form().iLogFile != 0)
            mnuLog_Click();
        Form2::unload();
        dialogs.reset();
    }

    void opening_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("index");
        QTest::newRow("listed") << "10" << 1;
        QTest::newRow("typed earlier") << "2.5" << -1;
    }
    // "10" is in the list at index 1. "2.5" is not in the list and only shows as the text, so its
    // index is not checked.
    void opening()
    {
        QFETCH(QString, rate);
        QFETCH(int, index);
        vLogRate = rate;
        frmLogOptions dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Option Settings"));
        QVERIFY(dialog.isModal());
        QCOMPARE(dialog.lblLogRate->text(), QStringLiteral("Specify or select file logging rate in seconds."));
        QCOMPARE(dialog.cboLog->accessibleName(), dialog.lblLogRate->text());
        QVERIFY(dialog.cboLog->isEditable());
        QStringList items;
        for (int i = 0; i < dialog.cboLog->count(); ++i)
            items << dialog.cboLog->itemText(i);
        QCOMPARE(items, (QStringList {"5", "10", "15", "20", "30", "60"}));
        QCOMPARE(dialog.cboLog->currentText(), rate);
        if (index >= 0)
            QCOMPARE(dialog.cboLog->currentIndex(), index);
        QCOMPARE(dialog.cmdOk[1]->text(), QStringLiteral("OK"));
        QCOMPARE(dialog.cmdOk[0]->text(), QStringLiteral("Cancel"));
        QVERIFY(dialog.cmdOk[1]->isDefault());
    }

    // OK takes the number the text starts with, 0 when it starts with none.
    void okTakesTheLeadingNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("period");
        QTest::newRow("2.5") << "2.5"
                             << "2.5" << 2500;
        QTest::newRow("blanks and a unit") << "  15 s"
                                           << "15" << 15000;
        QTest::newRow("exponent") << "1e1"
                                  << "10" << 10000;
        QTest::newRow("longest") << "65.535"
                                 << "65.535" << 65535;
        QTest::newRow("no number") << "fast"
                                   << "0" << 0;
        QTest::newRow("empty") << ""
                               << "0" << 0;
        QTest::newRow("minus zero") << "-0"
                                    << "0" << 0;
    }
    // The period is the rate in milliseconds. For example, "  15 s" stores "15" and sets 15000,
    // and "65.535" gives 65535. Text with no leading number stores "0" and sets 0.
    void okTakesTheLeadingNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, rate);
        QFETCH(int, period);
        const auto dialog = pressOk(typed);
        QVERIFY(dialog->isHidden());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(vLogRate, rate);
        QCOMPARE(storedRate(), rate);
        QCOMPARE(form().tmrLogging->interval(), period);
        QVERIFY(!form().tmrLogging->isActive()); // no log runs
    }

    void refusedRates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("65.536") << "65.536";
        QTest::newRow("100") << "100";
        QTest::newRow("-1") << "-1";
        QTest::newRow("1e400") << "1e400";
    }
    // 65.536 is just over the limit, -1 is under it, and 1e400 is too large for a double. Each
    // shows one exclamation box, and nothing is stored.
    void refusedRates()
    {
        QFETCH(QString, typed);
        const auto dialog = pressOk(typed);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialogs->shown.size(), 1);
        QVERIFY(dialogs->shown[0].text.contains("from 0 to 65.535 seconds"));
        QCOMPARE(dialogs->shown[0].icon, platform::MsgIcon::Exclamation);
        QCOMPARE(vLogRate, QStringLiteral("10"));
        QCOMPARE(storedRate(), QStringLiteral("<missing>"));
        QCOMPARE(form().tmrLogging->interval(), 10000);
        QCOMPARE(dialog->cboLog->currentText(), typed); // left to correct
    }

    void cancelChangesNothing()
    {
        frmLogOptions dialog;
        dialog.show();
        dialog.cboLog->setEditText(QStringLiteral("30"));
        dialog.cmdOk[0]->click();
        QVERIFY(dialog.isHidden());
        QCOMPARE(vLogRate, QStringLiteral("10"));
        QCOMPARE(storedRate(), QStringLiteral("<missing>"));
        QCOMPARE(form().tmrLogging->interval(), 10000);
    }

    // A running log goes on at the new period at once; a rate of 0 stops its ticks and a
    // later one brings them back.
    void newRateReachesARunningLog()
    {
        // One log box is checked and a file name is queued as the answer to the file prompt that
        // mnuLog_Click shows.
        form().chkSbsLog[0]->setChecked(true);
        dialogs->fileAnswers.enqueue(work.filePath(QStringLiteral("running.LOG")));
        mnuLog_Click();
        QVERIFY(form().tmrLogging->isActive());
        pressOk(QStringLiteral("2.5"));
        QCOMPARE(form().tmrLogging->interval(), 2500);
        QVERIFY(form().tmrLogging->isActive());
        // "none" reads as 0 and stops the ticks, but the log file stays open.
        pressOk(QStringLiteral("none"));
        QVERIFY(!form().tmrLogging->isActive());
        QCOMPARE(form().iLogFile, int16_t(1));
        // 0.02 s is a 20 ms period, so at least two samples must arrive within 20 s.
        pressOk(QStringLiteral("0.02"));
        QTRY_VERIFY_WITH_TIMEOUT(form().lSample >= 2, 20000);
    }

    // From the Options menu handler: a refused rate keeps the dialog on top, a good one
    // closes it.
    void throughTheMenu()
    {
        bool refusedLeftItOpen = false;
        whenOnTop<frmLogOptions>(this, [this, &refusedLeftItOpen](frmLogOptions* d) {
            d->cboLog->setEditText(QStringLiteral("120"));
            QTest::mouseClick(d->cmdOk[1], Qt::LeftButton);
            refusedLeftItOpen = d->isVisible() && dialogs->shown.size() == 1;
            // Index 4 is "30" in the list, which gives the 30000 ms interval checked below.
            d->cboLog->setCurrentIndex(4);
            QTest::mouseClick(d->cmdOk[1], Qt::LeftButton);
        });
        mnuOptionsLograte_Click();
        QVERIFY(refusedLeftItOpen);
        QCOMPARE(vLogRate, QStringLiteral("30"));
        QCOMPARE(storedRate(), QStringLiteral("30"));
        QCOMPARE(form().tmrLogging->interval(), 30000);
    }
};

QTEST_MAIN(TestLogOptions)
#include "tst_logoptions.moc"
