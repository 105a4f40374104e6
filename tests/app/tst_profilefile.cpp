// Tests of ProfileFile: what a read returns, what a write leaves in the file, that two
// writers sharing one file lose nothing, that a writer killed while holding the lock blocks
// nobody, and how a shared folder and a read-only file are written.
#include "platform/ProfileFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Collects what the code under test prints on standard error while it lives.
class StderrCatcher {
public:
    // Flushes stdio first, then, if the temporary file opened, keeps a duplicate of descriptor 2
    // and points descriptor 2 at the file. If the open fails, m_saved stays -1 and nothing is
    // redirected.
    StderrCatcher()
    {
        // Without this flush, text already sitting in the stdio buffer would later be written into
        // the capture file and counted as output of the code under test.
        std::fflush(stderr);
        if (m_file.open()) {
            // The duplicate keeps the real standard error open, so restore() can put it back after
            // descriptor 2 has been overwritten.
            m_saved = ::dup(2);
            ::dup2(m_file.handle(), 2);
        }
    }
    // Restoring here covers tests that leave early through a failed QVERIFY before calling text().
    ~StderrCatcher() { restore(); }

    // Restores standard error before reading, so later output, including QTest's own failure
    // messages, goes to the real stream. Seeking to 0 is needed because writes through descriptor
    // 2 share the file's offset, which is left at the end.
    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    // Can be called more than once: text() and the destructor both call it, and the second call
    // finds m_saved at -1 and returns at once.
    void restore()
    {
        if (m_saved < 0)
            return;
        // Flushed before switching back, so stdio text written during the capture lands in the
        // file rather than on the real standard error.
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }

    // The capture target; its descriptor is the one duplicated onto 2, and the file goes away with
    // the catcher.
    QTemporaryFile m_file;
    // Descriptor of the saved standard error; -1 means no redirection is active.
    int m_saved = -1;
};

// Another process holding the file's lock: `holdMs` < 0 holds it until killed.
class LockHolder {
public:
    // Runs the helper program named by KR4470X_PROFILE_LOCK_HOLDER with the profile path and, if
    // given, the hold time. It returns true only once the helper has printed its "locked" line, so
    // the caller knows the lock is already held before it goes on. A helper that never starts
    // produces no output, so this returns false.
    bool start(const QString& profilePath, int holdMs)
    {
        QStringList args {profilePath};
        // A negative hold time passes no second argument at all.
        if (holdMs >= 0)
            args << QString::number(holdMs);
        process.start(QStringLiteral(KR4470X_PROFILE_LOCK_HOLDER), args);
        return waitForLine("locked");
    }

    // Gathers standard output into `output` until it holds `line` followed by a newline, with one
    // 20-second deadline shared by every read. Earlier output is kept, so a line that already
    // arrived is found again on a later call.
    bool waitForLine(const QByteArray& line)
    {
        QDeadlineTimer deadline(20000);
        while (!output.contains(line + '\n')) {
            // Gives up when the deadline has passed or when no more data comes within the time
            // that is left, which includes a helper that has exited.
            if (deadline.hasExpired() || !process.waitForReadyRead(int(deadline.remainingTime())))
                return false;
            output += process.readAllStandardOutput();
        }
        return true;
    }

    QProcess process;
    // Everything the helper has printed so far, searched again on each call.
    QByteArray output;
};

} // namespace

// Each test function works in its own temporary folder, made new by init().
class TestProfileFile : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, so no file or lock from one test is seen by the next.
    void init();

    void read_data();
    void read();
    void readMissingFile();

    void write_data();
    void write();
    void writeCreatesFile();
    void writeLatin1();
    void writeIntoMissingFolderFails();
    void writeFailsWhileLockHeldTooLong();
    void writeAfterHolderKilledGoesThroughAtOnce();
    void writeWaitsForLiveHolder();
    void readOnlyFileIsNotWritten();
    void writeInPlaceWhereFileCannotBeReplaced();

    void twoObjectsAlternating();
    void twoThreadsLoseNoKey();

