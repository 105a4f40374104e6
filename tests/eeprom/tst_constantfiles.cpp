// The constant-file format without a window: the keys a save writes and their order, the
// exact bytes of a new file, the keys of an existing file that a save keeps, a failing save
// that leaves the old file as it was, and the readings a load takes from a file.
#include "app/AppState.h"
#include "app/Settings.h"
#include "eeprom/ConstantFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty file
// compare the same.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE here return only from this helper; the failure is still recorded, but the
// calling test goes on, and a short write shows up as a size mismatch.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

// The engineering view with customer ID #1 in use; rows left out of `rows` have no name.
ConstantsSnapshot smallSnapshot()
{
    // Thirteen rows are filled below, so s.rows[i] is row i+1; row 13 has a value but no name, and
    // it is absent from the entries the write-order test expects.
    ConstantsSnapshot s;
    s.engineering = true;
    s.customerIds = {true, false, false};
    const QMap<int, QPair<QString, QString>> rows {
        {1, {"Initial LMD", "998"}}, {9, {"Customer ID#3", "C9"}}, {12, {"Customer ID #1", "5A"}}, {13, {"", "7"}}};
    // QMap::value gives an empty pair for rows 2 to 8, 10 and 11, so they have neither name nor
    // value.
    for (int r = 1; r <= 13; ++r)
        s.rows.append(rows.value(r));
    s.hex = {{"0x76", "1A"}, {"0x7B", "0C"}};
    s.senseResistor = "20";
    return s;
}

// Lowers the largest file this process may write for its lifetime, so a save fails on the
// way as on a full disk (also for root).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The limit in force is saved first so the destructor can put back exactly that.
        getrlimit(RLIMIT_FSIZE, &m_old);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // process, which is what lets the save report failure.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_old;
        // Only the soft limit is lowered; the hard limit stays, so the soft one can be raised back
        // afterwards.
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        // Undoes both steps in reverse order when the object leaves scope, also when a QVERIFY
        // inside that scope returns early.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

// Each private slot is one test, run in declaration order, and a slot with a _data twin runs once
// per row of its table; all files share one temporary folder that lasts the whole run.
class TestConstantFiles : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A file whose constants section holds the given lines, looked up as a load does.
    ProfileLookup fileWith(const QStringList& lines) const
    {
        // Every call rewrites the same lines.gg, so a lookup sees only the latest lines; the
        // Device name line comes first and the lines are joined with CRLF as in a saved file.
        const QString file = path("lines.gg");
        writeFile(file, ("[Device]\r\nName=kr4470X\r\n[Gas Gauge EEPROM Constants]\r\n" + lines.join("\r\n") + "\r\n").toUtf8());
        return constantsFileLookup(file);
    }

