// Tests of the settings file: where it lives, ReadIni with its default write-back and
// ";" rule, file resolution, a read-only file, and the "Write Delay" conversion.
#include "app/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Each test runs against its own empty settings folder, and every file is written and read as raw
// bytes.
class TestSettings : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test and replaces the folder, so no test sees a file left by another.
    void init();

    void iniFilePathFollowsEnvironment();
    void firstRunCreatesFile();
    void readIni_data();
    void readIni();
    void readIniEmptyDefaultCreatesNoFile();
    void readIniLeavesReadOnlyFile();
    void fileResolution();
    void writeDelayFromText_data();
    void writeDelayFromText();

private:
    // Writes the exact bytes given. This bypasses the settings code so tests control line endings,
    // case and a byte-order mark.
    void store(const QByteArray& content) const;
    // Returns an empty array when the file cannot be opened, for example when it does not exist.
    QByteArray stored() const;

    // Held by pointer so that init can destroy the previous folder, with its files, and create a
    // new one.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A bare name, so it resolves inside the settings folder.
static const QString sIniFile = QStringLiteral("kr4470X.ini");

void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("KR4470X_INI_DIR", m_dir->path().toLocal8Bit());
}

void TestSettings::store(const QByteArray& content) const
{
    QFile f(iniFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray TestSettings::stored() const
{
    QFile f(iniFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void TestSettings::iniFilePathFollowsEnvironment()
{
    // The path is the folder named by KR4470X_INI_DIR plus the file name.
    QCOMPARE(iniFilePath(), m_dir->filePath(sIniFile));

    const QString nested = m_dir->filePath(QStringLiteral("a/b"));
    qputenv("KR4470X_INI_DIR", nested.toLocal8Bit());
    QCOMPARE(iniFilePath(), QDir(nested).filePath(sIniFile));
    // The nested folder did not exist before the call, so resolving the path creates it.
    QVERIFY(QDir(nested).exists());
}

// Start-up on a first run: every read returns its default and leaves it in the file, the
// sections in the order first written, "system" and "System" one section.
void TestSettings::firstRunCreatesFile()
{
    QCOMPARE(ReadIni("system", "Write Delay", "0.07", sIniFile), QStringLiteral("0.07"));
    QCOMPARE(ReadIni("System", "Comm Port", "1", sIniFile), QStringLiteral("1"));
    QCOMPARE(ReadIni("System", "Use CustID1", "False", sIniFile), QStringLiteral("False"));
    QCOMPARE(ReadIni("system", "Background Color", "15724527", sIniFile), QStringLiteral("15724527"));
    QCOMPARE(ReadIni("AutoCycle", "ChgTrigMode", "0", sIniFile), QStringLiteral("0"));
    QCOMPARE(ReadIni("Logging", "Log Rate", "10", sIniFile), QStringLiteral("10"));
    QCOMPARE(ReadIni("System", "Rs", "0", sIniFile), QStringLiteral("0"));
    // Lines end in CRLF. Keys read under "System" go into the "[system]" section because its first
    // spelling is kept, and new keys are appended to the end of their section.
    QCOMPARE(stored(),
        QByteArray("[system]\r\n"
                   "Write Delay=0.07\r\n"
                   "Comm Port=1\r\n"
                   "Use CustID1=False\r\n"
                   "Background Color=15724527\r\n"
                   "Rs=0\r\n"
                   "[AutoCycle]\r\n"
                   "ChgTrigMode=0\r\n"
                   "[Logging]\r\n"
                   "Log Rate=10\r\n"));
    // A second run reads what the first one wrote and changes nothing.
    const QByteArray first = stored();
    // Section and key match regardless of case. Because the stored value exists, the default "2"
    // is neither returned nor written.
    QCOMPARE(ReadIni("SYSTEM", "comm port", "2", sIniFile), QStringLiteral("1"));
    QCOMPARE(stored(), first);
}

void TestSettings::readIni_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QByteArray>("after"); // the file afterwards

    // Text from ";" on is dropped along with the spaces before it. The file itself is left
    // untouched.
    const QByteArray delay = "[system]\r\nWrite Delay=0.05 ; seconds\r\n";
    QTest::newRow("comment after value") << delay << "system"
                                         << "Write Delay"
                                         << "0.07"
                                         << "0.05" << delay;
    // A value that starts with ";" reads as empty. The key exists, so the default is not written.
    const QByteArray onlyComment = "[system]\r\nWrite Delay=; 0.05\r\n";
    QTest::newRow("value starting with ;") << onlyComment << "system"
                                           << "Write Delay"
                                           << "0.07"
                                           << "" << onlyComment;
    const QByteArray tail = "[a]\r\nk=x ;\r\n";
    QTest::newRow("; at the end") << tail << "a"
                                  << "k"
                                  << "d"
                                  << "x" << tail;
    const QByteArray inner = "[a]\r\nk=x  y\r\n";
    QTest::newRow("inner spaces kept without ;") << inner << "a"
                                                 << "k"
                                                 << "d"
                                                 << "x  y" << inner;
    const QByteArray tabs = "[a]\r\nk=x\t;\r\n";
    // Only spaces are trimmed before the ";", so the tab stays in the value.
    QTest::newRow("only spaces trimmed before ;") << tabs << "a"
                                                  << "k"
                                                  << "d"
                                                  << "x\t" << tabs;
    const QByteArray lower = "[System]\r\nUse CustID1=true\r\n";
    QTest::newRow("lower-case true kept") << lower << "System"
                                          << "Use CustID1"
                                          << "False"
                                          << "true" << lower;
    // An empty or blank Rs is replaced by its default in place; the lines around it are kept.
    QTest::newRow("empty Rs rewritten") << QByteArray("[System]\r\nRs=\r\nUse Eng Units=True\r\n") << "System"
                                        << "Rs"
                                        << "0"
                                        << "0" << QByteArray("[System]\r\nRs=0\r\nUse Eng Units=True\r\n");
    QTest::newRow("blank Rs rewritten") << QByteArray("[System]\r\nRs=   \r\n") << "System"
                                        << "Rs"
                                        << "0"
                                        << "0" << QByteArray("[System]\r\nRs=0\r\n");
    const QByteArray capitals = "[SYSTEM]\r\nCOMM PORT=2\r\n";
    QTest::newRow("capital header found") << capitals << "System"
                                          << "Comm Port"
                                          << "1"
                                          << "2" << capitals;
    const QByteArray other = "[Logging]\r\nLog Rate=5\r\n";
    // An empty default is never written, even when the section and key are missing.
    QTest::newRow("empty default never writes") << other << "Constants"
                                                << "Row 1"
                                                << ""
                                                << "" << other;
    // A missing key is appended at the end of its section.
    QTest::newRow("missing key added") << other << "Logging"
                                       << "Mode Reg"
                                       << "True"
                                       << "True" << QByteArray(other + "Mode Reg=True\r\n");
    // The stored 70 characters come back as 59, while the file keeps all 70.
    const QByteArray longValue = "[Security]\r\nPW=" + QByteArray(70, 'p') + "\r\n";
    QTest::newRow("long value cut to 59") << longValue << "Security"
                                          << "PW"
                                          << "p" << QString(59, u'p') << longValue;
    // Quotes are removed before the ";" cut, so "x ; y" reads as "x".
    const QByteArray quoted = "[a]\r\nk=\"x ; y\"\r\n";
    QTest::newRow("quotes stripped first") << quoted << "a"
                                           << "k"
                                           << ""
                                           << "x" << quoted;
    // A UTF-8 byte-order mark before the first header does not hide the section.
    const QByteArray bom = "\xEF\xBB\xBF[System]\r\nComm Port=2\r\n";
    QTest::newRow("byte-order mark before the first section") << bom << "System"
                                                              << "Comm Port"
                                                              << "1"
                                                              << "2" << bom;
    // A file with LF line endings is read and is not rewritten with CRLF.
    const QByteArray lf = "[a]\nk=1\n";
    QTest::newRow("LF file read") << lf << "a"
                                  << "k"
                                  << ""
                                  << "1" << lf;
}

void TestSettings::readIni()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, defaultValue);
    QFETCH(QString, expected);
    QFETCH(QByteArray, after);

    store(content);
    QCOMPARE(ReadIni(section, key, defaultValue, sIniFile), expected);
    QCOMPARE(stored(), after);
}

void TestSettings::readIniEmptyDefaultCreatesNoFile()
{
    // With no file and an empty default, the result is empty and no file is created.
    QCOMPARE(ReadIni("Constants", "Row 1", "", sIniFile), QString());
    QVERIFY(!QFile::exists(iniFilePath()));
}

// A user who made the file read-only keeps it as it is: a missing key reads as its
// default and is not added.
void TestSettings::readIniLeavesReadOnlyFile()
{
    store("[System]\r\nComm Port=2\r\n");
    // Owner and group get read access only.
    QVERIFY(QFile::setPermissions(iniFilePath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QCOMPARE(ReadIni("System", "Rs", "0", sIniFile), QStringLiteral("0"));
    QCOMPARE(ReadIni("System", "Comm Port", "1", sIniFile), QStringLiteral("2"));
    // Writing to the read-only file reports failure and leaves the content as stored.
    QVERIFY(!WriteProfileString("System", "Comm Port", "1", sIniFile));
    QCOMPARE(stored(), QByteArray("[System]\r\nComm Port=2\r\n"));
}

// A bare name lives in the settings folder; a full path is taken as it stands.
void TestSettings::fileResolution()
{
    // A bare name writes into the settings folder.
    QVERIFY(WriteProfileString("System", "Rs", "20.5", sIniFile));
    QCOMPARE(stored(), QByteArray("[System]\r\nRs=20.5\r\n"));

    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString constants = elsewhere.filePath(QStringLiteral("pack.ini"));
    // A full path is used as given, outside the settings folder.
    QVERIFY(WriteProfileString("Constants", "Row 1", "12", constants));
    QCOMPARE(ReadIni("constants", "row 1", "", constants), QStringLiteral("12"));
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("pack.ini"))));
    // The bare name looks only in the settings folder, where no pack.ini exists, so the empty
    // default comes back.
    QCOMPARE(ReadIni("Constants", "Row 1", "", QStringLiteral("pack.ini")), QString());
}