private:
    // Resolves against whichever temporary folder init() made last, so the path changes from test
    // to test.
    QString iniPath() const { return m_dir->filePath(QStringLiteral("kr4470X.ini")); }
    // Replaces the file's bytes exactly as given; a failed open is recorded as a test failure.
    void store(const QByteArray& content) const;
    // Returns an empty array for a missing file, so a missing file and an empty one compare the
    // same.
    QByteArray stored() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestProfileFile::init()
{
    // Assigning the new folder destroys the previous QTemporaryDir, which removes its files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // KR4470X_INI_DIR is set to the fresh folder, so the test process points at it.
    qputenv("KR4470X_INI_DIR", m_dir->path().toLocal8Bit());
}

void TestProfileFile::store(const QByteArray& content) const
{
    // The QFile closes when the function returns, so the bytes are on disk before ProfileFile
    // reads them.
    QFile f(iniPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray TestProfileFile::stored() const
{
    QFile f(iniPath());
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Each row gives the raw file bytes, the lookup, the default and the capacity. The result is cut
// to capacity - 1 characters: 70 characters with capacity 60 give 59, and capacity 0 gives
// nothing.
void TestProfileFile::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QString>("expected");

    // Spaces around '=' and after "20.5" let the "blanks trimmed" row check trimming of both the
    // key and the value.
    const QByteArray sys = "[System]\r\nComm Port=2\r\nRs = 20.5 \r\n";
    QTest::newRow("found") << sys << "System"
                           << "Comm Port"
                           << "d" << 60 << "2";
    QTest::newRow("blanks trimmed") << sys << "System"
                                    << "Rs"
                                    << "d" << 60 << "20.5";
    QTest::newRow("tabs trimmed") << QByteArray("[a]\nk=\t x\t\n") << "a"
                                  << "k"
                                  << "" << 60 << "x";
    QTest::newRow("section other case") << QByteArray("[SYSTEM]\r\nRs=1\r\n") << "system"
                                        << "Rs"
                                        << "" << 60 << "1";
    QTest::newRow("key other case") << sys << "System"
                                    << "COMM PORT"
                                    << "" << 60 << "2";
    QTest::newRow("missing key") << sys << "System"
                                 << "Use CustID1"
                                 << "False" << 60 << "False";
    QTest::newRow("missing section") << sys << "Logging"
                                     << "Rs"
                                     << "10" << 60 << "10";
    // The key exists only under [a], so a lookup in [b] falls back to the empty default and
    // returns 0.
    QTest::newRow("key of another section") << QByteArray("[a]\nk=1\n[b]\nj=2\n") << "b"
                                            << "k"
                                            << "" << 60 << "";
    // The key is present with no value, so the result is empty rather than the default "0".
    QTest::newRow("empty value") << QByteArray("[System]\nRs=\n") << "System"
                                 << "Rs"
                                 << "0" << 60 << "";
    QTest::newRow("equals in value") << QByteArray("[a]\nk=x=y\n") << "a"
                                     << "k"
                                     << "" << 60 << "x=y";
    QTest::newRow("comment line is no key") << QByteArray("[a]\n;k=1\n") << "a"
                                            << "k"
                                            << "d" << 60 << "d";
    // "k" and "K" both match a case-insensitive lookup; the first line in the file wins.
    QTest::newRow("first of two keys") << QByteArray("[a]\nk=1\nK=2\n") << "a"
                                       << "k"
                                       << "" << 60 << "1";
    QTest::newRow("LF line ends") << QByteArray("[a]\nk=1\n[b]\nk=2\n") << "b"
                                  << "k"
                                  << "" << 60 << "2";
    QTest::newRow("CRLF line ends") << QByteArray("[a]\r\nk=1\r\n[b]\r\nk=2\r\n") << "b"
                                    << "k"
                                    << "" << 60 << "2";
    QTest::newRow("no final line end") << QByteArray("[a]\r\nk=1") << "a"
                                       << "k"
                                       << "" << 60 << "1";
    // A key line before any header belongs to no section, so only the one under [a] is found.
    QTest::newRow("lines before any section") << QByteArray("k=0\n[a]\nk=1\n") << "a"
                                              << "k"
                                              << "" << 60 << "1";
    // Trimming happens first, then one surrounding pair of quotes is removed, so the space inside
    // the quotes stays.
    QTest::newRow("quotes stripped") << QByteArray("[a]\nk= \"x y \" \n") << "a"
                                     << "k"
                                     << "" << 60 << "x y ";
    // Only the outer pair is removed: ""x"" becomes "x" with its own quotes.
    QTest::newRow("one pair of quotes only") << QByteArray("[a]\nk=\"\"x\"\"\n") << "a"
                                             << "k"
                                             << "" << 60 << "\"x\"";
    QTest::newRow("lone quote kept") << QByteArray("[a]\nk=\"x\n") << "a"
                                     << "k"
                                     << "" << 60 << "\"x";
    // Text after ';' on a value line is part of the value, not a comment.
    QTest::newRow("comment after value kept") << QByteArray("[a]\nk=0.05 ; c\n") << "a"
                                              << "k"
                                              << "" << 60 << "0.05 ; c";
    QTest::newRow("long value cut to capacity - 1") << QByteArray("[a]\nk=" + QByteArray(70, 'x') + "\n") << "a"
                                                    << "k"
                                                    << "" << 60 << QString(59, u'x');
    QTest::newRow("long default cut to capacity - 1") << QByteArray() << "a"
                                                      << "k" << QString(70, u'y') << 60 << QString(59, u'y');
    QTest::newRow("capacity 0 copies nothing") << sys << "System"
                                               << "Comm Port"
                                               << "" << 0 << "";
    QTest::newRow("UTF-8 byte-order mark skipped") << QByteArray("\xEF\xBB\xBF[System]\r\nRs=20\r\n") << "System"
                                                   << "Rs"
                                                   << "" << 60 << "20";
    // Mid-file, the three marker bytes are not skipped and read as three Latin-1 characters, which
    // shows bytes are decoded as Latin-1, not as UTF-8.
    QTest::newRow("byte-order mark only at the start") << QByteArray("[a]\r\nk=\xEF\xBB\xBFx\r\n") << "a"
                                                       << "k"
                                                       << "" << 60 << QStringLiteral("\u00ef\u00bb\u00bfx");
    // The literal is split because "\xdf" followed directly by "e" would be read as one longer hex
    // escape.
    QTest::newRow("Latin-1 value") << QByteArray("[a]\nk=Gr\xfc\xdf"
                                                 "e\n")
                                   << "a"
                                   << "k"
                                   << "" << 60 << QStringLiteral("Gr\u00fc\u00dfe");
}

void TestProfileFile::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, defaultValue);
    QFETCH(int, capacity);
    QFETCH(QString, expected);

    store(content);
    // Starting from "junk" shows that readString overwrites the output, even with an empty result.
    QString value = QStringLiteral("junk");
    const int n = ProfileFile(iniPath()).readString(section, key, defaultValue, value, capacity);
    QCOMPARE(value, expected);
    // The return value is the number of characters stored, so it must equal the expected string's
    // length.
    QCOMPARE(n, int(expected.size()));
    QCOMPARE(stored(), content); // a read never changes the file
}

