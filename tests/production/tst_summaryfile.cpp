// The production summary: the exact bytes after start-up and after two counted modules, the
// title line by part number, the date stamp by locale, two summaries in a row, the
// chooser's set-up, the overwrite question, Cancel, write failures that leave the old file
// and the counters alone, and the busy guard.
#include "ScriptedDialogs.h"
#include "app/BoardBusy.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "app/ResultReporter.h"
#include "app/frmAbout.h"
#include "platform/FlexGrid.h"
#include "production/SummaryFile.h"
#include "production/TestGrids.h"
#include "startup/Startup.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Drives the production summary command through scripted file choosers and message boxes, with a
// pinned clock and locale, and checks the bytes written, the counters and the production data grid
// afterwards. A fresh temporary folder, form, statistics and test grids are set up before every
// test, and the clock override is cleared and the form unloaded after it, so no test sees
// another's state. Modules are counted through ReportStepResult exactly as the sequencer reports
// them. The pure helpers summaryLines and summaryDateTime are also called directly, to check line
// layout, number formatting and locale date formats without touching a file.
const QDateTime kStamp(QDate(2024, 3, 14), QTime(14, 5, 9));
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// A file that cannot be opened reads back as "<missing>" rather than as empty bytes, so a
// comparison against expected contents fails with a visible marker.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Line 2 as the About box gives the version.
QByteArray versionLine()
{
    // The label reads like "Version 1.2.3"; dropping the "Version " prefix gives "kr4470X Version:
    // 1.2.3\r\n". The About form is unloaded at once so it does not outlive the call.
    const QString revision = frmAbout::instance().RevisionLabel->text(); // "Version 1.2.3"
    frmAbout::unload();
    return "kr4470X Version: " + revision.mid(QStringLiteral("Version ").size()).toLatin1() + "\r\n";
}

// One module reported as a step leaves it.
void report(int code, bool failed)
{
    // The abort, skip and communication error flags are cleared so ReportStepResult counts the
    // module as a finished step: report(1, false) adds a pass, and report(20, true) adds one
    // sense-resistor failure, as afterTwoModules expects.
    yFailCode = static_cast<uint8_t>(code);
    bModuleFailed = failed;
    bCommError = bAbortTest = bSkipRemainingSteps = false;
    ReportStepResult();
}

// Rows 0..4 of the production data grid, each as "name|value", for example "Serial Number|" once a
// new period has blanked the values.
QStringList dataColumn()
{
    QStringList out;
    for (int r = 0; r <= 4; ++r)
        out << Form2::instance().gSBS[1]->TextMatrix(r, 0) + QLatin1Char('|')
                + Form2::instance().gSBS[1]->TextMatrix(r, 1);
    return out;
}

// Everything a summary may change.
QList<int> period()
{
    // The order fixes the meaning of the expected lists: {3, 3, 2, 0, ...} is serial number 3,
    // first serial 3, last serial 2, then every count at zero.
    return {gStats.lSerialNumber, gStats.lSerialFirst, gStats.lSerialLast, gStats.yTotalPass, gStats.yTotalFail,
        gStats.yYield, gStats.yModPass, gStats.yFailBat, gStats.yFailRs, gStats.yFailEe, gStats.yFailRbi};
}

} // namespace

