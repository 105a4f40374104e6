// Tests of ProfileFile: what a read returns, what a write leaves in the file, and that
// two writers sharing one file lose nothing.
#include "platform/ProfileFile.h"

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

class tst_ProfileFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void read_data();
    void read();
    void readMissingFile();

    void write_data();
    void write();
    void writeCreatesFile();
    void writeLatin1();
    void writeIntoMissingFolderFails();
    void writeSkippedWhileLockHeld();

    void twoObjectsAlternating();
    void twoThreadsLoseNoKey();

private:
    QString iniPath() const { return m_dir->filePath(QStringLiteral("kr4470X.ini")); }
    void store(const QByteArray& content) const;
    QByteArray stored() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_ProfileFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("KR4470X_INI_DIR", m_dir->path().toLocal8Bit());
}

void tst_ProfileFile::store(const QByteArray& content) const
{
    QFile f(iniPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray tst_ProfileFile::stored() const
{
    QFile f(iniPath());
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void tst_ProfileFile::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QString>("expected");

    const QByteArray sys = "[System]\r\nComm Port=2\r\nRs = 20.5 \r\n";
    QTest::newRow("found") << sys << "System" << "Comm Port" << "d" << 60 << "2";
    QTest::newRow("blanks trimmed") << sys << "System" << "Rs" << "d" << 60 << "20.5";
    QTest::newRow("tabs trimmed") << QByteArray("[a]\nk=\t x\t\n") << "a" << "k" << "" << 60 << "x";
    QTest::newRow("section other case") << QByteArray("[SYSTEM]\r\nRs=1\r\n") << "system" << "Rs" << "" << 60 << "1";
    QTest::newRow("key other case") << sys << "System" << "COMM PORT" << "" << 60 << "2";
    QTest::newRow("missing key") << sys << "System" << "Use CustID1" << "False" << 60 << "False";
    QTest::newRow("missing section") << sys << "Logging" << "Rs" << "10" << 60 << "10";
    QTest::newRow("key of another section") << QByteArray("[a]\nk=1\n[b]\nj=2\n") << "b" << "k" << "" << 60 << "";
    QTest::newRow("empty value") << QByteArray("[System]\nRs=\n") << "System" << "Rs" << "0" << 60 << "";
    QTest::newRow("equals in value") << QByteArray("[a]\nk=x=y\n") << "a" << "k" << "" << 60 << "x=y";
    QTest::newRow("comment line is no key") << QByteArray("[a]\n;k=1\n") << "a" << "k" << "d" << 60 << "d";
    QTest::newRow("first of two keys") << QByteArray("[a]\nk=1\nK=2\n") << "a" << "k" << "" << 60 << "1";
    QTest::newRow("LF line ends") << QByteArray("[a]\nk=1\n[b]\nk=2\n") << "b" << "k" << "" << 60 << "2";
    QTest::newRow("CRLF line ends") << QByteArray("[a]\r\nk=1\r\n[b]\r\nk=2\r\n") << "b" << "k" << "" << 60 << "2";
    QTest::newRow("no final line end") << QByteArray("[a]\r\nk=1") << "a" << "k" << "" << 60 << "1";
    QTest::newRow("lines before any section") << QByteArray("k=0\n[a]\nk=1\n") << "a" << "k" << "" << 60 << "1";
    QTest::newRow("quotes stripped") << QByteArray("[a]\nk= \"x y \" \n") << "a" << "k" << "" << 60 << "x y ";
    QTest::newRow("one pair of quotes only") << QByteArray("[a]\nk=\"\"x\"\"\n") << "a" << "k" << "" << 60 << "\"x\"";
    QTest::newRow("lone quote kept") << QByteArray("[a]\nk=\"x\n") << "a" << "k" << "" << 60 << "\"x";
    QTest::newRow("comment after value kept") << QByteArray("[a]\nk=0.05 ; c\n") << "a" << "k" << "" << 60 << "0.05 ; c";
    QTest::newRow("long value cut to capacity - 1")
        << QByteArray("[a]\nk=" + QByteArray(70, 'x') + "\n") << "a" << "k" << "" << 60 << QString(59, u'x');
    QTest::newRow("long default cut to capacity - 1")
        << QByteArray() << "a" << "k" << QString(70, u'y') << 60 << QString(59, u'y');
    QTest::newRow("capacity 0 copies nothing") << sys << "System" << "Comm Port" << "" << 0 << "";
    QTest::newRow("Latin-1 value") << QByteArray("[a]\nk=Gr\xfc\xdf" "e\n") << "a" << "k" << "" << 60
                                   << QStringLiteral("Gr\u00fc\u00dfe");
}

void tst_ProfileFile::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, defaultValue);
    QFETCH(int, capacity);
    QFETCH(QString, expected);

    store(content);
    QString value = QStringLiteral("junk");
    const int n = ProfileFile(iniPath()).readString(section, key, defaultValue, value, capacity);
    QCOMPARE(value, expected);
    QCOMPARE(n, int(expected.size()));
    QCOMPARE(stored(), content); // a read never changes the file
}