// A missing file yields the default and its length (4 for "0.07"), and reading does not create the
// file.
void TestProfileFile::readMissingFile()
{
    QString value;
    QCOMPARE(ProfileFile(iniPath()).readString("system", "Write Delay", "0.07", value, 60), 4);
    QCOMPARE(value, QStringLiteral("0.07"));
    QVERIFY(!QFile::exists(iniPath()));
}

void TestProfileFile::write_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expected");

    // The comment line, the blank lines, the inline comment and the second section let each row
    // check which lines a write leaves untouched.
    const QByteArray kept = "; settings\r\n"
                            "\r\n"
                            "[system]\r\n"
                            "Write Delay=0.07 ; seconds\r\n"
                            "Unknown=x\r\n"
                            "\r\n"
                            "[Logging]\r\n"
                            "Log Rate=10\r\n";
    // The section and key match regardless of case, and the rewritten line keeps the file's
    // spelling "Write Delay". The whole line is replaced, so its inline "; seconds" is gone.
    QTest::newRow("replace keeps other lines") << kept << "System"
                                               << "write delay"
                                               << "0.05"
                                               << QByteArray("; settings\r\n"
                                                             "\r\n"
                                                             "[system]\r\n"
                                                             "Write Delay=0.05\r\n"
                                                             "Unknown=x\r\n"
                                                             "\r\n"
                                                             "[Logging]\r\n"
                                                             "Log Rate=10\r\n");
    // A new key goes after the section's last key line, ahead of the blank line that separates it
    // from [Logging].
    QTest::newRow("new key after the section's keys") << kept << "SYSTEM"
                                                      << "Comm Port"
                                                      << "1"
                                                      << QByteArray("; settings\r\n"
                                                                    "\r\n"
                                                                    "[system]\r\n"
                                                                    "Write Delay=0.07 ; seconds\r\n"
                                                                    "Unknown=x\r\n"
                                                                    "Comm Port=1\r\n"
                                                                    "\r\n"
                                                                    "[Logging]\r\n"
                                                                    "Log Rate=10\r\n");
    // When the section is the last one, the new key ends up at the very end of the file.
    QTest::newRow("new key in last section") << kept << "logging"
                                             << "Mode Reg"
                                             << "True" << QByteArray(kept + "Mode Reg=True\r\n");
    // In a section with no keys, the new line goes right after the header, before the blank line.
    QTest::newRow("new key in section without keys") << QByteArray("[a]\r\n\r\n[b]\r\n") << "a"
                                                     << "k"
                                                     << "1" << QByteArray("[a]\r\nk=1\r\n\r\n[b]\r\n");
    QTest::newRow("new section appended in the write's case")
        << kept << "AutoCycle"
        << "ChgTrigMode"
        << "0" << QByteArray(kept + "[AutoCycle]\r\nChgTrigMode=0\r\n");
    // An empty file gets a new header and key, each ending in CRLF.
    QTest::newRow("empty file") << QByteArray() << "system"
                                << "Write Delay"
                                << "0.07" << QByteArray("[system]\r\nWrite Delay=0.07\r\n");
    // Every line is written back with CRLF, including lines the write did not change.
    QTest::newRow("LF file written with CRLF") << QByteArray("[a]\nk=1\n;c\n") << "a"
                                               << "k"
                                               << "2" << QByteArray("[a]\r\nk=2\r\n;c\r\n");
    // The last line gains a line end before the new key is added after it.
    QTest::newRow("no final line end") << QByteArray("[a]\r\nk=1") << "a"
                                       << "j"
                                       << "2" << QByteArray("[a]\r\nk=1\r\nj=2\r\n");
    // [a] and [A] match the same section; only the first one is changed.
    QTest::newRow("first of two sections") << QByteArray("[a]\r\nk=1\r\n[A]\r\nk=2\r\n") << "a"
                                           << "k"
                                           << "3" << QByteArray("[a]\r\nk=3\r\n[A]\r\nk=2\r\n");
    // Line breaks are stripped from the value, so "[b]" stays as text inside it and no new line or
    // section is created.
    QTest::newRow("CR and LF removed from value") << QByteArray("[a]\r\nk=1\r\n") << "a"
                                                  << "k"
                                                  << "x\r\n[b]\nj=2\r" << QByteArray("[a]\r\nk=x[b]j=2\r\n");
    QTest::newRow("CR and LF removed from key") << QByteArray("[a]\r\n") << "a"
                                                << "k\r\n[b]"
                                                << "1" << QByteArray("[a]\r\nk[b]=1\r\n");
    // An empty value writes "k=", and the key stays in the file.
    QTest::newRow("empty value") << QByteArray("[a]\r\nk=1\r\n") << "a"
                                 << "k"
                                 << "" << QByteArray("[a]\r\nk=\r\n");
    // fromLatin1 with an explicit length keeps the embedded NULs, which a plain literal would cut
    // off at the first one.
    QTest::newRow("NUL removed from value")
        << QByteArray("[a]\r\nk=1\r\nj=2\r\n") << "a"
        << "k" << QString::fromLatin1("x\0y\0", 4) << QByteArray("[a]\r\nk=xy\r\nj=2\r\n");
    QTest::newRow("NUL removed from key")
        << QByteArray("[a]\r\n") << "a" << QString::fromLatin1("k\0j", 3) << "1" << QByteArray("[a]\r\nkj=1\r\n");
    QTest::newRow("NUL removed from section") << QByteArray() << QString::fromLatin1("a\0b", 3) << "k"
                                              << "1" << QByteArray("[ab]\r\nk=1\r\n");
    // The byte-order mark stays in place, and the header right after it is still recognised.
    QTest::newRow("UTF-8 byte-order mark kept, first section found")
        << QByteArray("\xEF\xBB\xBF[System]\r\nRs=0\r\n") << "System"
        << "Rs"
        << "20.5" << QByteArray("\xEF\xBB\xBF[System]\r\nRs=20.5\r\n");
}

