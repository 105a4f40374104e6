// The constants commands over an in-memory link that can lose chosen transfers, refuse chosen
// reads and close the window at a chosen frame: a lost cell write or pack-configuration read
// shows on the status bar, a read that fails gives no value to a cell, the hex image or the
// other bits of a byte, and a window closed in the middle of a programming sequence still
// ends the pulse and closes the programming gate, writing no further row.
#include "FakeSerialLink.h"
#include "ScriptedDialogs.h"
#include "app/AppState.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "comm/CommState.h"
#include "comm/CommStatus.h"
#include "comm/Communication.h"
#include "comm/frmRS232.h"
#include "eeprom/EepromCommands.h"
#include "eeprom/FlashGrids.h"
#include "eeprom/FlashRows.h"
#include "platform/FlexGrid.h"
#include "platform/ProgramEnding.h"
#include "production/TestGrids.h"
#include "startup/Startup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <array>

namespace {

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(static_cast<char>(b));
    return out;
}

// The first four bytes of a frame: sync, command, two data bytes.
const QByteArray kGateClosed = bytes({0xAA, 0x51, 0x6E, 0x00});
const QByteArray kPulseOn = bytes({0xAA, 0x41, 0x01, 0x00});
const QByteArray kPulseOff = bytes({0xAA, 0x41, 0x00, 0x00});

const QString kOk = QStringLiteral("Communication Status OK");
// The board's error status, with a byte 4 that a failed read must not pass on.
const QByteArray kRefusedRead = bytes({0xAA, 0x80, 0x04, 0x03, 0x00});

// The EEPROM constant bytes &H76..&H7F.
QList<int> eepromAddresses()
{
    QList<int> out;
    for (int a = 0x76; a <= 0x7F; ++a)
        out << a;
    return out;
}

} // namespace

class TestEepromLinkFaults : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    FakeSerialLink* link = nullptr;

    // A gauge behind the fake link: registers that keep what is written, addresses whose
    // reads and writes get no answer, and addresses whose reads the board refuses.
    std::array<uint8_t, 256> registers {};
    QSet<int> silent;
    QSet<int> refused;
    // Addresses whose next read only the board refuses, and addresses whose writes get no
    // answer.
    QSet<int> refusedOnce;
    QSet<int> writeLost;
    // The window closes when the `occurrence`-th frame starting with `closeAt` goes out.
    QByteArray closeAt;
    int occurrence = 0;

    QList<QByteArray> frames() const
    {
        QList<QByteArray> out;
        for (const QByteArray& f : link->written)
            out << f.left(4);
        return out;
    }

    QByteArray answer(const QByteArray& frame)
    {
        if (!closeAt.isEmpty() && frame.startsWith(closeAt) && --occurrence == 0)
            platform::setProgramEnding(true);
        const int command = static_cast<uint8_t>(frame[1]);
        const int address = static_cast<uint8_t>(frame[2]);
        const bool registerAccess = command == 0x50 || command == 0x51;
        if (registerAccess && silent.contains(address))
            return {};
        if (command == 0x50 && refused.contains(address))
            return kRefusedRead;
        if (command == 0x50 && refusedOnce.remove(address))
            return kRefusedRead;
        if (command == 0x51 && writeLost.contains(address))
            return {};
        if (command == 0x51)
            registers[static_cast<size_t>(address)] = static_cast<uint8_t>(frame[3]);
        const int value = command == 0x50 ? registers[static_cast<size_t>(address)] : 0;
        return bytes({0xAA, 0x00, 0x00, value, 0x00});
    }

    platform::FlexGrid* grid(int i) { return Form2::instance().gFlash[static_cast<size_t>(i)]; }
    QStringList values()
    {
        QStringList out;
        for (int r = 1; r < grid(0)->Rows(); ++r)
            out << grid(0)->TextMatrix(r, 1);
        return out;
    }
    // The hex image's data cell of the byte at `address`.
    QString imageCell(int address)
    {
        const int i = address - 0x76;
        return grid(1)->TextMatrix(1 + i % 5, i < 5 ? 1 : 3);
    }
    // The addresses a frame log writes to.
    QSet<int> writtenAddresses() const
    {
        QSet<int> out;
        for (const QByteArray& f : link->written) {
            if (static_cast<uint8_t>(f[1]) == 0x51)
                out << static_cast<uint8_t>(f[2]);
        }
        return out;
    }

    QLineEdit* openEditor(int row)
    {
        Form2& f = Form2::instance();
        f.gFlash[0]->setRow(row);
        f.gFlash[0]->setCol(1);
        gFlash_MouseDown(0, 1, 0, 2100, 300);
        gFlash_Click(0);
        return f.txtFlashWrite[0];
    }

