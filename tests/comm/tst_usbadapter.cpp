// The USB adapter operations of frmUSB over a scripted adapter: the calls each operation makes
// and their argument order, the word and block conversions, the block length clamp, and the
// program's own adapter, which finds none.
#include "ScriptedUsbAdapter.h"

#include "comm/NoUsbAdapter.h"
#include "comm/frmUSB.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {
using Ids = QList<int>;
}

// Each test installs a new scripted adapter. status[id] sets the result of the adapter function
// with that id, ids() lists the function ids called in order, and calls[i].args holds each call's
// arguments.
class TestUsbAdapter : public QObject {
    Q_OBJECT
    ScriptedUsbAdapter* fake = nullptr;

    // A single instance serves every test, so init swaps its adapter each time.
    frmUSB& form() { return frmUSB::instance(); }

private slots:
    // Runs before any init call, so it sees the adapter frmUSB created for itself.
    void initTestCase()
    {
        // Created on first use with the program's own adapter.
        QVERIFY(dynamic_cast<NoUsbAdapter*>(&form().Vorlex1()) != nullptr);
    }

    // frmUSB owns the adapter; `fake` stays valid only until the next setAdapter call.
    void init()
    {
        auto adapter = std::make_unique<ScriptedUsbAdapter>();
        fake = adapter.get();
        form().setAdapter(std::move(adapter));
    }

    // The window has exactly four child widgets, and each must carry an accessible name. The
    // singleton accessor must return the same object every time.
    void window()
    {
        QCOMPARE(form().windowTitle(), QStringLiteral("USB Driver Installation"));
        QCOMPARE(form().lblInstructions->text(), QStringLiteral("Instructions for USB Driver Installation"));
        QCOMPARE(form().lblVersionCaption->text(), QStringLiteral("Your Windows version is reported as:"));
        QCOMPARE(&frmUSB::instance(), &form());
        const auto widgets = form().findChildren<QWidget*>();
        QCOMPARE(widgets.size(), 4);
        for (QWidget* w : widgets)
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        // Its button has nothing to do: clicking it calls no adapter function.
        QTest::mouseClick(form().cmdOK, Qt::LeftButton);
        QVERIFY(fake->calls.isEmpty());
    }