void TestProfileFile::write()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, expected);

    store(content);
    // Each write goes through a fresh ProfileFile that reads what store() left on disk.
    QVERIFY(ProfileFile(iniPath()).writeString(section, key, value));
    QCOMPARE(stored(), expected);
    // The lock lives in a file named after the profile plus ".lock".
    QVERIFY(!QFile::exists(iniPath() + ".lock")); // released after the write
}

// The section spellings "System" and "SYSTEM" both go into the first header, "[system]". "Use
// CustID1" lands before [AutoCycle] because new keys follow the section's last key, not the end of
// the file.
void TestProfileFile::writeCreatesFile()
{
    const ProfileFile file(iniPath());
    QVERIFY(file.writeString("system", "Write Delay", "0.07"));
    QVERIFY(file.writeString("System", "Comm Port", "1"));
    QVERIFY(file.writeString("AutoCycle", "ChgTrigMode", "0"));
    QVERIFY(file.writeString("SYSTEM", "Use CustID1", "False"));
    QCOMPARE(stored(),
        QByteArray("[system]\r\n"
                   "Write Delay=0.07\r\n"
                   "Comm Port=1\r\n"
                   "Use CustID1=False\r\n"
                   "[AutoCycle]\r\n"
                   "ChgTrigMode=0\r\n"));
    QString value;
    QCOMPARE(file.readString("system", "comm port", "", value, 60), 1);
    QCOMPARE(value, QStringLiteral("1"));
}