private slots:
    // Runs once before any test; a failure here skips every test, since every path points into
    // dir.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        qputenv("KR4470X_INI_DIR", dir.path().toLocal8Bit());
        sIniFile = QStringLiteral("kr4470X.ini");
    }

    // Expected order: device name, data units, the three boxes, named rows in row order, hex
    // constants, then the sense resistor; row 13, which has no name, writes nothing.
    void entriesInWriteOrder()
    {
        ConstantsSnapshot s = smallSnapshot();
        const QList<ProfileEntry> expected {
            {"Device", "Name", "kr4470X"},
            {"Configuration", "Data Units", "Engineering"},
            {"Gas Gauge EEPROM Constants", "Use CustID1", "True"},
            {"Gas Gauge EEPROM Constants", "Use CustID2", "False"},
            {"Gas Gauge EEPROM Constants", "Use CustID3", "False"},
            {"Gas Gauge EEPROM Constants", "Initial LMD", "998"},
            // One value under every name a load finds the row by with these boxes.
            {"Gas Gauge EEPROM Constants", "Customer ID#3", "C9"},
            {"Gas Gauge EEPROM Constants", "Initial Max Load", "C9"},
            {"Gas Gauge EEPROM Constants", "Customer ID #1", "5A"},
            {"Gas Gauge EEPROM Hex Constants", "0x76", "1A"},
            {"Gas Gauge EEPROM Hex Constants", "0x7B", "0C"},
            {"Gas Gauge EEPROM Constants", "Sense Resistor", "20"},
        };
        QCOMPARE(constantsFileEntries(s), expected);
        // Of these entries, only Data Units at index 1 depends on the view.
        s.engineering = false;
        QCOMPARE(constantsFileEntries(s)[1].value, QStringLiteral("Native"));
        // Relabelled, the row still goes under both names; as customer ID #3 under its own.
        s.engineering = true;
        // Index 8 is row 9; with its name swapped, entry 6 carries the row's current name and
        // entry 7 the other one, both with C9.
        s.rows[8].first = QStringLiteral("Initial Max Load");
        QCOMPARE(constantsFileEntries(s)[6], (ProfileEntry {"Gas Gauge EEPROM Constants", "Initial Max Load", "C9"}));
        QCOMPARE(constantsFileEntries(s)[7], (ProfileEntry {"Gas Gauge EEPROM Constants", "Customer ID#3", "C9"}));
        // With box 3 checked and the row named as a customer ID, it is written once: entry 7 is
        // already row 12.
        s.customerIds[2] = true;
        s.rows[8].first = QStringLiteral("Customer ID #3");
        QCOMPARE(constantsFileEntries(s)[6], (ProfileEntry {"Gas Gauge EEPROM Constants", "Customer ID #3", "C9"}));
        QCOMPARE(constantsFileEntries(s)[7].key, QStringLiteral("Customer ID #1"));
    }

    void newFileHasItsSectionsInFirstWriteOrder()
    {
        // The file does not exist yet, so its bytes come from the entries alone.
        const QString file = path("new.gg");
        QString error;
        QVERIFY2(saveProfileEntries(file, constantsFileEntries(smallSnapshot()), &error), qPrintable(error));
        // Sense Resistor is the last entry but lands inside the constants section, before the hex
        // section, because each section sits where its first entry appears; every line ends in
        // CRLF.
        QCOMPARE(readAll(file),
            QByteArray("[Device]\r\n"
                       "Name=kr4470X\r\n"
                       "[Configuration]\r\n"
                       "Data Units=Engineering\r\n"
                       "[Gas Gauge EEPROM Constants]\r\n"
                       "Use CustID1=True\r\n"
                       "Use CustID2=False\r\n"
                       "Use CustID3=False\r\n"
                       "Initial LMD=998\r\n"
                       "Customer ID#3=C9\r\n"
                       "Initial Max Load=C9\r\n"
                       "Customer ID #1=5A\r\n"
                       "Sense Resistor=20\r\n"
                       "[Gas Gauge EEPROM Hex Constants]\r\n"
                       "0x76=1A\r\n"
                       "0x7B=0C\r\n"));
        // Nothing is left beside it.
        QCOMPARE(QDir(dir.path()).entryList({"new.gg*"}, QDir::Files), QStringList {"new.gg"});
    }

    void savingOverAFileKeepsItsOtherKeys()
    {
        const QString file = path("old.gg");
        // The old file has bare LF endings, a leading comment, keys the snapshot does not write,
        // and a section of its own.
        writeFile(file,
            "; made by hand\n"
            "[Gas Gauge EEPROM Constants]\n"
            "Dsg Rate Comp Gain=12.0\n"
            "Initial Max Load=99\n"
            "Initial LMD=1\n"
            "Digital Filter / Self Dsg=4F\n"
            "[Notes]\n"
            "Line=bench 3\n");
        QString error;
        QVERIFY2(saveProfileEntries(file, constantsFileEntries(smallSnapshot()), &error), qPrintable(error));
        const ProfileLookup read = constantsFileLookup(file);
        // Keys and sections the entries do not mention keep their old values.
        QCOMPARE(read("Gas Gauge EEPROM Constants", "Dsg Rate Comp Gain"), QStringLiteral("12.0"));
        QCOMPARE(read("Gas Gauge EEPROM Constants", "Digital Filter / Self Dsg"), QStringLiteral("4F"));
        QCOMPARE(read("Notes", "Line"), QStringLiteral("bench 3"));
        // Keys the entries do name take the new value.
        QCOMPARE(read("Gas Gauge EEPROM Constants", "Initial LMD"), QStringLiteral("998"));
        // The row's other name holds the row's value too, not an older one.
        QCOMPARE(read("Gas Gauge EEPROM Constants", "Initial Max Load"), QStringLiteral("C9"));
        QCOMPARE(read("Device", "Name"), QStringLiteral("kr4470X"));
        // The leading comment survives and is rewritten with CRLF.
        QVERIFY(readAll(file).startsWith("; made by hand\r\n"));
    }

    void failingSaveLeavesNothingBehind_data()
    {
        QTest::addColumn<QString>("target");
        // Each row names a target that cannot become a file: a path under a regular file, an empty
        // name, and an existing folder.
        QTest::newRow("parent is a regular file") << "plain.txt/x.gg";
        QTest::newRow("no name") << "";
        QTest::newRow("a folder") << "folder.gg";
    }
    void failingSaveLeavesNothingBehind()
    {
        QFETCH(QString, target);
        // Rewritten on every row so the final check sees known content; mkpath does nothing when
        // the folder already exists.
        writeFile(path("plain.txt"), "not a folder\n");
        QDir(dir.path()).mkpath("folder.gg");
        // The empty row passes an empty name rather than a path built from dir.
        const QString file = target.isEmpty() ? QString() : dir.filePath(target);
        QString error;
        // Failure needs both a false return and a non-empty message.
        QVERIFY(!saveProfileEntries(file, constantsFileEntries(smallSnapshot()), &error));
        QVERIFY(!error.isEmpty());
        // The regular file standing where a folder would be must keep its bytes.
        QCOMPARE(readAll(path("plain.txt")), QByteArray("not a folder\n"));
    }

    void failingSaveLeavesTheOldFile_data()
    {
        QTest::addColumn<int>("room");
        // The old file is 43 bytes, so the limit runs from 44 to 203 bytes, all below the new
        // contents of over 300 bytes; each row stops the write at a different point.
        for (int room : {1, 40, 80, 120, 160})
            QTest::addRow("%d bytes more than the old file", room) << room;
    }
    void failingSaveLeavesTheOldFile()
    {
        QFETCH(int, room);
        const QString file = path("kept.gg");
        // The file has the Device name line, so the save has an existing file to replace.
        const QByteArray old = "[Device]\r\nName=kr4470X\r\n[Notes]\r\nLine=old\r\n";
        writeFile(file, old);
        QString error;
        {
            // Room for the old file, not for the new one.
            FileSizeLimit limit(rlim_t(old.size() + room));
            QVERIFY(!saveProfileEntries(file, constantsFileEntries(smallSnapshot()), &error));
        }
        // The limit is already lifted here, at the end of the block above, so reading the file
        // back and later tests are not bound by it.
        QVERIFY(!error.isEmpty());
        // The old bytes must be intact, and no partial file may remain beside them.
        QCOMPARE(readAll(file), old);
        QCOMPARE(QDir(dir.path()).entryList({"kept.gg*"}, QDir::Files), QStringList {"kept.gg"});
    }

    void productName_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("valid");
        // The Name value is trimmed of blanks but compared with letter case, and must match the
        // whole product name.
        QTest::newRow("exact") << QByteArray("Name=kr4470X") << true;
        QTest::newRow("blanks around") << QByteArray("Name = kr4470X ") << true;
        QTest::newRow("other letter case") << QByteArray("Name=KR4470X") << false;
        QTest::newRow("other product") << QByteArray("Name=kr4470") << false;
        QTest::newRow("missing") << QByteArray("Model=kr4470X") << false;
    }
    void productName()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, valid);
        const QString file = path("name.gg");
        // The file holds only the Device section with the one line.
        writeFile(file, "[Device]\r\n" + line + "\r\n");
        QCOMPARE(isConstantsFile(constantsFileLookup(file)), valid);
    }

    void settingsOfAFile()
    {
        const QString file = path("settings.gg");
        // Each box gets a different spelling of a true value.
        const QByteArray data = "[Configuration]\r\nData Units=Engineering\r\n"
                                "[Gas Gauge EEPROM Constants]\r\nUse CustID1=True\r\nUse CustID2=true\r\n"
                                "Use CustID3=Yes\r\nInitial LMD=998\r\n";
        writeFile(file, data);
        const ProfileLookup read = constantsFileLookup(file);
        QVERIFY(engineeringUnitsOf(read));
        // Only the exact text True checks a box; "true" and "Yes" leave boxes 2 and 3 unchecked.
        QCOMPARE(customerIdsOf(read, ConstantView::Engineering), (std::array<bool, 3> {true, false, false}));
        // An empty key and a key the file lacks both give an empty text, and key lookup ignores
        // letter case, so "initial lmd" finds 998.
        QCOMPARE(valuesOf(read, kConstantsSection, {"Initial LMD", "", "EDVF Threshold", "initial lmd"}),
            (QStringList {"998", "", "", "998"}));
        // Missing keys read as empty and are never written into the file.
        QCOMPARE(readAll(file), data);
        // Data Units is compared with letter case, so "engineering" does not select the
        // engineering view.
        writeFile(file, "[Configuration]\r\nData Units=engineering\r\n");
        QVERIFY(!engineeringUnitsOf(constantsFileLookup(file)));
        // With no box keys and no customer-ID rows, no box is checked.
        QCOMPARE(customerIdsOf(constantsFileLookup(file), ConstantView::Native), (std::array<bool, 3> {false, false, false}));
    }

    // Files written before the boxes were saved carry no "Use CustID" keys: a value under a
    // customer-ID row name checks that box, so the value reaches its byte, unless the file
    // also holds a plain row of that byte in its view; a key with a value still decides.
    void customerIdsOfOlderFiles_data()
    {
        QTest::addColumn<bool>("engineering");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("boxes");
        // The boxes column has one character per box, x checked and - not.
        QTest::newRow("no keys, no ID rows") << false << QStringList {"Discharge Rate Comp=A7"} << "---";
        QTest::newRow("no keys, ID #2") << false << QStringList {"Customer ID #2=A7"} << "-x-";
        QTest::newRow("no keys, IDs #1 and #3")
            << true << QStringList {"Customer ID #1=11", "Customer ID #3=33"} << "x-x";
        // An ID row with an empty value checks no box.
        QTest::newRow("no keys, ID row without a value") << false << QStringList {"Customer ID #2="} << "---";
        // A box key with a value wins over the rows in either direction.
        QTest::newRow("key False decides") << false << QStringList {"Use CustID2=False", "Customer ID #2=A7"} << "---";
        QTest::newRow("key True decides") << false << QStringList {"Use CustID1=True", "Temperature Comp=A1"} << "x--";
        // An empty box key counts as absent, so the ID row checks box 2.
        QTest::newRow("key without a value: the rows decide")
            << false << QStringList {"Use CustID2=", "Customer ID #2=A7"} << "-x-";
        // Without the blank before #3, the name does not count as a customer-ID row.
        QTest::newRow("the idle half's old name is no ID") << false << QStringList {"Customer ID#3=C9"} << "---";
        // Both readings of one byte: the plain rows stay, as an unchecked box reads them.
        QTest::newRow("both readings of &H7F, native")
            << false << QStringList {"Temperature Comp=A1", "Customer ID #1=A5"} << "---";
        QTest::newRow("both readings of &H7F, only the idle half's row")
            << true << QStringList {"Temperature Comp Offset=3", "Customer ID #1=A5"} << "---";
        QTest::newRow("both readings of &H7D, under the relabelled name")
            << false << QStringList {"Initial Max Load=99", "Customer ID #3=51"} << "---";
        QTest::newRow("both readings of &H7D, under the name as built")
            << true << QStringList {"Customer ID#3=33", "Customer ID #3=51"} << "---";
        // Plain rows from the other view or of another byte do not keep box 1 unchecked.
        QTest::newRow("a plain row of the other view does not count")
            << false << QStringList {"Temperature Comp Gain=1.0", "Customer ID #1=A5"} << "x--";
        QTest::newRow("a plain row of another byte does not count")
            << false << QStringList {"Discharge Rate Comp=A7", "Customer ID #1=A5"} << "x--";
    }
    void customerIdsOfOlderFiles()
    {
        QFETCH(bool, engineering);
        QFETCH(QStringList, lines);
        QFETCH(QString, boxes);
        const CustomerIds ids = customerIdsOf(
            fileWith(lines), engineering ? ConstantView::Engineering : ConstantView::Native);
        // Turns the three booleans into a string such as "x-x" so a failure prints all boxes at
        // once.
        QCOMPARE(QString("%1%2%3").arg(ids[0] ? 'x' : '-').arg(ids[1] ? 'x' : '-').arg(ids[2] ? 'x' : '-'), boxes);
    }

    // A row is found under every name it goes by, and named by the key its text was under;
    // texts under two of its names must each be a value, of one byte.
    void rowUnderEveryName_data()
    {
        QTest::addColumn<bool>("engineering");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("conflict");
        // Columns: the view, the file lines, the key the text was read under, the text, and the
        // one expected conflict message, empty when there is none.
        QTest::newRow("the name as built") << true << QStringList {"Customer ID#3=C9"} << "Customer ID#3" << "C9" << "";
        QTest::newRow("the relabelled name")
            << true << QStringList {"Initial Max Load=C9"} << "Initial Max Load" << "C9" << "";
        // A blank text counts as absent, so the other name supplies the row.
        QTest::newRow("one of them blank")
            << true << QStringList {"Customer ID#3= ", "Initial Max Load=C9"} << "Initial Max Load" << "C9" << "";
        QTest::newRow("neither") << true << QStringList {"Taper Current=100"} << "Customer ID#3" << "" << "";
        // In the native view 12 and 12.4 reach the same byte, so there is no conflict and the
        // first text keeps its spelling.
        QTest::newRow("the same byte written two ways")
            << false << QStringList {"Customer ID#3=12", "Initial Max Load=12.4"} << "Customer ID#3" << "12" << "";
        QTest::newRow("the same hex byte in two letter cases")
            << true << QStringList {"Customer ID#3=c9", "Initial Max Load=C9"} << "Customer ID#3" << "c9" << "";
        // Texts giving different bytes yield one message naming both keys and texts; the first
        // text still becomes the value.
        QTest::newRow("two bytes")
            << false << QStringList {"Customer ID#3=51", "Initial Max Load=99"} << "Customer ID#3" << "51"
            << "\"Customer ID#3\" (\"51\") and \"Initial Max Load\" (\"99\") give one row two different bytes";
        QTest::newRow("a byte and a text that is none")
            << false << QStringList {"Customer ID#3=C9", "Initial Max Load=60"} << "Customer ID#3" << "C9"
            << "\"Customer ID#3\" (\"C9\") and \"Initial Max Load\" (\"60\") give one row two different bytes";
        // A leading blank does not make 51 a different byte.
        QTest::newRow("the same byte with a blank before it")
            << false << QStringList {"Customer ID#3=51", "Initial Max Load= 51"} << "Customer ID#3" << "51" << "";
        // A later text is judged as a single text is, not by the number it starts with.
        QTest::newRow("a hex text beside 0 in a decimal row")
            << false << QStringList {"Customer ID#3=0", "Initial Max Load=C9"} << "Customer ID#3" << "0"
            << "\"Initial Max Load\" (\"C9\") is not a number";
        QTest::newRow("trailing letters beside the same number")
            << false << QStringList {"Customer ID#3=51", "Initial Max Load=51abc"} << "Customer ID#3" << "51"
            << "\"Initial Max Load\" (\"51abc\") is not a number";
        QTest::newRow("a number too large beside a byte")
            << false << QStringList {"Customer ID#3=51", "Initial Max Load=1e400"} << "Customer ID#3" << "51"
            << "\"Initial Max Load\" (\"1e400\") is a number too large for its byte";
        QTest::newRow("no hex byte beside one")
            << true << QStringList {"Customer ID#3=C9", "Initial Max Load=C9G"} << "Customer ID#3" << "C9"
            << "\"Initial Max Load\" (\"C9G\") is not one or two hex digits";
        // The first text is the caller's to judge; only the later one is named here.
        QTest::newRow("two texts that are none")
            << false << QStringList {"Customer ID#3=C9", "Initial Max Load=51abc"} << "Customer ID#3" << "C9"
            << "\"Initial Max Load\" (\"51abc\") is not a number";
    }
    void rowUnderEveryName()
    {
        QFETCH(bool, engineering);
        QFETCH(QStringList, lines);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, conflict);
        const auto view = engineering ? ConstantView::Engineering : ConstantView::Native;
        const qsizetype maxLoad = engineering ? 8 : 7; // row 9 or 8
        const FileRowTexts rows = rowTextsOf(fileWith(lines), view, RowContext {20.0f, engineering, {}});
        // The engineering view yields 13 row texts and the native view 10.
        QCOMPARE(rows.values.size(), engineering ? 13 : 10);
        // names holds the key each text was read under, so a relabelled row reports whichever name
        // supplied it.
        QCOMPARE(rows.names[maxLoad], name);
        QCOMPARE(rows.values[maxLoad], value);
        // conflicts is an empty list when the texts agree, otherwise exactly one message.
        QCOMPARE(rows.conflicts, conflict.isEmpty() ? QStringList() : QStringList {conflict});
    }

    void senseResistor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("description");
        QTest::newRow("whole") << "20" << true << 20.0f << "";
        // Negative and fractional texts are accepted as they are and compared as floats.
        QTest::newRow("negative") << "-5" << true << -5.0f << "";
        QTest::newRow("three decimals") << "12.346" << true << 12.346f << "";
        // An empty text is reported as missing, with its own message.
        QTest::newRow("missing") << "" << false << 0.0f << "\"Sense Resistor\" is missing";
        QTest::newRow("not a number")
            << "abc" << false << 0.0f << "\"Sense Resistor\" (\"abc\") is not a number greater than 0";
        QTest::newRow("trailing letters")
            << "20x" << false << 0.0f << "\"Sense Resistor\" (\"20x\") is not a number greater than 0";
        // 1e39 exceeds the largest float, about 3.4e38, so it is refused as too large rather than
        // as not a number.
        QTest::newRow("beyond a float")
            << "1e39" << false << 0.0f << "\"Sense Resistor\" (\"1e39\") is a number too large for a sense resistor";
    }
    void senseResistor()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(float, value);
        QFETCH(QString, description);
        // The lambda answers only Sense Resistor in the constants section and gives an empty text
        // for every other key, so the function is tested without a file.
        const ProfileLookup lookup = [text](const QString& section, const QString& key) {
            return section == kConstantsSection && key == QLatin1String("Sense Resistor") ? text : QString();
        };
        QString error;
        const std::optional<float> rs = senseResistorOf(lookup, &error);
        QCOMPARE(rs.has_value(), ok);
        // The error text is compared only on failure; on success its content is not checked.
        if (ok)
            QCOMPARE(*rs, value);
        else
            QCOMPARE(error, description);
    }
};

// QTEST_GUILESS_MAIN starts a QCoreApplication, so the tests run without a window system.
QTEST_GUILESS_MAIN(TestConstantFiles)
#include "tst_constantfiles.moc"