void tst_ProfileFile::readMissingFile()
{
    QString value;
    QCOMPARE(ProfileFile(iniPath()).readString("system", "Write Delay", "0.07", value, 60), 4);
    QCOMPARE(value, QStringLiteral("0.07"));
    QVERIFY(!QFile::exists(iniPath()));
}

void tst_ProfileFile::write_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray kept =
        "; settings\r\n"
        "\r\n"
        "[system]\r\n"
        "Write Delay=0.07 ; seconds\r\n"
        "Unknown=x\r\n"
        "\r\n"
        "[Logging]\r\n"
        "Log Rate=10\r\n";
    QTest::newRow("replace keeps other lines") << kept << "System" << "write delay" << "0.05"
        << QByteArray("; settings\r\n"
                      "\r\n"
                      "[system]\r\n"
                      "Write Delay=0.05\r\n"
                      "Unknown=x\r\n"
                      "\r\n"
                      "[Logging]\r\n"
                      "Log Rate=10\r\n");
    QTest::newRow("new key after the section's keys") << kept << "SYSTEM" << "Comm Port" << "1"
        << QByteArray("; settings\r\n"
                      "\r\n"
                      "[system]\r\n"
                      "Write Delay=0.07 ; seconds\r\n"
                      "Unknown=x\r\n"
                      "Comm Port=1\r\n"
                      "\r\n"
                      "[Logging]\r\n"
                      "Log Rate=10\r\n");
    QTest::newRow("new key in last section") << kept << "logging" << "Mode Reg" << "True"
        << QByteArray(kept + "Mode Reg=True\r\n");
    QTest::newRow("new key in section without keys") << QByteArray("[a]\r\n\r\n[b]\r\n") << "a" << "k" << "1"
        << QByteArray("[a]\r\nk=1\r\n\r\n[b]\r\n");
    QTest::newRow("new section appended in the write's case") << kept << "AutoCycle" << "ChgTrigMode" << "0"
        << QByteArray(kept + "[AutoCycle]\r\nChgTrigMode=0\r\n");
    QTest::newRow("empty file") << QByteArray() << "system" << "Write Delay" << "0.07"
        << QByteArray("[system]\r\nWrite Delay=0.07\r\n");
    QTest::newRow("LF file written with CRLF") << QByteArray("[a]\nk=1\n;c\n") << "a" << "k" << "2"
        << QByteArray("[a]\r\nk=2\r\n;c\r\n");
    QTest::newRow("no final line end") << QByteArray("[a]\r\nk=1") << "a" << "j" << "2"
        << QByteArray("[a]\r\nk=1\r\nj=2\r\n");
    QTest::newRow("first of two sections") << QByteArray("[a]\r\nk=1\r\n[A]\r\nk=2\r\n") << "a" << "k" << "3"
        << QByteArray("[a]\r\nk=3\r\n[A]\r\nk=2\r\n");
    QTest::newRow("CR and LF removed from value") << QByteArray("[a]\r\nk=1\r\n") << "a" << "k"
        << "x\r\n[b]\nj=2\r" << QByteArray("[a]\r\nk=x[b]j=2\r\n");
    QTest::newRow("CR and LF removed from key") << QByteArray("[a]\r\n") << "a" << "k\r\n[b]" << "1"
        << QByteArray("[a]\r\nk[b]=1\r\n");
    QTest::newRow("empty value") << QByteArray("[a]\r\nk=1\r\n") << "a" << "k" << ""
        << QByteArray("[a]\r\nk=\r\n");
}

void tst_ProfileFile::write()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, expected);

    store(content);
    QVERIFY(ProfileFile(iniPath()).writeString(section, key, value));
    QCOMPARE(stored(), expected);
    QVERIFY(!QFile::exists(iniPath() + ".lock")); // released after the write
}