void TestProfileFile::writeLatin1()
{
    const ProfileFile file(iniPath());
    QVERIFY(file.writeString("Security", "PW", QStringLiteral("\u00e9\u00ff")));
    QCOMPARE(stored(), QByteArray("[Security]\r\nPW=\xe9\xff\r\n"));
    QString value;
    QCOMPARE(file.readString("Security", "PW", "", value, 60), 2);
    QCOMPARE(value, QStringLiteral("\u00e9\u00ff"));
}

// The write reports failure when the parent folder does not exist, and no file appears at that
// path.
void TestProfileFile::writeIntoMissingFolderFails()
{
    const QString path = m_dir->filePath(QStringLiteral("missing/kr4470X.ini"));
    QVERIFY(!ProfileFile(path).writeString("a", "k", "1"));
    QVERIFY(!QFile::exists(path));
}

// A live holder that never lets go: the write gives up after its wait, says so on
// standard error, and goes through once the lock is free.
void TestProfileFile::writeFailsWhileLockHeldTooLong()
{
    store("[a]\r\nk=1\r\n");
    // Holding the lock through ProfileFileLock in this process is enough to block writeString, as
    // the failed write below shows.
    ProfileFileLock other(iniPath());
    QCOMPARE(other.lock(0), ProfileFileLock::Result::Locked);
    // The catcher is created after the lock is taken, so only the write's message is captured.
    StderrCatcher err;
    QVERIFY(!ProfileFile(iniPath()).writeString("a", "k", "2"));
    // text() puts standard error back before the checks, so QTest's failure messages stay visible.
    const QByteArray said = err.text();
    QCOMPARE(stored(), QByteArray("[a]\r\nk=1\r\n"));
    // Exactly one line, naming the path and the lock.
    QCOMPARE(said.count('\n'), 1);
    QVERIFY2(said.contains(iniPath().toLocal8Bit()) && said.contains("locked"), said.constData());

    // Once the lock is freed, the same write succeeds and changes the file.
    other.unlock();
    QVERIFY(ProfileFile(iniPath()).writeString("a", "k", "2"));
    QCOMPARE(stored(), QByteArray("[a]\r\nk=2\r\n"));
}

