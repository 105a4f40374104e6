// The data log: the register-name table and the boxes it names, loading and storing the log
// and scan boxes (at start-up too), the exact bytes of a short log, the widths with no and
// with every column, the keys a start writes, the ticks on a pinned clock, the overwrite
// question, the caption after a stop, failures at the start, while writing and while
// closing, and the busy guard.
#include "MemoryBoard.h"
#include "ScriptedDialogs.h"
#include "app/AppState.h"
#include "app/BoardBusy.h"
#include "app/Form2.h"
#include "app/Settings.h"
#include "app/frmAbout.h"
#include "engineering/DataLog.h"
#include "engineering/RegisterNames.h"
#include "platform/DateTimeText.h"
#include "platform/ProfileFile.h"
#include "startup/Startup.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Register names in box order: index i names chkSbsLog[i] and chkSbsScan[i], so 0 is "Mode Reg", 3
// "Temp", 5 "Status", 7 "NAC" and 20 "CPwr TTE".
const QStringList kNames
    = {"Mode Reg", "At Rate", "@RateTTE", "Temp", "Voltage", "Status", "RSOC", "NAC", "Dsg Comp", "TempComp", "LMD",
        "Avg Curr", "TTE", "TTF", "StbyCurr", "Stby TTE", "MaxLdCur", "MaxLdTTE", "Energy", "Avg Pwr", "CPwr TTE"};

// The pinned clock starts here; the 400 ms part never reaches the log, whose header and stamps
// show whole seconds.
const QDateTime kStart(QDate(2024, 3, 14), QTime(14, 5, 9, 400));
// The three fixed column heads: Sample padded to 12 characters, Stamp and Elapsed(s) to 15, each
// followed by a tab, so a record's register columns begin at byte 12+1+15+1+15+1 = 45.
const QByteArray kColumnsStart = "Sample      \tStamp          \tElapsed(s)     \t";
// Each logged register writes twelve blanks in a record, because a tick reads nothing from the
// board.
const QByteArray kBlank12 = "            ";

// A file that cannot be opened yields "<missing>" rather than empty bytes, so it cannot pass for
// an empty log.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// QVERIFY returns only from this helper on failure; the test is marked failed but the caller goes
// on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The first line of a log, as the About box gives the version.
QByteArray titleLine()
{
    // With "Version 1.2.3" in the label, dropping the "Version " prefix leaves "1.2.3" for the
    // log's first line; the About form is unloaded so it does not outlive the check.
    const QString revision = frmAbout::instance().RevisionLabel->text(); // "Version 1.2.3"
    frmAbout::unload();
    return "kr4470X Version: " + revision.mid(QStringLiteral("Version ").size()).toLatin1()
        + "\tOrvanti kr4470X Gas Gauge\r\n";
}

// The descriptor of this process that has `path` open, or -1.
int descriptorOf(const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty())
        return -1;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& name : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFile::symLinkTarget(fds.filePath(name)) == target)
            return name.toInt();
    }
    return -1;
}

// The stored value of a settings key, or "<missing>"; reading it writes nothing back.
QString stored(const QString& section, const QString& key)
{
    QString value;
    ProfileFile(iniFilePath()).readString(section, key, QStringLiteral("<missing>"), value, 256);
    return value;
}

// Message boxes that, like real ones, run the event loop while they wait for the answer;
// the questions, files and colours go to the scripted stand-in.
class WaitingDialogs final : public platform::Dialogs {
public:
    explicit WaitingDialogs(ScriptedDialogs& inner)
        : m_inner(inner)
    {
        platform::setDialogs(this);
    }
    ~WaitingDialogs() override { platform::setDialogs(&m_inner); }

    platform::MsgAnswer message(
        const QString& text, platform::MsgButtons buttons, platform::MsgIcon icon, const QString& title) override
    {
        const platform::MsgAnswer answer = m_inner.message(text, buttons, icon, title);
        QTest::qWait(200);
        return answer;
    }
    std::optional<QString> chooseFile(const platform::FileDialogRequest& request) override
    {
        return m_inner.chooseFile(request);
    }
    std::optional<uint32_t> chooseColor(uint32_t initial) override { return m_inner.chooseColor(initial); }

private:
    ScriptedDialogs& m_inner;
};

} // namespace