void TestSettings::writeDelayFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("expected");

    // Any rejected text gives 0.07. Accepted text is, once surrounding blanks are trimmed, a whole
    // decimal number greater than 0 and at most 10 that fits a float.
    QTest::newRow("letters") << "abc" << 0.07f;
    QTest::newRow("empty") << "" << 0.07f;
    QTest::newRow("number then letters") << "0.05s" << 0.07f;
    QTest::newRow("two points") << "0.0.5" << 0.07f;
    QTest::newRow("decimal comma") << "0,05" << 0.07f;
    QTest::newRow("zero") << "0" << 0.07f;
    QTest::newRow("negative") << "-0.05" << 0.07f;
    // 1e-50 is below the smallest float, so it is rejected like zero.
    QTest::newRow("too small for a float") << "1e-50" << 0.07f;
    QTest::newRow("not a number") << "nan" << 0.07f;
    QTest::newRow("minus infinity") << "-1e400" << 0.07f;
    QTest::newRow("smallest step kept") << "0.001" << 0.001f;
    QTest::newRow("number") << "0.05" << 0.05f;
    QTest::newRow("blanks around") << " 0.2\t" << 0.2f;
    QTest::newRow("sign") << "+1.5" << 1.5f;
    // 10 is kept and 10.5 is rejected, so the upper bound is 10 inclusive.
    QTest::newRow("longest kept") << "10" << 10.0f;
    QTest::newRow("longer than any board needs") << "10.5" << 0.07f;
    QTest::newRow("huge") << "1e30" << 0.07f;
}

void TestSettings::writeDelayFromText()
{
    QFETCH(QString, text);
    QFETCH(float, expected);
    // QCOMPARE on floats compares with a relative tolerance, so 0.05f from text matches the
    // literal.
    QCOMPARE(::writeDelayFromText(text), expected);
}

// The settings code needs no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