// A copy of the program killed while it holds the lock leaves the lock file behind, but
// the kernel has dropped the lock: the next write need not wait at all.
void TestProfileFile::writeAfterHolderKilledGoesThroughAtOnce()
{
    store("[a]\r\nk=1\r\n");
    LockHolder holder;
    // With -1, the helper holds the lock until killed; if it fails, its start error is shown.
    QVERIFY2(holder.start(iniPath(), -1), holder.process.errorString().toLocal8Bit().constData());
    // The helper is killed while it still holds the lock.
    holder.process.kill();
    QVERIFY(holder.process.waitForFinished(20000));
    // The lock file outlives the holder, so the existence of that file alone does not count as a
    // held lock.
    QVERIFY(QFile::exists(iniPath() + ".lock"));

    QElapsedTimer took;
    took.start();
    QVERIFY(ProfileFile(iniPath()).writeString("a", "k", "2"));
    // The 1000 ms bound shows the write did not wait for a holder that is already dead.
    QVERIFY2(took.elapsed() < 1000, QByteArray::number(took.elapsed()).constData());
    QCOMPARE(stored(), QByteArray("[a]\r\nk=2\r\n"));
}

// A second live copy in the middle of its write: ours waits for it, then goes through.
void TestProfileFile::writeWaitsForLiveHolder()
{
    store("[a]\r\nk=1\r\n");
    LockHolder holder;
    // The helper takes the lock and holds it for 1500 ms before releasing it.
    QVERIFY(holder.start(iniPath(), 1500));
    // Success means writeString waited out the rest of the helper's hold.
    QVERIFY(ProfileFile(iniPath()).writeString("a", "k", "2"));
    // The holder says so before it lets go, so this is already in the pipe.
    QVERIFY(holder.waitForLine("releasing"));
    QVERIFY(holder.process.waitForFinished(20000));
    // Exit code 0 is the helper's own report that it finished normally.
    QCOMPARE(holder.process.exitCode(), 0);
    QCOMPARE(stored(), QByteArray("[a]\r\nk=2\r\n"));
}

// A file nobody may write (no write permission bit) stays as it is, even for a user whom
// the system would let replace it, and the failed write is reported.
void TestProfileFile::readOnlyFileIsNotWritten()
{
    store("[a]\r\nk=1\r\n");
    // No write bit for anyone.
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(iniPath(), readOnly));
    // Kept so the test can show that the failed write did not change the file's mode.
    const QFileDevice::Permissions before = QFile::permissions(iniPath());
    StderrCatcher err;
    QVERIFY(!ProfileFile(iniPath()).writeString("a", "k", "2"));
    const QByteArray said = err.text();
    QCOMPARE(stored(), QByteArray("[a]\r\nk=1\r\n"));
    QCOMPARE(QFile::permissions(iniPath()), before);
    QCOMPARE(said.count('\n'), 1);
    // The one line names both the file and the reason, "read-only".
    QVERIFY2(said.contains(iniPath().toLocal8Bit()) && said.contains("read-only"), said.constData());
}