class TestSummaryFile : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    // Recreated by init for every test, so a test can require the folder to be empty or to hold
    // only its own files.
    std::unique_ptr<QTemporaryDir> work;
    std::unique_ptr<ScriptedDialogs> dialogs;

    QString path(const char* name) const { return work->filePath(QString::fromLatin1(name)); }

    // Two modules counted: a pass and a sense-resistor failure, on a kr44701.
    void twoModules()
    {
        // A part number of 44701 makes the file open with its "Orvanti kr44701" title line; part
        // number 0 gives no title line.
        gStats.lPartNumber = 44701;
        report(1, false);
        report(20, true);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(iniDir.isValid());
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
    }

    // Resets the statistics and grids and pins the clock to kStamp with the US locale, so every
    // stamp in the file reads "3/14/24 2:05:09 PM".
    void init()
    {
        work = std::make_unique<QTemporaryDir>();
        QVERIFY(work->isValid());
        dialogs = std::make_unique<ScriptedDialogs>();
        Form2& f = Form2::instance();
        connectHandlers(f);
        gStats = ProductionStats();
        InitTestGrids();
        setSummaryClockForTesting([] { return kStamp; }, kUs);
    }

    void cleanup()
    {
        setSummaryClockForTesting({});
        Form2::unload();
        dialogs.reset();
        work.reset();
    }

    void afterStartUp()
    {
        // The queued name is what the chooser returns, so the summary goes straight to a.SUMMARY
        // with no overwrite question, the file being new.
        dialogs->fileAnswers.enqueue(path("a.SUMMARY"));
        Form2::instance().mnuLogSummary->trigger();

        // With nothing counted the serial range reads "from 1 to 0", first serial 1 from start-up
        // and last 0, and yield is 0% instead of a division by zero tested modules.
        const QByteArray expected = versionLine()
            + "3/14/24 2:05:09 PM\t\r\n"
              "           \r\n"
              "\r\n"
              "[Production Test Summary]\r\n"
              "\r\n"
              "Serial Number from 1 to 0\r\n"
              "\r\n"
              "Total Pass = 0\r\n"
              "Total Fail = 0\r\n"
              "Total Tested = 0\r\n"
              "Yield = 0%\r\n"
              "\r\n"
              "\r\n"
              "[Module Pass/Fail Summary]\r\n"
              "\r\n"
              "Pass =\t0\r\n"
              "Fail BAT Pin =\t0\r\n"
              "Fail Sense Resistor =\t0\r\n"
              "Fail EE Verification =\t0\r\n"
              "Fail RBI Pin =\t0\r\n";
        QCOMPARE(readAll(path("a.SUMMARY")), expected);
        QVERIFY(dialogs->shown.isEmpty());
    }

    void chooserSetUp()
    {
        Form2::instance().mnuLogSummary->trigger();
        // No file answer is queued, so the chooser returns nothing and acts as cancelled; only the
        // request it was given is checked.
        QCOMPARE(dialogs->fileRequests.size(), 1);
        const platform::FileDialogRequest& r = dialogs->fileRequests.first();
        QCOMPARE(r.form, platform::FileDialogForm::Open);
        QCOMPARE(r.filter, QStringLiteral("Datalog Files (*.SUMMARY)|*.SUMMARY|All Files (*.*)|*.*"));
        QCOMPARE(r.defaultExt, QStringLiteral("*.SUMMARY"));
        QCOMPARE(r.fileName, QStringLiteral("*.SUMMARY"));
        QCOMPARE(r.title, QStringLiteral("Name Datalog File"));
        QCOMPARE(r.flags, 0x804);
    }

    void afterTwoModules()
    {
        twoModules();
        dialogs->fileAnswers.enqueue(path("b.SUMMARY"));
        mnuLogSummary_Click();

        // Yield 50% is 1 pass out of 2 tested; the sense-resistor count of 1 comes from report(20,
        // true).
        const QByteArray expected = "Orvanti kr44701 Gas Gauge Production Test Summary\r\n" + versionLine()
            + "3/14/24 2:05:09 PM\t\r\n"
              "           \r\n"
              "\r\n"
              "[Production Test Summary]\r\n"
              "\r\n"
              "Serial Number from 1 to 2\r\n"
              "\r\n"
              "Total Pass = 1\r\n"
              "Total Fail = 1\r\n"
              "Total Tested = 2\r\n"
              "Yield = 50%\r\n"
              "\r\n"
              "\r\n"
              "[Module Pass/Fail Summary]\r\n"
              "\r\n"
              "Pass =\t1\r\n"
              "Fail BAT Pin =\t0\r\n"
              "Fail Sense Resistor =\t1\r\n"
              "Fail EE Verification =\t0\r\n"
              "Fail RBI Pin =\t0\r\n";
        QCOMPARE(readAll(path("b.SUMMARY")), expected);

        // The new period: counters zeroed, the next module first; the last one stays.
        QCOMPARE(period(), (QList<int> {3, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(dataColumn(),
            (QStringList {"Production Data|Results", "Serial Number|", "Total Pass|", "Total Fail|", "Total Yield|"}));
        QCOMPARE(Form2::instance().gSBS[1]->Rows(), 5);
        QCOMPARE(Form2::instance().gSBS[1]->Cols(), 2);
    }

    void twoInARow()
    {
        twoModules();
        dialogs->fileAnswers.enqueue(path("first.SUMMARY"));
        dialogs->fileAnswers.enqueue(path("second.SUMMARY"));
        mnuLogSummary_Click();
        mnuLogSummary_Click();
        // Both summaries are written with no question, each to a new file; the second shows the
        // period the first opened.
        const QList<QByteArray> lines = readAll(path("second.SUMMARY")).split('\n');
        QCOMPARE(lines.size(), 23); // 22 lines and the empty rest after the last line end
        // Index 7 because the title line pushes everything down one: serial first is 3, last stays
        // 2, and every count is zero.
        QCOMPARE(lines[7], QByteArray("Serial Number from 3 to 2\r"));
        QCOMPARE(lines[9], QByteArray("Total Pass = 0\r"));
        QCOMPARE(lines[10], QByteArray("Total Fail = 0\r"));
        QCOMPARE(lines[11], QByteArray("Total Tested = 0\r"));
        QCOMPARE(lines[12], QByteArray("Yield = 0%\r"));
        // Indices 17..21 are the five module pass/fail lines, each ending in a tab and 0.
        for (int i = 17; i <= 21; ++i)
            QVERIFY2(lines[i].endsWith("\t0\r"), lines[i].constData());
    }

    void titleLine_data()
    {
        QTest::addColumn<int>("partNumber");
        QTest::addColumn<QString>("first");
        QTest::newRow("kr44700") << 44700 << "Orvanti kr44700 Gas Gauge Production Test Summary";
        QTest::newRow("kr44701") << 44701 << "Orvanti kr44701 Gas Gauge Production Test Summary";
        QTest::newRow("none yet") << 0 << "kr4470X Version: ";
        QTest::newRow("another") << 44702 << "kr4470X Version: ";
    }
    void titleLine()
    {
        QFETCH(int, partNumber);
        QFETCH(QString, first);
        ProductionStats s;
        s.lPartNumber = partNumber;
        const QStringList lines = summaryLines(s, QStringLiteral("x"));
        QVERIFY2(lines.first().startsWith(first), qPrintable(lines.first()));
        // 22 lines with the title line, 21 without it.
        QCOMPARE(lines.size(), first.startsWith(QLatin1String("Orvanti")) ? 22 : 21);
    }

    void numbers()
    {
        ProductionStats s;
        s.lSerialFirst = -5;
        // The serials are printed as signed values unchanged; Total Tested is the sum 200 + 55 =
        // 255, at index 10 as there is no title line.
        s.lSerialLast = std::numeric_limits<int32_t>::max();
        s.yTotalPass = 200;
        s.yTotalFail = 55;
        s.yFailBat = 255;
        const QStringList lines = summaryLines(s, QStringLiteral("x"));
        QCOMPARE(lines[6], QStringLiteral("Serial Number from -5 to 2147483647"));
        QCOMPARE(lines[10], QStringLiteral("Total Tested = 255"));
        QCOMPARE(lines[17], QStringLiteral("Fail BAT Pin =\t255"));
    }

    void dateStamp_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("en_US") << kUs << "3/14/24 2:05:09 PM";
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "14.03.24 14:05:09";
        QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "14/03/2024 14:05:09";
        // The time zone comes first in this locale's long time.
        QTest::newRow("zh_CN") << QLocale(QLocale::Chinese, QLocale::China) << "2024/3/14 14:05:09";
        // Quoted text of a format stays.
        QTest::newRow("bg_BG") << QLocale(QLocale::Bulgarian, QLocale::Bulgaria)
                               << QString::fromUtf8("14.03.24 \xD0\xB3. 14:05:09 \xD1\x87.");
        QTest::newRow("C") << QLocale::c() << "14 Mar 2024 14:05:09";
    }
    void dateStamp()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, text);
        // summaryDateTime is called directly, so each locale's short date and long time format is
        // checked without writing a file.
        QCOMPARE(summaryDateTime(kStamp, locale), text);
    }

    // The pinned clock and locale reach line 3 of the file.
    void stampInTheFile()
    {
        // With part number 0 there is no title line, so the version line is index 0 and the German
        // stamp "31.12.31 23:59:58" is index 1.
        setSummaryClockForTesting([] { return QDateTime(QDate(2031, 12, 31), QTime(23, 59, 58)); },
            QLocale(QLocale::German, QLocale::Germany));
        dialogs->fileAnswers.enqueue(path("c.SUMMARY"));
        mnuLogSummary_Click();
        QCOMPARE(readAll(path("c.SUMMARY")).split('\n').at(1), QByteArray("31.12.31 23:59:58\t\r"));
    }

    void overwriteQuestion_data()
    {
        QTest::addColumn<int>("answer"); // platform::MsgAnswer
        QTest::addColumn<int>("choosers");
        QTest::addColumn<bool>("oldReplaced");
        QTest::addColumn<bool>("otherWritten");
        QTest::addColumn<bool>("newPeriod");
        // Yes overwrites the old file and opens a new period; Cancel writes nothing and leaves the
        // counters as they were.
        QTest::newRow("Yes") << int(platform::MsgAnswer::Yes) << 1 << true << false << true;
        // No brings the chooser back; the second choice is a new file.
        QTest::newRow("No") << int(platform::MsgAnswer::No) << 2 << false << true << true;
        QTest::newRow("Cancel") << int(platform::MsgAnswer::Cancel) << 1 << false << false << false;
    }
    void overwriteQuestion()
    {
        QFETCH(int, answer);
        QFETCH(int, choosers);
        QFETCH(bool, oldReplaced);
        QFETCH(bool, otherWritten);
        QFETCH(bool, newPeriod);
        twoModules();
        const QList<int> before = period();
        // The chosen name already exists, which is what brings up the overwrite question;
        // other.SUMMARY is used only if the chooser opens again.
        writeFile(path("old.SUMMARY"), "old contents\r\n");
        dialogs->fileAnswers.enqueue(path("old.SUMMARY"));
        dialogs->fileAnswers.enqueue(path("other.SUMMARY"));
        dialogs->answers.enqueue(static_cast<platform::MsgAnswer>(answer));

        mnuLogSummary_Click();

        QCOMPARE(dialogs->shown.size(), 1);
        const ShownMessage& q = dialogs->shown.first();
        QCOMPARE(q.text, QStringLiteral("File Exists, Overwrite?"));
        QCOMPARE(q.title, QStringLiteral("Overwrite File"));
        QCOMPARE(q.buttons, platform::MsgButtons::YesNoCancel);
        QCOMPARE(q.icon, platform::MsgIcon::Exclamation);
        // Only No reopens the chooser, so two file requests are expected there and one otherwise.
        QCOMPARE(dialogs->fileRequests.size(), choosers);
        QCOMPARE(readAll(path("old.SUMMARY")).contains("[Production Test Summary]"), oldReplaced);
        QCOMPARE(QFile::exists(path("other.SUMMARY")), otherWritten);
        if (newPeriod)
            QCOMPARE(period(), (QList<int> {3, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
        else
            QCOMPARE(period(), before);
    }

    void cancelInTheChooser()
    {
        twoModules();
        const QList<int> before = period();
        const QStringList grid = dataColumn();
        // No file answer is queued, so the chooser is cancelled before any question or write.
        mnuLogSummary_Click();
        QCOMPARE(dialogs->fileRequests.size(), 1);
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(period(), before);
        QCOMPARE(dataColumn(), grid);
        // Cancelling creates no file, not even an empty one.
        QVERIFY(QDir(work->path()).isEmpty());
    }

    // A typed name of a new file is written as it is: the chooser has added any extension.
    void noQuestionForANewFile()
    {
        dialogs->fileAnswers.enqueue(path("new.SUMMARY"));
        mnuLogSummary_Click();
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(QFile::exists(path("new.SUMMARY")));
    }

    void writeFailure_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("folder is a file") << "folder is a file";
        QTest::newRow("disk full") << "disk full";
        QTest::newRow("read-only file") << "read-only file";
    }
    void writeFailure()
    {
        QFETCH(QString, how);
        twoModules();
        const QList<int> before = period();
        const QStringList grid = dataColumn();
        // 20 bytes repeated 8 times, 160 bytes, so the kept contents are checked byte for byte
        // after the failed write.
        const QByteArray old = QByteArray("an earlier summary\r\n").repeated(8);
        QString target;
        QString kept; // the file already there, which must stay as it was
        if (how == QLatin1String("folder is a file")) {
            // Refused whoever runs the test: the folder of the name is a regular file.
            kept = path("notafolder");
            writeFile(kept, old);
            target = kept + QStringLiteral("/x.SUMMARY");
        } else if (how == QLatin1String("read-only file")) {
            // The effective root user ignores permission bits, so the read-only case could not
            // fail.
            if (geteuid() == 0)
                QSKIP("root may write any file");
            target = kept = path("kept.SUMMARY");
            writeFile(target, old);
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadUser));
            // The file exists, so the overwrite question comes first; Yes is queued so the write
            // is actually attempted.
            dialogs->answers.enqueue(platform::MsgAnswer::Yes);
        } else {
            target = kept = path("full.SUMMARY");
            writeFile(target, old);
            dialogs->answers.enqueue(platform::MsgAnswer::Yes);
        }
        dialogs->fileAnswers.enqueue(target);

        rlimit saved {};
        void (*savedHandler)(int) = SIG_DFL;
        if (how == QLatin1String("disk full")) {
            // Files may grow to 64 bytes only: the write fails part-way, as on a full disk,
            // even for root.
            QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
            // Past the file size limit the kernel sends SIGXFSZ, whose default action ends the
            // process; ignoring it makes the write return an error instead.
            savedHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            // Only the soft limit is lowered, so it can be raised back to the saved value
            // afterwards.
            small.rlim_cur = 64;
            QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        }
        mnuLogSummary_Click();
        if (how == QLatin1String("disk full")) {
            // The limit and handler are restored before any check, so a failing check below cannot
            // leave them in place for the tests that follow.
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, savedHandler);
        }

        // last() because in the Yes cases the overwrite question was shown first and the error
        // after it.
        const ShownMessage& m = dialogs->shown.last();
        QVERIFY2(m.text.startsWith(QStringLiteral("Error Opening Log File: ")), qPrintable(m.text));
        QVERIFY2(m.text.size() > QStringLiteral("Error Opening Log File: ").size(), "the system's description follows");
        QCOMPARE(m.title, QStringLiteral("kr4470X Summary Logging Error"));
        QCOMPARE(m.icon, platform::MsgIcon::Exclamation);
        QCOMPARE(m.buttons, platform::MsgButtons::OK);
        QCOMPARE(period(), before);
        QCOMPARE(dataColumn(), grid);
        QCOMPARE(readAll(kept), old);
        // Nothing half-written is left beside it.
        QCOMPARE(QDir(work->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

        // The summary can be written again.
        dialogs->fileAnswers.enqueue(path("retry.SUMMARY"));
        // The counters were left as before, so the retried summary still reports serials 1 to 2.
        mnuLogSummary_Click();
        QVERIFY(readAll(path("retry.SUMMARY")).contains("Serial Number from 1 to 2\r\n"));
    }

    void refusedWhileABoardCommandRuns()
    {
        twoModules();
        const QList<int> before = period();
        dialogs->fileAnswers.enqueue(path("busy.SUMMARY"));
        {
            // The guard exists only inside this block; the menu command triggered while it exists
            // must ask for no file at all.
            BoardBusy busy;
            Form2::instance().mnuLogSummary->trigger();
        }
        // The queued file answer stays unused: no chooser was opened, no file written and no
        // counter changed.
        QVERIFY(dialogs->fileRequests.isEmpty());
        QVERIFY(!QFile::exists(path("busy.SUMMARY")));
        QCOMPARE(period(), before);
    }
};

QTEST_MAIN(TestSummaryFile)
#include "tst_summaryfile.moc"