void tst_ProfileFile::writeCreatesFile()
{
    const ProfileFile file(iniPath());
    QVERIFY(file.writeString("system", "Write Delay", "0.07"));
    QVERIFY(file.writeString("System", "Comm Port", "1"));
    QVERIFY(file.writeString("AutoCycle", "ChgTrigMode", "0"));
    QVERIFY(file.writeString("SYSTEM", "Use CustID1", "False"));
    QCOMPARE(stored(), QByteArray("[system]\r\n"
                                  "Write Delay=0.07\r\n"
                                  "Comm Port=1\r\n"
                                  "Use CustID1=False\r\n"
                                  "[AutoCycle]\r\n"
                                  "ChgTrigMode=0\r\n"));
    QString value;
    QCOMPARE(file.readString("system", "comm port", "", value, 60), 1);
    QCOMPARE(value, QStringLiteral("1"));
}

void tst_ProfileFile::writeLatin1()
{
    const ProfileFile file(iniPath());
    QVERIFY(file.writeString("Security", "PW", QStringLiteral("\u00e9\u00ff")));
    QCOMPARE(stored(), QByteArray("[Security]\r\nPW=\xe9\xff\r\n"));
    QString value;
    QCOMPARE(file.readString("Security", "PW", "", value, 60), 2);
    QCOMPARE(value, QStringLiteral("\u00e9\u00ff"));
}

void tst_ProfileFile::writeIntoMissingFolderFails()
{
    const QString path = m_dir->filePath(QStringLiteral("missing/kr4470X.ini"));
    QVERIFY(!ProfileFile(path).writeString("a", "k", "1"));
    QVERIFY(!QFile::exists(path));
}

void tst_ProfileFile::writeSkippedWhileLockHeld()
{
    store("[a]\r\nk=1\r\n");
    QLockFile other(iniPath() + ".lock");
    QVERIFY(other.tryLock(0));
    QVERIFY(!ProfileFile(iniPath()).writeString("a", "k", "2"));
    QCOMPARE(stored(), QByteArray("[a]\r\nk=1\r\n"));
    other.unlock();
    QVERIFY(ProfileFile(iniPath()).writeString("a", "k", "2"));
    QCOMPARE(stored(), QByteArray("[a]\r\nk=2\r\n"));
}

// Nothing is cached: each object reads the file afresh, so neither drops the other's keys.
void tst_ProfileFile::twoObjectsAlternating()
{
    const ProfileFile first(iniPath());
    const ProfileFile second(iniPath());
    for (int i = 0; i < 20; ++i) {
        QVERIFY(first.writeString("One", QStringLiteral("k%1").arg(i), QString::number(i)));
        QVERIFY(second.writeString("Two", QStringLiteral("k%1").arg(i), QString::number(i)));
    }
    for (int i = 0; i < 20; ++i) {
        QString value;
        QCOMPARE(first.readString("Two", QStringLiteral("k%1").arg(i), "", value, 60), int(QString::number(i).size()));
        QCOMPARE(second.readString("One", QStringLiteral("k%1").arg(i), "", value, 60), int(QString::number(i).size()));
    }
}

void tst_ProfileFile::twoThreadsLoseNoKey()
{
    constexpr int kKeys = 100;
    const QString path = iniPath();
    auto writer = [path](const QString& section) {
        const ProfileFile file(path);
        bool allWritten = true;
        for (int i = 0; i < kKeys; ++i)
            allWritten = file.writeString(section, QStringLiteral("k%1").arg(i), section) && allWritten;
        return allWritten;
    };
    bool oneOk = false;
    bool twoOk = false;
    std::unique_ptr<QThread> one(QThread::create([&] { oneOk = writer("One"); }));
    std::unique_ptr<QThread> two(QThread::create([&] { twoOk = writer("Two"); }));
    one->start();
    two->start();
    QVERIFY(one->wait(QDeadlineTimer(120000)));
    QVERIFY(two->wait(QDeadlineTimer(120000)));
    QVERIFY(oneOk);
    QVERIFY(twoOk);

    const ProfileFile file(path);
    for (const QString& section : {QStringLiteral("One"), QStringLiteral("Two")}) {
        for (int i = 0; i < kKeys; ++i) {
            QString value;
            file.readString(section, QStringLiteral("k%1").arg(i), "", value, 60);
            QCOMPARE(value, section);
        }
    }
}

QTEST_GUILESS_MAIN(tst_ProfileFile)
#include "tst_profilefile.moc"