// iniDir holds the settings file for the whole run; work, dialogs and the board are made fresh in
// init and dropped in cleanup.
class TestDataLog : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    std::unique_ptr<QTemporaryDir> work;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<MemoryBoard> mem;
    // Read by the pinned wall clock on every call, so a test moves time just by assigning it.
    QDateTime clockNow;

    QString path(const char* name) const { return work->filePath(QString::fromLatin1(name)); }
    Form2& form() { return Form2::instance(); }
    // A nonzero file handle is how the form marks an open log.
    bool logging() { return form().iLogFile != 0; }

    // The window with its handlers and the table, as start-up leaves them.
    void ready()
    {
        connectHandlers(form());
        form().iNumSBSRegs = 21;
        InitRegisterNames();
    }
    void checkLogs(const QList<int>& which)
    {
        ClearAllLogs();
        for (int i : which)
            form().chkSbsLog[static_cast<size_t>(i)]->setChecked(true);
    }
    void startLogTo(const QString& file)
    {
        // The answer is queued before the click because mnuLog_Click asks the chooser straight
        // away.
        dialogs->fileAnswers.enqueue(file);
        mnuLog_Click();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(iniDir.isValid());
        // Set before anything asks for iniFilePath, so every settings read and write lands in the
        // temporary folder.
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
    }

    void init()
    {
        // Each test starts with no settings file; a rate of "10" means a 10000 ms timer period.
        QFile::remove(iniFilePath());
        sIniFile = QStringLiteral("kr4470X.ini");
        vLogRate = QStringLiteral("10");
        work = std::make_unique<QTemporaryDir>();
        QVERIFY(work->isValid());
        dialogs = std::make_unique<ScriptedDialogs>();
        mem = std::make_unique<MemoryBoard>();
        clockNow = kStart;
        // The C locale keeps month names in the header independent of the machine's language.
        platform::setWallClockForTesting([this] { return clockNow; }, QLocale::c());
        Form2::instance();
    }

    void cleanup()
    {
        // mnuLog_Click toggles, so while a log is open it closes the file before the form goes
        // away.
        if (Form2::exists() && logging())
            mnuLog_Click();
        platform::setWallClockForTesting({});
        Form2::unload();
        frmAbout::unload();
        mem.reset();
        dialogs.reset();
        work.reset();
    }

    void registerNames()
    {
        InitRegisterNames();
        for (int i = 0; i < 21; ++i) {
            const auto k = static_cast<size_t>(i);
            QCOMPARE(sRegName[k], kNames[i]);
            // Each box is named after the register it selects.
            QCOMPARE(form().chkSbsLog[k]->accessibleName(), QStringLiteral("Log ") + kNames[i]);
            QCOMPARE(form().chkSbsScan[k]->accessibleName(), QStringLiteral("Scan ") + kNames[i]);
        }
        // The name table has slots beyond the 21 registers; those stay empty.
        QVERIFY(sRegName[21].isEmpty() && sRegName[22].isEmpty());
    }

    // Only "True" as written checks a box; a missing key checks it and is written back.
    void storedSelection_data()
    {
        // An empty value writes no settings file at all, so both keys are missing.
        QTest::addColumn<QByteArray>("value"); // empty: no key
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("afterwards");
        QTest::newRow("missing") << QByteArray() << true << "True";
        QTest::newRow("True") << QByteArray("True") << true << "True";
        QTest::newRow("True with blanks") << QByteArray("  True ") << true << "True";
        QTest::newRow("true") << QByteArray("true") << false << "true";
        QTest::newRow("TRUE") << QByteArray("TRUE") << false << "TRUE";
        QTest::newRow("False") << QByteArray("False") << false << "False";
        QTest::newRow("1") << QByteArray("1") << false << "1";
    }
    void storedSelection()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, checked);
        QFETCH(QString, afterwards);
        if (!value.isEmpty())
            writeFile(iniFilePath(), "[Logging]\r\nTemp=" + value + "\r\n[Scanning]\r\nStatus=" + value + "\r\n");
        // DoLogInfo(false) loads: only the exact text "True", blanks around it ignored, checks a
        // box; other present values uncheck it and are kept as written, while a missing key checks
        // it and is stored as "True".
        ready();
        DoLogInfo(false);
        QCOMPARE(form().chkSbsLog[3]->isChecked(), checked);
        QCOMPARE(form().chkSbsScan[5]->isChecked(), checked);
        QCOMPARE(stored("Logging", "Temp"), afterwards);
        QCOMPARE(stored("Scanning", "Status"), afterwards);
        // The boxes of the other names had no key: checked, and written back.
        QVERIFY(form().chkSbsLog[5]->isChecked());
        QVERIFY(form().chkSbsScan[3]->isChecked());
        QCOMPARE(stored("Scanning", "CPwr TTE"), QStringLiteral("True"));
    }

    // Both directions hide the two bit rows, whatever the "Mode Reg" and "Status" boxes say.
    void bothDirectionsHideTheBitRows_data()
    {
        QTest::addColumn<bool>("write");
        QTest::newRow("load") << false;
        QTest::newRow("store") << true;
    }
    // Labels 10 and 11 and boxes 0 to 15 are hidden either way; box 16, the first pack
    // configuration bit, stays visible.
    void bothDirectionsHideTheBitRows()
    {
        QFETCH(bool, write);
        ready();
        Form2& f = form();
        f.lblGeneric[10]->show();
        f.lblGeneric[11]->show();
        for (size_t i = 0; i < 16; ++i)
            f.txtBitBold[i]->show();
        f.chkSbsScan[0]->setChecked(true);
        f.chkSbsScan[5]->setChecked(true);
        DoLogInfo(write);
        QVERIFY(f.lblGeneric[10]->isHidden());
        QVERIFY(f.lblGeneric[11]->isHidden());
        for (size_t i = 0; i < 16; ++i)
            QVERIFY2(f.txtBitBold[i]->isHidden(), qPrintable(QString::number(i)));
        QVERIFY(!f.txtBitBold[16]->isHidden()); // the pack bits of the other panel stay
    }

    void storingTheBoxes()
    {
        ready();
        SelectAllLogs();
        form().chkSbsLog[2]->setChecked(false);
        form().chkSbsScan[20]->setChecked(false);
        // DoLogInfo(true) writes "True" or "False" for every box of both columns.
        DoLogInfo(true);
        for (int i = 0; i < 21; ++i) {
            QCOMPARE(stored("Logging", kNames[i]), QString::fromLatin1(i == 2 ? "False" : "True"));
            QCOMPARE(stored("Scanning", kNames[i]), QString::fromLatin1(i == 20 ? "False" : "True"));
        }
    }

    // The four procedures of the buttons; the buttons themselves do nothing.
    void selectAndClear()
    {
        ready();
        Form2& f = form();
        // Each procedure touches only its own column; clicking every cmdSBS button afterwards
        // still leaves both columns empty.
        auto count = [](const std::array<QCheckBox*, 21>& boxes) {
            return int(std::count_if(boxes.begin(), boxes.end(), [](QCheckBox* b) { return b->isChecked(); }));
        };
        SelectAllScans();
        QCOMPARE(count(f.chkSbsScan), 21);
        QCOMPARE(count(f.chkSbsLog), 0);
        SelectAllLogs();
        QCOMPARE(count(f.chkSbsLog), 21);
        ClearAllLogs();
        QCOMPARE(count(f.chkSbsLog), 0);
        QCOMPARE(count(f.chkSbsScan), 21);
        SelectAllLogs();
        ClearAllScans();
        QCOMPARE(count(f.chkSbsScan), 0);
        QCOMPARE(count(f.chkSbsLog), 0);
        for (QPushButton* b : f.cmdSBS)
            b->click();
        QCOMPARE(count(f.chkSbsScan) + count(f.chkSbsLog), 0);
    }

    void firstStartUpStoresAllFortyTwoKeys()
    {
        // With no settings file, start-up checks every box and writes the rate key followed by all
        // 42 box keys, in table order and with CRLF line ends, then hides the bit rows.
        Form_Load();
        for (int i = 0; i < 21; ++i) {
            QVERIFY(form().chkSbsLog[static_cast<size_t>(i)]->isChecked());
            QVERIFY(form().chkSbsScan[static_cast<size_t>(i)]->isChecked());
        }
        QByteArray expected = "[Logging]\r\nLog Rate=10\r\n";
        for (const QString& name : kNames)
            expected += name.toLatin1() + "=True\r\n";
        expected += "[Scanning]\r\n";
        for (const QString& name : kNames)
            expected += name.toLatin1() + "=True\r\n";
        const QByteArray ini = readAll(iniFilePath());
        QVERIFY2(ini.contains(expected), ini.constData());
        QVERIFY(form().lblGeneric[10]->isHidden());
        QVERIFY(form().txtBitBold[8]->isHidden());
    }

    void startUpKeepsALowerCaseTrueUnchecked()
    {
        // "true", "TRUE" and "False" all leave their boxes unchecked, and the lower-case value is
        // not rewritten; keys that are absent still come up checked.
        writeFile(iniFilePath(), "[Logging]\r\nTemp=true\r\n[Scanning]\r\nStatus=TRUE\r\nNAC=False\r\n");
        Form_Load();
        Form2& f = form();
        QVERIFY(!f.chkSbsLog[3]->isChecked());
        QVERIFY(!f.chkSbsScan[5]->isChecked());
        QVERIFY(!f.chkSbsScan[7]->isChecked());
        QVERIFY(f.chkSbsLog[5]->isChecked());
        QVERIFY(f.chkSbsScan[3]->isChecked());
        QCOMPARE(stored("Logging", "Temp"), QStringLiteral("true"));
    }

    // A log of three columns with two records and a trace line, byte for byte. The board
    // hears nothing of it.
    void shortLog()
    {
        ready();
        checkLogs({0, 4, 20});
        const QString file = path("short.LOG");
        startLogTo(file);
        QVERIFY(logging());
        // Elapsed is the difference of whole seconds, 19 - 9 = 10, not the 9.7 s that passed; the
        // second tick at 29.999 gives 29 - 9 = 20.
        clockNow = kStart.addMSecs(9700); // 14:05:19.100: ten whole seconds on
        tmrLogging_Timer();
        clockNow = QDateTime(QDate(2024, 3, 14), QTime(14, 5, 29, 999));
        {
            // A tick touches no board, so a board command running does not hold it back.
            BoardBusy busy;
            tmrLogging_Timer();
        }
        // A trace line goes into the log as written, after the records.
        LogAutoTestData(QStringLiteral("trace line"));
        mnuLog_Click();
        QVERIFY(!logging());

        const QByteArray columns = kBlank12 + '\t' + kBlank12 + '\t' + kBlank12;
        // Layout: title, start stamp and tab, eleven blanks, an empty line, column heads with a
        // trailing tab, an empty line, then records whose last column has no trailing tab.
        const QByteArray expected = titleLine()
            + "14 Mar 2024 14:05:09\t\r\n"
              "           \r\n"
              "\r\n"
            + kColumnsStart
            + "Mode Reg    \tVoltage     \tCPwr TTE    \t\r\n"
              "\r\n"
              "1           \t14:05:19       \t10             \t"
            + columns
            + "\r\n"
              "2           \t14:05:29       \t20             \t"
            + columns
            + "\r\n"
              "trace line\r\n";
        QCOMPARE(readAll(file), expected);
        // No frames reached the memory board and no message was shown.
        QVERIFY(mem->frames().isEmpty());
        QVERIFY(dialogs->shown.isEmpty());
    }

    void noColumnWritesNoRecord()
    {
        ready();
        ClearAllLogs();
        const QString file = path("none.LOG");
        startLogTo(file);
        const QByteArray header = readAll(file);
        QVERIFY(header.endsWith(kColumnsStart + "\r\n\r\n"));
        for (int tick = 1; tick <= 3; ++tick) {
            clockNow = clockNow.addSecs(10);
            tmrLogging_Timer();
        }
        // With no register selected the sample counter still advances, yet not a byte is added
        // after the header.
        QCOMPARE(form().lSample, 3);
        QCOMPARE(readAll(file), header);
    }

    void everyColumn()
    {
        ready();
        SelectAllLogs();
        const QString file = path("all.LOG");
        startLogTo(file);
        clockNow = clockNow.addSecs(10);
        tmrLogging_Timer();
        // Splitting on '\n' leaves '\r' on each line: 0 title, 1 stamp, 2 blanks, 3 empty, 4
        // heads, 5 empty, 6 record, and 7 the empty rest after the last CRLF.
        const QList<QByteArray> lines = readAll(file).split('\n');
        QByteArray names;
        for (const QString& name : kNames)
            names += name.toLatin1().leftJustified(12, ' ') + '\t';
        QCOMPARE(lines[4], kColumnsStart + names + '\r');
        const QByteArray record = lines[6].chopped(1);
        // 45 fixed bytes, 21 blocks of 12 and the 20 tabs between them make 317 bytes.
        QCOMPARE(record.size(), 12 + 1 + 15 + 1 + 15 + 1 + 21 * 12 + 20);
        QList<QByteArray> blocks;
        for (int i = 0; i < 21; ++i)
            blocks << kBlank12;
        QCOMPARE(record.mid(45), blocks.join('\t'));
        QCOMPARE(lines.size(), 8); // the record is the last line
    }

    // The "Logging" keys follow the boxes at the start; "Scanning" is not written.
    void startStoresTheLogBoxes()
    {
        ready();
        checkLogs({1, 7});
        startLogTo(path("keys.LOG"));
        for (int i = 0; i < 21; ++i)
            QCOMPARE(stored("Logging", kNames[i]), QString::fromLatin1(i == 1 || i == 7 ? "True" : "False"));
        // The scan keys stay absent because a start writes only the Logging section.
        QCOMPARE(stored("Scanning", "NAC"), QStringLiteral("<missing>"));
        // A box changed during the log changes nothing until the next start.
        form().chkSbsLog[2]->setChecked(true);
        QCOMPARE(stored("Logging", kNames[2]), QStringLiteral("False"));
        // abLog keeps the selection taken at the start.
        QVERIFY(!abLog[2]);
    }

    // The period is the rate in milliseconds; stopping and starting again restarts the
    // count and the elapsed time.
    void rateAndRestart_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("period");
        QTest::newRow("10") << "10" << 10000;
        QTest::newRow("2.5") << "2.5" << 2500;
        // 0.0025 s is 2.5 ms, rounded half to even to 2; 65.535 s gives the largest period the
        // start accepts, since 65.536 fails in failedStarts.
        QTest::newRow("0.0025 (half to even)") << "0.0025" << 2;
        QTest::newRow("65.535") << "65.535" << 65535;
    }
    void rateAndRestart()
    {
        QFETCH(QString, rate);
        QFETCH(int, period);
        ready();
        checkLogs({6});
        vLogRate = rate;
        const QString file = path("rate.LOG");
        for (int run = 0; run < 2; ++run) {
            // The second run starts a minute later and replaces the same file, so each check must
            // see a single record again.
            clockNow = kStart.addSecs(60 * run);
            if (run == 1)
                dialogs->answers.enqueue(platform::MsgAnswer::Yes); // replace the first run's file
            startLogTo(file);
            QCOMPARE(form().tmrLogging->interval(), period);
            QVERIFY(form().tmrLogging->isActive());
            // Moving the clock by exactly one period gives whole-second elapsed values of
            // period/1000: 10, 2, 0 and 65. No event loop runs before the check, so even the 2 ms
            // timer cannot add a second record.
            clockNow = clockNow.addMSecs(period);
            tmrLogging_Timer();
            const QList<QByteArray> lines = readAll(file).split('\n');
            QCOMPARE(lines.size(), 8);
            QCOMPARE(lines[6].left(12), QByteArray("1           "));
            // The Elapsed column starts at byte 12+1+15+1 = 29 and is 15 wide.
            QCOMPARE(lines[6].mid(29, 15).trimmed().toLongLong(), qint64(period / 1000));
            mnuLog_Click();
            QVERIFY(!form().tmrLogging->isActive());
        }
    }

    // The ticks come from the timer; a rate of 0 starts the log but never ticks.
    void timerTicks()
    {
        ready();
        checkLogs({6});
        vLogRate = QStringLiteral("0.02");
        startLogTo(path("ticks.LOG"));
        // 0.02 s gives a 20 ms timer; the wait runs the event loop so real ticks arrive.
        QTRY_VERIFY_WITH_TIMEOUT(form().lSample >= 3, 20000);
        mnuLog_Click();

        vLogRate = QStringLiteral("0");
        dialogs->answers.enqueue(platform::MsgAnswer::Yes);
        // The earlier ticks.LOG exists, so the overwrite question needs a queued Yes.
        startLogTo(path("ticks.LOG"));
        QVERIFY(logging());
        QVERIFY(!form().tmrLogging->isActive());
        QTest::qWait(100);
        QCOMPARE(form().lSample, 0);
    }

    void chooserAndOverwrite_data()
    {
        QTest::addColumn<int>("answer"); // platform::MsgAnswer
        QTest::addColumn<int>("choosers");
        // The chooser's second answer is "new", without an extension; the log still lands in
        // new.LOG.
        QTest::addColumn<QString>("logFile"); // the file the log went to; empty: none
        QTest::newRow("Yes empties the file") << int(platform::MsgAnswer::Yes) << 1 << "old.LOG";
        QTest::newRow("No shows the chooser again") << int(platform::MsgAnswer::No) << 2 << "new.LOG";
        QTest::newRow("Cancel") << int(platform::MsgAnswer::Cancel) << 1 << "";
    }
    void chooserAndOverwrite()
    {
        QFETCH(int, answer);
        QFETCH(int, choosers);
        QFETCH(QString, logFile);
        ready();
        const QString old = path("old.LOG");
        writeFile(old, "earlier content that is longer than a header line could be, and more\r\n");
        const QByteArray before = readAll(old);
        dialogs->fileAnswers.enqueue(old);
        dialogs->fileAnswers.enqueue(path("new"));
        dialogs->answers.enqueue(platform::MsgAnswer(answer));
        const QString caption = form().windowTitle();
        // Yes keeps old.LOG as the target and writes a fresh header into it; No opens the chooser
        // again, and Cancel ends the attempt with nothing changed.
        mnuLog_Click();

        QCOMPARE(dialogs->fileRequests.size(), choosers);
        const platform::FileDialogRequest& r = dialogs->fileRequests.first();
        QCOMPARE(r.form, platform::FileDialogForm::Open);
        QCOMPARE(r.filter, QStringLiteral("Datalog Files (*.LOG)|*.LOG|All Files (*.*)|*.*"));
        QCOMPARE(r.defaultExt, QStringLiteral("*.LOG"));
        QCOMPARE(r.fileName, QStringLiteral("*.LOG"));
        QCOMPARE(r.title, QStringLiteral("Name Datalog File"));
        QCOMPARE(r.flags, platform::kFilePathMustExist | platform::kFileHideReadOnly);
        if (choosers == 2)
            QCOMPARE(dialogs->fileRequests[1].fileName, old); // opens with the name last chosen
        QCOMPARE(dialogs->shown.size(), 1);
        QCOMPARE(dialogs->shown[0].text, QStringLiteral("File Exists, Overwrite?"));
        QCOMPARE(dialogs->shown[0].title, QStringLiteral("Overwrite File"));
        QCOMPARE(dialogs->shown[0].buttons, platform::MsgButtons::YesNoCancel);
        QCOMPARE(dialogs->shown[0].icon, platform::MsgIcon::Exclamation);

        QCOMPARE(logging(), !logFile.isEmpty());
        if (logFile.isEmpty()) {
            QCOMPARE(form().windowTitle(), caption);
            QCOMPARE(readAll(old), before);
            return;
        }
        QVERIFY(readAll(path(qPrintable(logFile))).startsWith(titleLine()));
        if (logFile != QLatin1String("old.LOG"))
            QCOMPARE(readAll(old), before);
    }

    void cancelInTheChooser()
    {
        ready();
        const QString caption = form().windowTitle();
        // No file answer is queued, so the chooser returns no name and neither the question nor
        // the log follows.
        mnuLog_Click();
        QCOMPARE(dialogs->fileRequests.size(), 1);
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(!logging());
        QCOMPARE(form().windowTitle(), caption);
        QCOMPARE(form().mnuLog->text(), QStringLiteral("Start Data &Log"));
    }

    void captionsWhileAndAfter()
    {
        ready();
        Form2& f = form();
        QCOMPARE(f.windowTitle(), QStringLiteral("kr4470X Battery Test System"));
        startLogTo(path("caption.LOG"));
        QCOMPARE(f.windowTitle(), QStringLiteral("kr4470X [LOGGING]"));
        QCOMPARE(f.mnuLog->text(), QStringLiteral("&Close Data Log"));
        clockNow = clockNow.addSecs(10);
        tmrLogging_Timer();
        mnuLog_Click();
        // After a stop the caption is the short "kr4470X", not the one the window started with;
        // the counter resets and the file descriptor is released.
        QCOMPARE(f.windowTitle(), QStringLiteral("kr4470X"));
        QCOMPARE(f.mnuLog->text(), QStringLiteral("Start Data &Log"));
        QCOMPARE(f.iLogFile, int16_t(0));
        QCOMPARE(f.lSample, 0);
        QVERIFY(!f.tmrLogging->isActive());
        QCOMPARE(descriptorOf(path("caption.LOG")), -1);
    }

    // Each failure at the start shows one message and leaves no log, no open file and the
    // window as it was.
    void failedStarts_data()
    {
        // "missing" and "blank" change the chosen name, a path points the name at that file
        // through a symbolic link, and an empty target uses a plain new file.
        QTest::addColumn<QString>("target"); // what the chosen name leads to
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder missing") << "missing"
                                        << "10"
                                        << "Error Opening Log File: ";
        QTest::newRow("blank name") << "blank"
                                    << "10"
                                    << "Error Opening Log File: ";
        // A link to /dev/full opens, but its first write fails for lack of space.
        QTest::newRow("header write fails") << "/dev/full"
                                            << "10"
                                            << "Error Opening Log File: ";
        QTest::newRow("rate not a number") << ""
                                           << "ten"
                                           << "Error Opening Log File: The logging rate must be";
        QTest::newRow("rate too long") << ""
                                       << "65.536"
                                       << "Error Opening Log File: The logging rate must be";
        QTest::newRow("rate below 0") << ""
                                      << "-1"
                                      << "Error Opening Log File: The logging rate must be";
    }
    void failedStarts()
    {
        QFETCH(QString, target);
        QFETCH(QString, rate);
        QFETCH(QString, message);
        ready();
        vLogRate = rate;
        QString chosen = path("fail.LOG");
        if (target == QLatin1String("missing"))
            chosen = path("no such folder/fail.LOG");
        else if (target == QLatin1String("blank"))
            chosen = QStringLiteral("   ");
        else if (!target.isEmpty())
            QVERIFY(QFile::link(target, chosen));
        Form2& f = form();
        const QString caption = f.windowTitle();
        startLogTo(chosen);
        QCOMPARE(dialogs->shown.size(), 1);
        QVERIFY2(dialogs->shown[0].text.startsWith(message), qPrintable(dialogs->shown[0].text));
        // Each message adds a description after its prefix, so it is longer than the prefix alone.
        QVERIFY(dialogs->shown[0].text.size() > message.size()); // the failure is described
        QCOMPARE(dialogs->shown[0].title, QStringLiteral("kr4470X Error"));
        QCOMPARE(dialogs->shown[0].icon, platform::MsgIcon::Exclamation);
        QCOMPARE(f.iLogFile, int16_t(0));
        QCOMPARE(f.windowTitle(), caption);
        QCOMPARE(f.mnuLog->text(), QStringLiteral("Start Data &Log"));
        QVERIFY(!f.tmrLogging->isActive());
        QCOMPARE(descriptorOf(chosen), -1);
        if (target == QLatin1String("blank"))
            QVERIFY(!QFile::exists(chosen));
    }

    // A write that fails during a tick tells it once, though ticks come due while the
    // message waits, and stops the log as the menu does.
    void writeFailureWhileLogging()
    {
        ready();
        WaitingDialogs waiting(*dialogs);
        checkLogs({4});
        vLogRate = QStringLiteral("0.02");
        const QString file = path("full.LOG");
        startLogTo(file);
        const QByteArray header = readAll(file);
        const int fd = descriptorOf(file);
        QVERIFY(fd >= 0);
        // Laying /dev/full over the log's own descriptor makes the next record write fail with "No
        // space left on device" while the file object still thinks it is open.
        const int full = ::open("/dev/full", O_WRONLY);
        QVERIFY(full >= 0);
        QVERIFY(::dup2(full, fd) == fd);
        ::close(full);
        // At 20 ms per tick many ticks fall due during the 200 ms the message waits, yet only one
        // message may appear.
        QTRY_COMPARE_WITH_TIMEOUT(dialogs->shown.size(), 1, 20000);
        QTest::qWait(100);
        QCOMPARE(dialogs->shown.size(), 1);
        QCOMPARE(dialogs->shown[0].text, QStringLiteral("Error Logging Data: No space left on device"));
        QCOMPARE(dialogs->shown[0].title, QStringLiteral("kr4470X System Error"));
        QCOMPARE(dialogs->shown[0].icon, platform::MsgIcon::Exclamation);
        Form2& f = form();
        QVERIFY(!logging());
        QCOMPARE(f.windowTitle(), QStringLiteral("kr4470X"));
        QCOMPARE(f.mnuLog->text(), QStringLiteral("Start Data &Log"));
        QVERIFY(!f.tmrLogging->isActive());
        // The header is all the file holds, because the failed record never reached it.
        QCOMPARE(readAll(file), header);
    }

    void failedCloseCanBeRetried()
    {
        // A close that fails shows its message and leaves the log counted as running; the
        // next stop then ends it, rather than failing on the same close again for good.
        ready();
        checkLogs({4});
        const QString file = path("close.LOG");
        startLogTo(file);
        QVERIFY(logging());
        const int fd = descriptorOf(file);
        QVERIFY(fd >= 0);
        // Closing the descriptor underneath leaves the file object holding a dead one, so its own
        // close reports an error.
        QCOMPARE(::close(fd), 0); // the file's own close now fails
        mnuLog_Click();
        QCOMPARE(dialogs->shown.size(), 1);
        QVERIFY2(dialogs->shown[0].text.startsWith(QStringLiteral("Error Closing Log File: ")),
            qPrintable(dialogs->shown[0].text));
        QCOMPARE(dialogs->shown[0].title, QStringLiteral("kr4470X"));
        // After the failed close the log still counts as running; the second stop ends it without
        // a second message.
        QVERIFY(logging());
        mnuLog_Click();
        QCOMPARE(dialogs->shown.size(), 1);
        Form2& f = form();
        QVERIFY(!logging());
        QCOMPARE(f.mnuLog->text(), QStringLiteral("Start Data &Log"));
        QVERIFY(!f.tmrLogging->isActive());
        QCOMPARE(f.windowTitle(), QStringLiteral("kr4470X"));
    }

    void startRefusedWhileTheBoardIsBusy()
    {
        ready();
        {
            BoardBusy busy;
            // While the board is busy the start returns before the chooser, so no file is named or
            // created.
            startLogTo(path("busy.LOG"));
        }
        QVERIFY(dialogs->fileRequests.isEmpty());
        QVERIFY(!logging());
        QVERIFY(!QFile::exists(path("busy.LOG")));
    }
};

QTEST_MAIN(TestDataLog)
#include "tst_datalog.moc"