// A folder that lets us write the file but not replace it: a shared folder with the sticky
// bit holding another user's file, or a folder we may not write. The write goes into the
// file itself, which keeps its owner and permissions. Root may replace anything, so as
// root the write runs in a child that has become the unprivileged user "nobody"; as any
// other user the folder is made read-only.
void TestProfileFile::writeInPlaceWhereFileCannotBeReplaced()
{
    // Picks the variant: as root, a child process drops to an unprivileged user; otherwise the
    // folder is made read-only.
    const bool asRoot = ::geteuid() == 0;
    const QString folder = m_dir->filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("kr4470X.ini"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[a]\r\nk=1\r\nj=2\r\n");
    }
    // 0666 lets any user, including the child after it drops privileges, write the file's
    // contents.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
    // Sticky and open to all, as /tmp; or readable only, so no file can be made or renamed.
    const mode_t folderMode = asRoot ? 01777 : 0555;
    // Opens the temporary folder to others so the unprivileged child can reach the file inside it.
    QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
    // With 01777, the child may write into root's file but may not rename or delete it. With 0555,
    // no entry can be created or renamed.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), folderMode) == 0);

    bool written = false;
    if (asRoot) {
        // Flushes every stdio stream so buffered output is not written twice, once by each process
        // after the fork.
        std::fflush(nullptr);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // The group is set first, because once the user ID is dropped the process can no
            // longer change its group. Exit code 3 marks a failure to drop privileges.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(3);
            ::_exit(ProfileFile(path).writeString("a", "k", "3") ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        // Failing to drop privileges is treated as an environment limit, so the test is skipped
        // rather than failed.
        if (WEXITSTATUS(status) == 3)
            QSKIP("cannot become an unprivileged user here");
        written = WEXITSTATUS(status) == 0;
    } else {
        written = ProfileFile(path).writeString("a", "k", "3");
        ::chmod(QFile::encodeName(folder).constData(), 0755); // so the folder can be removed
    }
    // The write must succeed even though the file cannot be replaced.
    QVERIFY(written);

    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("[a]\r\nk=3\r\nj=2\r\n"));
    struct stat st = {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    // The mode stays 0666, so the file was written in place, not recreated.
    QCOMPARE(st.st_mode & 07777, mode_t(0666));
    // The owner is still the test's user; a replacement made by the child would belong to the
    // unprivileged user.
    QCOMPARE(st.st_uid, ::geteuid());
    // No temporary file or lock file is left beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("kr4470X.ini")});
}

// Nothing is cached: each object reads the file afresh, so neither drops the other's keys.
void TestProfileFile::twoObjectsAlternating()
{
    // Both objects name the same file and are used in turn for 20 rounds.
    const ProfileFile first(iniPath());
    const ProfileFile second(iniPath());
    for (int i = 0; i < 20; ++i) {
        QVERIFY(first.writeString("One", QStringLiteral("k%1").arg(i), QString::number(i)));
        QVERIFY(second.writeString("Two", QStringLiteral("k%1").arg(i), QString::number(i)));
    }
    for (int i = 0; i < 20; ++i) {
        QString value;
        // Each object reads keys written by the other; the return value is the value's length,
        // e.g. 2 for "13".
        QCOMPARE(first.readString("Two", QStringLiteral("k%1").arg(i), "", value, 60), int(QString::number(i).size()));
        QCOMPARE(second.readString("One", QStringLiteral("k%1").arg(i), "", value, 60), int(QString::number(i).size()));
    }
}

void TestProfileFile::twoThreadsLoseNoKey()
{
    // 100 keys per thread, so the two writers' lock waits overlap many times.
    constexpr int kKeys = 100;
    const QString path = iniPath();
    // Captures the path by value; each thread builds its own ProfileFile, so the threads share
    // only the file on disk.
    auto writer = [path](const QString& section) {
        const ProfileFile file(path);
        bool allWritten = true;
        for (int i = 0; i < kKeys; ++i)
            allWritten = file.writeString(section, QStringLiteral("k%1").arg(i), section) && allWritten;
        return allWritten;
    };
    bool oneOk = false;
    bool twoOk = false;
    // The lambdas set oneOk and twoOk by reference; reading them after wait() is ordered by the
    // thread's completion.
    std::unique_ptr<QThread> one(QThread::create([&] { oneOk = writer("One"); }));
    std::unique_ptr<QThread> two(QThread::create([&] { twoOk = writer("Two"); }));
    one->start();
    two->start();
    // Each thread is given up to 120 seconds.
    QVERIFY(one->wait(QDeadlineTimer(120000)));
    QVERIFY(two->wait(QDeadlineTimer(120000)));
    QVERIFY(oneOk);
    QVERIFY(twoOk);

    const ProfileFile file(path);
    for (const QString& section : {QStringLiteral("One"), QStringLiteral("Two")}) {
        for (int i = 0; i < kKeys; ++i) {
            QString value;
            // Each value equals its section's name, so a key lost to an overlapping write would
            // read back empty.
            file.readString(section, QStringLiteral("k%1").arg(i), "", value, 60);
            QCOMPARE(value, section);
        }
    }
}

// Builds main with a QCoreApplication and no GUI; the moc include is needed because the Q_OBJECT
// class lives in this .cpp file.
QTEST_GUILESS_MAIN(TestProfileFile)
#include "tst_profilefile.moc"