private slots:
    void initTestCase()
    {
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
        sIniFile = QStringLiteral("kr4470X.ini");
    }

    void init()
    {
        dialogs = std::make_unique<ScriptedDialogs>();
        auto fake = std::make_unique<FakeSerialLink>();
        link = fake.get();
        link->responder = [this](const QByteArray& frame) { return answer(frame); };
        frmRS232::instance().setSerialLink(std::move(fake));
        frmRS232::instance().resetForTesting();
        bCommPortOK = true;
        sngWriteDelay = 0.01f;
        registers = {};
        silent.clear();
        refused.clear();
        refusedOnce.clear();
        writeLost.clear();
        closeAt.clear();
        occurrence = 0;

        Form2& f = Form2::instance();
        connectHandlers(f);
        InitFlashGrids(0);
        InitTestGrids();
        f.txtRs->setText(QStringLiteral("20"));
        bShowAutoProgMsg = false;
        bFlashIdle = true;
        constantsEditAllowed = true; // the "Engineering" page after a master login
        f.ChkEngUnits[0]->setChecked(true);
        QVERIFY(bUseEngUnits);
        link->written.clear();
        dialogs->shown.clear();
    }

    void cleanup()
    {
        platform::setProgramEnding(false);
        Form2::unload();
        dialogs.reset();
        bCommPortOK = false;
    }

    // The engineer's Enter on a cell whose write and read-back are lost.
    void cellWriteShowsItsTransferStatus_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("write and read-back lost") << false;
        QTest::newRow("answered") << true;
    }
    void cellWriteShowsItsTransferStatus()
    {
        QFETCH(bool, answered);
        if (!answered)
            silent << 0x77;
        QLineEdit* editor = openEditor(2);
        QVERIFY(!editor->isHidden());
        editor->setText(QStringLiteral("3200"));
        ShowCommStatus(answered ? 98 : 0); // the bar must change either way
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(frames().first(), bytes({0xAA, 0x51, 0x6E, 0xDD}));
        QCOMPARE(frames().last(), kGateClosed);
        if (answered)
            QCOMPARE(CommStatusPanel::instance().text(), kOk);
        else
            QVERIFY2(CommStatusPanel::instance().text() != kOk, qPrintable(CommStatusPanel::instance().text()));
        QVERIFY(dialogs->shown.isEmpty()); // the gate's own writes were answered
    }

    // The customer-ID boxes read the pack-configuration byte; a read that fails leaves its
    // byte in the image unknown, and a click is warned as when nothing arrived, whatever
    // byte the refusal carried.
    void customerIdReadShowsItsTransferStatus_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("read lost") << "lost";
        QTest::newRow("read refused") << "refused";
        QTest::newRow("answered") << "answered";
    }
    void customerIdReadShowsItsTransferStatus()
    {
        QFETCH(QString, reply);
        const bool answered = reply == "answered";
        if (reply == "lost")
            silent << 0x7C;
        if (reply == "refused")
            refused << 0x7C;
        registers[0x7C] = 0x07;
        yEEShadow[6] = 0x5A;
        ShowCommStatus(answered ? 98 : 0);
        chkUseAsId_MouseDown(0); // the press of a mouse click
        Form2::instance().chkUseAsId[0]->setChecked(true);
        QCOMPARE(frames(), (QList<QByteArray> {bytes({0xAA, 0x50, 0x7C, 0x00})}));
        QCOMPARE(dialogs->texts(), answered ? QStringList() : QStringList {"Must set pkcfg[0]=1"});
        if (answered) {
            QCOMPARE(CommStatusPanel::instance().text(), kOk);
            QCOMPARE(yEEShadow[6], std::optional<uint8_t>(0x07));
        } else {
            QVERIFY2(CommStatusPanel::instance().text() != kOk, qPrintable(CommStatusPanel::instance().text()));
            QVERIFY(!yEEShadow[6]);
        }
    }

    // Read EEPROM over a board that refuses reads, or does not answer them: the rows of the
    // failed bytes get no text and their image bytes show empty, instead of what byte 4 of
    // the refusal (03) or nothing (00) reads as; Write all then names them.
    void failedReadsGiveNoValue_data()
    {
        QTest::addColumn<QList<int>>("failing");
        QTest::addColumn<bool>("answered"); // refused with the error status, else silent
        QTest::addColumn<QList<int>>("emptyRows");
        const QList<int> all {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
        QTest::newRow("every read refused") << eepromAddresses() << true << all;
        QTest::newRow("no reply") << eepromAddresses() << false << all;
        QTest::newRow("pack configuration refused") << QList<int> {0x7C} << true << QList<int> {8};
        QTest::newRow("shared byte refused") << QList<int> {0x7E} << true << QList<int> {10, 11};
    }
    void failedReadsGiveNoValue()
    {
        QFETCH(QList<int>, failing);
        QFETCH(bool, answered);
        QFETCH(QList<int>, emptyRows);
        for (int a : eepromAddresses())
            registers[static_cast<size_t>(a)] = 0x61;
        for (int a : failing)
            (answered ? refused : silent) << a;
        Form2& f = Form2::instance();
        f.lblChgTermVltg->setText(QStringLiteral("before"));
        cmdReadAllFlash_Click();
        for (int r = 1; r < grid(0)->Rows(); ++r)
            QCOMPARE(grid(0)->TextMatrix(r, 1).isEmpty(), emptyRows.contains(r));
        for (int a : eepromAddresses())
            QCOMPARE(imageCell(a), failing.contains(a) ? QString() : QStringLiteral("61"));
        QVERIFY(CommStatusPanel::instance().text() != kOk);
        // A pack-configuration byte nobody read paints no bits.
        if (failing.contains(0x7C))
            QCOMPARE(f.lblChgTermVltg->text(), QStringLiteral("before"));

        link->written.clear();
        cmdWriteAllFlash_Click();
        QVERIFY(link->written.isEmpty());
        QVERIFY(dialogs->texts().last().startsWith("Nothing was written to the module: "));
        if (failing.contains(0x7C))
            QVERIFY(dialogs->texts().last().contains("\"Pack Configuration\" has no value (it takes one or two hex digits)"));
    }

    // Write all over a board that refuses the read-backs: each cell keeps the value written,
    // the image shows none of the bytes, and a row that writes part of a byte writes nothing
    // without the byte's other bits.
    void writeAllKeepsTheWrittenValuesWhenReadBacksFail()
    {
        const QStringList texts {
            "998", "3000", "2800", "3.0", "12.0", "1.17", "96.0", "61", "A0", "24.6", "2", "1.0", "4"};
        for (int r = 1; r < grid(0)->Rows(); ++r)
            grid(0)->setTextMatrix(r, 1, texts[r - 1]);
        for (int a : eepromAddresses())
            refused << a;
        cmdWriteAllFlash_Click();
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(values(), texts);
        for (int a : eepromAddresses())
            QCOMPARE(imageCell(a), QString());
        QVERIFY(CommStatusPanel::instance().text() != kOk);
        // The whole bytes went out; the shared bytes, all bit fields here, did not.
        QCOMPARE(writtenAddresses(), (QSet<int> {0x6E, 0x76, 0x77, 0x78, 0x79, 0x7B, 0x7C, 0x7D}));
        QCOMPARE(int(registers[0x77]), 119);
        QCOMPARE(int(registers[0x7C]), 0x61);
    }

    // Write all whose write does not land but whose byte reads back: the cell keeps the value
    // chosen, not the module's old bits, which the next START would program as if chosen.
    void writeAllKeepsTheChosenValueWhenItsWriteDoesNotLand_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("firstReadOnly"); // the bit field's first read refused, else the write
        QTest::newRow("shared byte's first read refused") << 0x7F << 12 << true;
        QTest::newRow("whole byte's write lost") << 0x77 << 2 << false;
    }
    void writeAllKeepsTheChosenValueWhenItsWriteDoesNotLand()
    {
        QFETCH(int, address);
        QFETCH(int, row);
        QFETCH(bool, firstReadOnly);
        const QStringList texts {
            "998", "3000", "2800", "3.0", "12.0", "1.17", "96.0", "61", "A0", "24.6", "2", "1.0", "4"};
        for (int r = 1; r < grid(0)->Rows(); ++r)
            grid(0)->setTextMatrix(r, 1, texts[r - 1]);
        registers[static_cast<size_t>(address)] = 0x10;
        if (firstReadOnly)
            refusedOnce << address;
        else
            writeLost << address;
        cmdWriteAllFlash_Click();
        QCOMPARE(grid(0)->TextMatrix(row, 1), texts[row - 1]);
        QVERIFY(CommStatusPanel::instance().text() != kOk);
        // The image shows what the module holds (the shared byte's other row wrote its half).
        QCOMPARE(imageCell(address), QStringLiteral("%1").arg(registers[static_cast<size_t>(address)], 2, 16, QChar(u'0')).toUpper());
        QCOMPARE(int(registers[static_cast<size_t>(address)]) & (firstReadOnly ? 0xF0 : 0xFF), 0x10);
    }

    // The cell editor's Enter whose read-back fails: the cell shows the typed value, the
    // image's byte shows empty; a bit field whose byte cannot be read is not written.
    void cellEditKeepsTheTypedValueWhenItsReadBackFails_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("written");
        QTest::newRow("whole byte") << 2 << 0x77 << "3200" << true;
        QTest::newRow("high nibble") << 12 << 0x7F << "1" << false;
    }
    void cellEditKeepsTheTypedValueWhenItsReadBackFails()
    {
        QFETCH(int, row);
        QFETCH(int, address);
        QFETCH(QString, typed);
        QFETCH(bool, written);
        refused << address;
        grid(1)->setTextMatrix(2, 1, QStringLiteral("77"));
        grid(1)->setTextMatrix(5, 3, QStringLiteral("7F"));
        QLineEdit* editor = openEditor(row);
        editor->setText(typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(grid(0)->TextMatrix(row, 1), typed);
        QCOMPARE(imageCell(address), QString());
        QCOMPARE(writtenAddresses().contains(address), written);
        QVERIFY(CommStatusPanel::instance().text() != kOk);
    }

    // The window closes while a frame of the sequence is on its way: the operation stops at
    // its next step, yet a pulse that was started is ended and the gate is closed last.
    void closingEndsThePulseAndClosesTheGate_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("trigger");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<int>("pulses");         // programming pulses started, each one ended
        QTest::addColumn<int>("firstUntouched"); // no register from here up is written or read
        QTest::addColumn<bool>("endsWithPulse"); // pulse off just before the gate closes
        QTest::newRow("Write all, during row 3's pulse") << "writeAll" << kPulseOn << 3 << 3 << 0x79 << true;
        QTest::newRow("Write all, during row 3's write")
            << "writeAll" << bytes({0xAA, 0x51, 0x78}) << 1 << 2 << 0x79 << false;
        QTest::newRow("Write all, during the first pulse") << "writeAll" << kPulseOn << 1 << 1 << 0x77 << true;
        QTest::newRow("cell editor, during its write")
            << "enter" << bytes({0xAA, 0x51, 0x77}) << 1 << 0 << 0x78 << false;
        QTest::newRow("cell editor, during its pulse") << "enter" << kPulseOn << 1 << 1 << 0x78 << true;
    }
    void closingEndsThePulseAndClosesTheGate()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, trigger);
        QFETCH(int, occurrence);
        QFETCH(int, pulses);
        QFETCH(int, firstUntouched);
        QFETCH(bool, endsWithPulse);
        QLineEdit* editor = nullptr;
        if (operation == "enter") {
            editor = openEditor(2);
            editor->setText(QStringLiteral("3200"));
        } else {
            // Write all runs only with a value in every row: 0, or 00 in the hex rows.
            platform::FlexGrid* g = Form2::instance().gFlash[0];
            for (int r = 1; r < g->Rows(); ++r)
                g->setTextMatrix(r, 1, r == 8 || r == 9 ? QStringLiteral("00") : QStringLiteral("0"));
        }
        link->written.clear();
        closeAt = trigger;
        this->occurrence = occurrence;
        if (editor)
            txtFlashWrite_KeyPress(0, 13);
        else
            cmdWriteAllFlash_Click();
        QVERIFY(platform::programEnding());

        const QList<QByteArray> log = frames();
        QVERIFY(!log.isEmpty());
        QCOMPARE(log.last(), kGateClosed);
        int started = 0;
        for (int i = 0; i < log.size(); ++i) {
            if (log[i] == kPulseOn) {
                ++started;
                QVERIFY2(i + 1 < log.size() && log[i + 1] == kPulseOff, "every pulse is ended at once");
            }
            const int command = static_cast<uint8_t>(log[i][1]);
            const int address = static_cast<uint8_t>(log[i][2]);
            if (command == 0x50 || command == 0x51)
                QVERIFY2(address == 0x6E || address < firstUntouched,
                    qPrintable(QStringLiteral("register %1 touched after the close").arg(address, 0, 16)));
        }
        QCOMPARE(started, pulses);
        int beforeGate = log.size() - 1;
        while (beforeGate > 0 && log[beforeGate] == kGateClosed)
            --beforeGate;
        QCOMPARE(log[beforeGate] == kPulseOff, endsWithPulse);
    }

    // A Read EEPROM interrupted by the closing window reads no further row.
    void closingStopsReadEeprom()
    {
        closeAt = bytes({0xAA, 0x50, 0x78});
        occurrence = 1;
        cmdReadAllFlash_Click();
        QVERIFY(platform::programEnding());
        for (const QByteArray& f : frames())
            QVERIFY(static_cast<uint8_t>(f[2]) <= 0x78);
    }
};

QTEST_MAIN(TestEepromLinkFaults)
#include "tst_eepromlinkfaults.moc"