    // Id 7 lists free devices and id 5 opens one. A count of zero or less stops before any open,
    // even when names are listed. Otherwise the text before the first comma is opened; for
    // example, "USB0,USB1," opens "USB0". With no comma the whole string is opened, and ",USB1"
    // opens an empty name. A nonzero open status (3) gives false.
    void openFirstFreeDevice_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("names");
        QTest::addColumn<int>("openStatus");
        QTest::addColumn<Ids>("ids");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("result");
        QTest::newRow("none free") << 0 << "" << 0 << Ids {7} << "" << false;
        QTest::newRow("none free but names listed") << 0 << "USB0," << 0 << Ids {7} << "" << false;
        QTest::newRow("negative count") << -1 << "USB0," << 0 << Ids {7} << "" << false;
        QTest::newRow("first of two") << 2 << "USB0,USB1," << 0 << Ids {7, 5} << "USB0" << true;
        QTest::newRow("open refused") << 1 << "USB0," << 3 << Ids {7, 5} << "USB0" << false;
        QTest::newRow("no separator") << 1 << "Adapter A" << 0 << Ids {7, 5} << "Adapter A" << true;
        QTest::newRow("empty first name") << 1 << ",USB1" << 0 << Ids {7, 5} << "" << true;
    }
    void openFirstFreeDevice()
    {
        QFETCH(int, count);
        QFETCH(QString, names);
        QFETCH(int, openStatus);
        QFETCH(Ids, ids);
        QFETCH(QString, opened);
        QFETCH(bool, result);
        fake->count = count;
        fake->names = names;
        fake->status[5] = int16_t(openStatus);

        QCOMPARE(form().OpenFirstFreeDevice(), result);
        QCOMPARE(fake->ids(), ids);
        // Every row lists devices with the same arguments: 1, 0 and an empty string.
        QCOMPARE(fake->calls[0].args, (QVariantList {1, 0, QString()}));
        if (ids.size() > 1)
            QCOMPARE(fake->calls[1].args, QVariantList {opened});
    }

    // Call 6 is set to return 9, yet CloseDevice returns an invalid QVariant, so the adapter's
    // status does not come back to the caller.
    void closeDevice()
    {
        fake->status[6] = 9;
        const QVariant result = form().CloseDevice();
        QVERIFY(!result.isValid());
        QCOMPARE(fake->ids(), Ids {6});
        QCOMPARE(fake->calls[0].args, QVariantList {});
    }

    // The word sent is (ms << 8) | ls as a signed 16-bit value: 0x80/0x01 gives 0x8001 = -32767,
    // and 0xFF/0xFF gives -1. Call 1 goes first. A nonzero status from it (7) is returned at once
    // and call 13 is skipped. Otherwise call 13's status is the result, for example -4.
    void writeSMBusWord_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("ls");
        QTest::addColumn<int>("status1");
        QTest::addColumn<int>("status13");
        QTest::addColumn<int>("word");
        QTest::addColumn<Ids>("ids");
        QTest::addColumn<int>("result");
        QTest::newRow("high byte 80") << 0x09 << 0x80 << 0x01 << 0 << 0 << -32767 << Ids {1, 13} << 0;
        QTest::newRow("positive word") << 0x3C << 0x12 << 0x34 << 0 << 0 << 0x1234 << Ids {1, 13} << 0;
        QTest::newRow("all ones") << 0xFF << 0xFF << 0xFF << 0 << 0 << -1 << Ids {1, 13} << 0;
        QTest::newRow("final status fails") << 0x09 << 0x7F << 0xFF << 0 << -4 << 0x7FFF << Ids {1, 13} << -4;
        QTest::newRow("call refused") << 0x09 << 0x00 << 0x05 << 7 << 0 << 5 << Ids {1} << 7;
    }
    void writeSMBusWord()
    {
        QFETCH(int, command);
        QFETCH(int, ms);
        QFETCH(int, ls);
        QFETCH(int, status1);
        QFETCH(int, status13);
        QFETCH(int, word);
        QFETCH(Ids, ids);
        QFETCH(int, result);
        fake->status[1] = int16_t(status1);
        fake->status[13] = int16_t(status13);

        QCOMPARE(form().WriteSMBusWord(uint8_t(command), uint8_t(ms), uint8_t(ls)), result);
        QCOMPARE(fake->ids(), ids);
        // Call 1 takes its arguments in the order command, word, 0x16.
        QCOMPARE(fake->calls[0].args, (QVariantList {command, word, 0x16}));
        if (ids.size() > 1)
            QCOMPARE(fake->calls[1].args, QVariantList {});
    }

    // This is the reverse split: -1 gives 0xFF/0xFF and -32767 gives 0x80/0x01. A nonzero status
    // (2) leaves both outputs at their starting values.
    void readSMBusWord_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("ms");
        QTest::addColumn<int>("ls");
        // Outputs start at 0x55/0xAA so that "left unchanged" shows.
        QTest::newRow("minus one") << 0 << -1 << 0xFF << 0xFF;
        QTest::newRow("negative") << 0 << -32767 << 0x80 << 0x01;
        QTest::newRow("positive") << 0 << 0x1234 << 0x12 << 0x34;
        QTest::newRow("zero") << 0 << 0 << 0x00 << 0x00;
        QTest::newRow("failed") << 2 << 0x1234 << 0x55 << 0xAA;
    }
    void readSMBusWord()
    {
        QFETCH(int, status);
        QFETCH(int, word);
        QFETCH(int, ms);
        QFETCH(int, ls);
        fake->status[2] = int16_t(status);
        fake->word = int16_t(word);
        uint8_t yMS = 0x55;
        uint8_t yLS = 0xAA;

        QCOMPARE(form().ReadSMBusWord(0x2E, yMS, yLS), status);
        QCOMPARE(int(yMS), ms);
        QCOMPARE(int(yLS), ls);
        QCOMPARE(fake->ids(), Ids {2});
        // The read passes the command, 0 and 0x16; the word comes back through the fake's `word`
        // field.
        QCOMPARE(fake->calls[0].args, (QVariantList {0x2E, 0, 0x16}));
    }

    // The first `length` bytes of the block are appended to the existing text as two-digit
    // uppercase hex. For example, length 2 of 0F 10 11 appends "0F10". Lengths above 129 (200 or
    // 32767) are clamped to 129 bytes. A negative length appends nothing, and a failed status
    // leaves the text as it was.
    void readSMBusBlock_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("response");
        const QByteArray full(129, '\x5A');
        const QString fullHex = QStringLiteral("5A").repeated(129);
        QTest::newRow("three bytes appended") << 0 << QByteArray("\x05\xAB\x00", 3) << 3 << "text05AB00";
        QTest::newRow("fewer than filled") << 0 << QByteArray("\x0F\x10\x11", 3) << 2 << "text0F10";
        QTest::newRow("nothing filled") << 0 << QByteArray() << 0 << "text";
        QTest::newRow("failed") << 4 << QByteArray("\x05\xAB\x00", 3) << 3 << "text";
        QTest::newRow("whole buffer") << 0 << full << 129 << "text" + fullHex;
        QTest::newRow("longer than the buffer") << 0 << full << 200 << "text" + fullHex;
        QTest::newRow("largest length") << 0 << full << 32767 << "text" + fullHex;
        QTest::newRow("negative length") << 0 << full << -5 << "text";
    }
    void readSMBusBlock()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, block);
        QFETCH(int, length);
        QFETCH(QString, response);
        fake->status[4] = int16_t(status);
        fake->block = block;
        fake->blockLength = int16_t(length);
        QString sResponse = QStringLiteral("text");

        QCOMPARE(form().ReadSMBusBlock(0x20, sResponse), status);
        QCOMPARE(sResponse, response);
        QCOMPARE(fake->ids(), Ids {4});
        // 129 is passed to the adapter as the buffer size, and it matches the clamp in the rows
        // above.
        QCOMPARE(fake->calls[0].args, (QVariantList {0x20, 129, 0, 0x16}));
    }

    // The adapter's status is returned unchanged, including negative values such as -300.
    void i2cWrite_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("written") << 0;
        QTest::newRow("adapter result as it came") << -300;
    }
    void i2cWrite()
    {
        QFETCH(int, status);
        fake->status[12] = int16_t(status);
        int16_t b2 = 2, b3 = 0x3C, b4 = -2, b5 = 5;

        QCOMPARE(form().I2CWrite(b2, b3, b4, b5), status);
        QCOMPARE(fake->ids(), Ids {12});
        // b3 and b4 pass through in that order, after the fixed arguments 1 and 0xA0. b2 and b5 do
        // not appear among the arguments.
        QCOMPARE(fake->calls[0].args, (QVariantList {1, 0xA0, 0x3C, -2}));
    }

    // The program's own adapter reports no free devices: it sets the count to 0 and clears the
    // names. Every operation then returns nonzero and leaves its outputs untouched.
    void programsOwnAdapterFindsNone()
    {
        form().setAdapter(std::make_unique<NoUsbAdapter>());
        int32_t lCount = 5;
        QString sNames = QStringLiteral("old");
        form().Vorlex1().ListFreeDevices(1, lCount, sNames);
        QCOMPARE(lCount, 0);
        QVERIFY(sNames.isEmpty());
        QVERIFY(!form().OpenFirstFreeDevice());

        uint8_t yMS = 0x55, yLS = 0xAA;
        QVERIFY(form().ReadSMBusWord(0x2E, yMS, yLS) != 0);
        QCOMPARE(int(yMS), 0x55);
        QCOMPARE(int(yLS), 0xAA);
        QString sResponse = QStringLiteral("text");
        QVERIFY(form().ReadSMBusBlock(0x20, sResponse) != 0);
        QCOMPARE(sResponse, QStringLiteral("text"));
        QVERIFY(form().WriteSMBusWord(0x09, 1, 2) != 0);
        int16_t b = 0;
        QVERIFY(form().I2CWrite(b, b, b, b) != 0);
        QVERIFY(!form().CloseDevice().isValid());
    }
};

// frmUSB is a widget, so this test needs a full application object rather than the GUI-less main
// used by the other tests.
QTEST_MAIN(TestUsbAdapter)
#include "tst_usbadapter.moc"
