// The board transport against an in-memory port: frames sent, replies stored and judged,
// the port-open gate, late, short and stray replies, transfers refused inside another's
// wait, work deferred until the transfer in progress is done, and port opening with its
// messages.
#include "FakeSerialLink.h"
#include "ScriptedDialogs.h"
#include "comm/CommState.h"
#include "comm/frmRS232.h"

#include <QtTest>

namespace {
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out.append(static_cast<char>(b));
    return out;
}

// The board's answer to a register read: the register's number as its value.
QByteArray valueIsRegister(const QByteArray& frame)
{
    return static_cast<uint8_t>(frame[1]) == 0x50 ? bytes({0xAA, 0x00, 0x00, static_cast<uint8_t>(frame[2]), 0x00})
                                                  : bytes({0xAA, 0x00, 0x00, 0x00, 0x00});
}
} // namespace

class TestTransport : public QObject {
    Q_OBJECT

    FakeSerialLink* link = nullptr;
    frmRS232& form() { return frmRS232::instance(); }

    // Every write is answered by `reply` (nothing when empty).
    void answerWith(const QByteArray& reply)
    {
        link->responder = [reply](const QByteArray&) { return reply; };
    }

private slots:
    void init()
    {
        auto fake = std::make_unique<FakeSerialLink>();
        link = fake.get();
        form().setSerialLink(std::move(fake));
        form().resetForTesting();
        bCommPortOK = true;
        sngWriteDelay = 0.02f;
    }

    void readJudging_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("value");
        QTest::newRow("good") << bytes({0xAA, 0x00, 0x00, 0x42, 0x00}) << 0 << 0x42;
        QTest::newRow("board error keeps the value") << bytes({0xAA, 0x80, 0x00, 0x05, 0x00}) << 8 << 5;
        QTest::newRow("lost sync keeps the value") << bytes({0x55, 0x00, 0x00, 0x07, 0x00}) << 1 << 7;
        QTest::newRow("board error overrides lost sync") << bytes({0x55, 0x80, 0x00, 0x07, 0x00}) << 8 << 7;
        QTest::newRow("no reply") << QByteArray() << 98 << 0x77;
        QTest::newRow("short reply never read") << bytes({0xAA, 0x00, 0x00}) << 98 << 0x77;
        // More than one reply's worth: the last five bytes are the reply, the earlier ones
        // belong to earlier frames.
        QTest::newRow("stray bytes before the reply") << bytes({0x13, 0x37, 0xAA, 0x00, 0x00, 0x09, 0x00}) << 0 << 9;
        QTest::newRow("stray bytes after the reply") << bytes({0xAA, 0x00, 0x00, 0x09, 0x00, 0x13, 0x37}) << 1 << 0x13;
    }
    void readJudging()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(int, value);
        answerWith(reply);
        uint8_t v = 0x77;
        QCOMPARE(form().Filo8ReadRegister(0x2E, v), status);
        QCOMPARE(int(v), value);
        QCOMPARE(link->written.value(0), bytes({0xAA, 0x50, 0x2E, 0x00, 0x00}));
    }

    void writeJudging()
    {
        answerWith(bytes({0xAA, 0, 0, 0, 0}));
        QCOMPARE(form().Filo8WriteRegister(0x6E, 0xDD), 0);
        answerWith(bytes({0x55, 0, 0, 0, 0}));
        QCOMPARE(form().Filo8WriteRegister(0x6E, 0xDD), 1);
        // No new reply: the previous one, with its sync echo cleared, says "lost sync".
        answerWith({});
        QCOMPARE(form().Filo8WriteRegister(0x6E, 0xDD), 1);
        QCOMPARE(form().Filo8Break(), 1);
        QCOMPARE(link->written.last(), bytes({0xAA, 0x52, 0x00, 0x00, 0x00}));
    }

    void writeWithNothingEverReceived()
    {
        QCOMPARE(form().Filo8WriteRegister(0x01, 0x20), 98);
        QCOMPARE(form().Filo8Break(), 98);
    }

    void passThroughJudging_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::newRow("good") << bytes({0xAA, 0x00, 0x00, 0x00, 0x00}) << 0;
        QTest::newRow("SMBD locked low") << bytes({0xAA, 0x80, 0x04, 0x02, 0x00}) << 0x204;
        QTest::newRow("bus locked") << bytes({0xAA, 0x80, 0x04, 0x05, 0x00}) << 0x504;
        QTest::newRow("lost sync") << bytes({0x55, 0x00, 0x00, 0x00, 0x00}) << 1;
        QTest::newRow("board error overrides lost sync") << bytes({0x55, 0x80, 0x04, 0x01, 0x00}) << 0x104;
        QTest::newRow("nothing ever received") << QByteArray() << 3;
    }
    void passThroughJudging()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        answerWith(reply);
        QCOMPARE(form().WriteI2C(0x43, 1, 0, 0), status);
        QCOMPARE(link->written.value(0), bytes({0xAA, 0x43, 0x01, 0x00, 0x00}));
    }

    void passThroughShortReply()
    {
        // A holder of three bytes (a short reply left behind) is judged "no response",
        // never read past its end.
        form().vResponse = bytes({0xAA, 0x80, 0x04});
        QCOMPARE(form().WriteI2C(0x41, 1, 0, 0), 3);
    }

    void closedPortSendsNothing()
    {
        bCommPortOK = false;
        answerWith(bytes({0xAA, 0, 0, 0x42, 0}));
        uint8_t v = 0;
        QCOMPARE(form().Filo8ReadRegister(0x08, v), 98);
        QVERIFY(link->written.isEmpty());
        // After a read, the holder is an empty array: a pass-through frame is short.
        QCOMPARE(form().WriteI2C(0x41, 0, 0, 0), 3);
    }

    void closedPortAfterAFullReply()
    {
        answerWith(bytes({0xAA, 0, 0, 0, 0}));
        QCOMPARE(form().WriteI2C(0x41, 1, 0, 0), 0);
        bCommPortOK = false;
        QCOMPARE(form().WriteI2C(0x41, 0, 0, 0), 1);
    }

    void frameBytesKeepPreviousValues()
    {
        answerWith(bytes({0xAA, 0, 0, 0, 0}));
        QCOMPARE(form().WriteI2C(0x10, 1, 2, 3), 0);
        uint8_t v = 0;
        form().Filo8ReadRegister(0x2E, v);
        form().Filo8WriteRegister(0x6E, 0xDD);
        form().WriteI2C(0x41, 1, 0, 0);
        form().Filo8WriteRegister(0x76, 0x55);
        const QList<QByteArray> expected {
            bytes({0xAA, 0x10, 0x01, 0x02, 0x03}),
            bytes({0xAA, 0x50, 0x2E, 0x02, 0x03}), // a read sets only data 1
            bytes({0xAA, 0x51, 0x6E, 0xDD, 0x03}), // a write sets data 1 and 2
            bytes({0xAA, 0x41, 0x01, 0x00, 0x00}),
            bytes({0xAA, 0x51, 0x76, 0x55, 0x00}),
        };
        QCOMPARE(link->written, expected);
    }

    void receiveWaitsForTheThresholdAndReplaces()
    {
        link->arrive(bytes({0xAA, 0x00, 0x00, 0x11, 0x00}));
        QCOMPARE(form().vResponse.value(), bytes({0xAA, 0x00, 0x00, 0x11, 0x00}));
        link->arrive(bytes({0xAA, 0x80}));
        QCOMPARE(form().vResponse.value(), bytes({0xAA, 0x00, 0x00, 0x11, 0x00})); // below threshold
        link->arrive(bytes({0x00, 0x22, 0x00}));
        QCOMPARE(form().vResponse.value(), bytes({0xAA, 0x80, 0x00, 0x22, 0x00}));
    }

    // A write, then a read of register &H2E. Each reply is given as chunks "ms HEX": the bytes
    // arrive that many milliseconds after the frame they answer was written (the write delay
    // is 100 ms: a write echo at 110 ms is late, and the read, sent after it, owes it nothing);
    // "between" are bytes that arrive after the write has returned and before the read's
    // frame. Where the board is late, a loaded machine may push its bytes past the waits: the
    // read may then fail instead, but never give another value as a success.
    void leftoversNeverAnswerTheNextFrame_data()
    {
        QTest::addColumn<QStringList>("writeReply");
        QTest::addColumn<QStringList>("between");
        QTest::addColumn<QStringList>("readReply");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("late");
        const QStringList echo {"5 AA00000000"};
        const QStringList reply {"5 AA0000B000"};
        const QStringList none;
        QTest::newRow("both in time") << echo << none << reply << 0 << 0xB0 << false;
        QTest::newRow("late write echo with the read's reply behind it")
            << none << none << QStringList {"20 AA00000000AA0000B000"} << 0 << 0xB0 << true;
        QTest::newRow("late write echo, the read's reply later still")
            << QStringList {"110 AA00000000"} << none << QStringList {"150 AA0000B000"} << 0 << 0xB0 << true;
        QTest::newRow("late write echo, no reply to the read")
            << QStringList {"110 AA00000000"} << none << none << 98 << 0x77 << true;
        QTest::newRow("late write echo, the read's reply at once")
            << QStringList {"150 AA00000000"} << none << QStringList {"5 AA0000B000"} << 0 << 0xB0 << true;
        QTest::newRow("write echo between the frames")
            << none << QStringList {"AA00000000"} << reply << 0 << 0xB0 << false;
        QTest::newRow("every reply too late")
            << QStringList {"150 AA00000000"} << none << QStringList {"150 AA0000B000"} << 0 << 0xB0 << true;
        QTest::newRow("short write echo") << QStringList {"5 AA0000"} << none << reply << 0 << 0xB0 << false;
        QTest::newRow("stray byte before the read") << echo << QStringList {"AA"} << reply << 0 << 0xB0 << false;
        QTest::newRow("stray byte in the read's wait")
            << echo << none << QStringList {"5 AA", "15 AA0000B000"} << 0 << 0xB0 << false;
        QTest::newRow("stray byte, then the reply in two pieces")
            << echo << none << QStringList {"5 AAAA0000B0", "15 00"} << 0 << 0xB0 << false;
        QTest::newRow("two fragments before the read")
            << echo << QStringList {"AA00", "00"} << reply << 0 << 0xB0 << false;
        QTest::newRow("read reply breaks off") << echo << none << QStringList {"5 AA00"} << 98 << 0x77 << false;
    }
    void leftoversNeverAnswerTheNextFrame()
    {
        QFETCH(QStringList, writeReply);
        QFETCH(QStringList, between);
        QFETCH(QStringList, readReply);
        QFETCH(int, status);
        QFETCH(int, value);
        QFETCH(bool, late);
        sngWriteDelay = 0.1f;
        QList<QStringList> replies {writeReply, readReply};
        link->responder = [this, replies](const QByteArray&) {
            for (const QString& chunk : replies.value(link->written.size() - 1)) {
                const QStringList parts = chunk.split(QLatin1Char(' '));
                const QByteArray data = QByteArray::fromHex(parts[1].toLatin1());
                QTimer::singleShot(parts[0].toInt(), link, [this, data] { link->arrive(data); });
            }
            return QByteArray();
        };
        form().Filo8WriteRegister(0x02, 0x11);
        for (const QString& fragment : between)
            link->arrive(QByteArray::fromHex(fragment.toLatin1()));
        uint8_t v = 0x77;
        const int32_t got = form().Filo8ReadRegister(0x2E, v);
        if (late && got == 98 && v == 0x77)
            return;
        QCOMPARE(got, status);
        QCOMPARE(int(v), value);
    }

    void slowBoardNeverShiftsValues_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("1.5 write delays late") << 150;
        QTest::newRow("2.5 write delays late") << 250;
        QTest::newRow("3.5 write delays late") << 350;
    }
    void slowBoardNeverShiftsValues()
    {
        // Every reply comes after the frame's wait: each read gives its own register's value
        // or a failure, never an earlier register's.
        QFETCH(int, delayMs);
        sngWriteDelay = 0.1f;
        link->replyDelayMs = delayMs;
        link->responder = valueIsRegister;
        for (uint8_t reg = 0x20; reg < 0x28; ++reg) {
            uint8_t v = 0;
            const int32_t status = form().Filo8ReadRegister(reg, v);
            QVERIFY2(status == 98 || (status == 0 && v == reg),
                qPrintable(QStringLiteral("register %1: status %2, value %3").arg(reg).arg(status).arg(v)));
        }
    }

    void silentFrameCostsNoOtherTransfer()
    {
        // A board that misses one frame and then answers promptly again.
        link->responder = [this](const QByteArray& frame) {
            return link->written.size() == 1 ? QByteArray() : valueIsRegister(frame);
        };
        QList<int> statuses;
        QList<int> values;
        for (uint8_t reg = 0x30; reg < 0x34; ++reg) {
            uint8_t v = 0;
            statuses << form().Filo8ReadRegister(reg, v);
            values << v;
        }
        QCOMPARE(statuses, (QList<int> {98, 0, 0, 0}));
        QCOMPARE(values.mid(1), (QList<int> {0x31, 0x32, 0x33}));
    }

    // The board never answers the first frame and answers the read after it as usual: the
    // read goes out once the lost reply's time is up and keeps its own reply.
    void readAfterALostReplyGetsItsOwn_data()
    {
        QTest::addColumn<QString>("lost");
        QTest::addColumn<int>("replyDelayMs");
        QTest::newRow("lost read reply, the next at once") << "read" << 0;
        QTest::newRow("lost write echo, the next at once") << "write" << 0;
        QTest::newRow("lost pass-through echo, the next after 5 ms") << "pass-through" << 5;
    }
    void readAfterALostReplyGetsItsOwn()
    {
        QFETCH(QString, lost);
        QFETCH(int, replyDelayMs);
        answerWith(bytes({0xAA, 0, 0, 0, 0}));
        QCOMPARE(form().WriteI2C(0x10, 1, 2, 3), 0);
        link->written.clear();
        link->writtenAt.clear();
        sngWriteDelay = 0.1f;
        link->replyDelayMs = replyDelayMs;
        link->responder = [this](const QByteArray& frame) {
            return link->written.size() == 1 ? QByteArray() : valueIsRegister(frame);
        };
        uint8_t v = 0x77;
        if (lost == QLatin1String("read"))
            QCOMPARE(form().Filo8ReadRegister(0x30, v), 98);
        else if (lost == QLatin1String("write"))
            QCOMPARE(form().Filo8WriteRegister(0x30, 0x01), 1); // the previous echo, cleared
        else
            QCOMPARE(form().WriteI2C(0x41, 0, 0, 0), 1);
        QCOMPARE(form().Filo8ReadRegister(0x3C, v), 0);
        QCOMPARE(int(v), 0x3C);
        // The read waited out the lost reply's further write delay before it went out (the
        // clock behind the waits steps a few ms).
        QCOMPARE(link->written.size(), 2);
        QVERIFY2(link->writtenAt[1] - link->writtenAt[0] >= 0.18,
            qPrintable(QString::number(link->writtenAt[1] - link->writtenAt[0])));
    }

    void transferInsideAnotherIsRefused_data()
    {
        QTest::addColumn<bool>("fromReceiveEvent");
        QTest::newRow("from a timer in the wait") << false;
        QTest::newRow("from the receive event") << true;
    }
    void transferInsideAnotherIsRefused()
    {
        QFETCH(bool, fromReceiveEvent);
        answerWith(bytes({0xAA, 0, 0, 0, 0}));
        QCOMPARE(form().WriteI2C(0x10, 1, 2, 3), 0); // frame data 2 and 3 now hold 2 and 3
        link->written.clear();
        link->responder = valueIsRegister;
        link->replyDelayMs = 10;
        QList<int> nested;
        int nestedValue = -1;
        bool entered = false;
        auto nestedTransfers = [this, &nested, &nestedValue, &entered] {
            if (entered)
                return;
            entered = true;
            uint8_t v = 0x55;
            nested << form().Filo8ReadRegister(0x99, v) << form().Filo8WriteRegister(0x01, 0x02) << form().Filo8Break()
                   << form().WriteI2C(0x43, 1, 0, 0);
            nestedValue = v;
        };
        QMetaObject::Connection connection;
        if (fromReceiveEvent)
            connection = connect(link, &SerialLink::readyRead, this, nestedTransfers);
        else
            QTimer::singleShot(0, link, nestedTransfers);
        uint8_t v = 0;
        QCOMPARE(form().Filo8ReadRegister(0x2E, v), 0);
        disconnect(connection);
        QCOMPARE(int(v), 0x2E);
        QCOMPARE(nested, (QList<int> {98, 98, 98, 3}));
        QCOMPARE(nestedValue, 0x55);
        QCOMPARE(link->written, (QList<QByteArray> {bytes({0xAA, 0x50, 0x2E, 0x02, 0x03})}));
        // The refused transfers left the frame bytes alone, and the transport takes the next
        // transfer once the first is done.
        QCOMPARE(form().Filo8WriteRegister(0x6E, 0xDD), 0);
        QCOMPARE(link->written.last(), bytes({0xAA, 0x51, 0x6E, 0xDD, 0x03}));
    }

    void idleRunsDeferredWorkAtOnce()
    {
        answerWith(bytes({0xAA, 0, 0, 0, 0}));
        int32_t status = -1;
        form().runWhenIdle([this, &status] { status = form().WriteI2C(0x41, 0, 0, 0); });
        QCOMPARE(status, 0);
        QCOMPARE(link->written.size(), 1);
    }

    void workAskedForInAWaitRunsRightAfterThatTransfer_data()
    {
        QTest::addColumn<bool>("fromReceiveEvent");
        QTest::newRow("from a timer in the wait") << false;
        QTest::newRow("from the receive event") << true;
    }
    void workAskedForInAWaitRunsRightAfterThatTransfer()
    {
        QFETCH(bool, fromReceiveEvent);
        link->responder = valueIsRegister;
        link->replyDelayMs = 5;
        QList<int> statuses;
        int lateValue = -1;
        bool asked = false;
        // A STOP-like click: two pieces of work, the first asking for a third while it runs.
        auto click = [this, &statuses, &lateValue, &asked] {
            if (asked)
                return;
            asked = true;
            form().runWhenIdle([this, &statuses, &lateValue] {
                form().runWhenIdle([this, &statuses, &lateValue] {
                    uint8_t v = 0;
                    statuses << form().Filo8ReadRegister(0x10, v);
                    lateValue = v;
                });
                statuses << form().WriteI2C(0x41, 0, 0, 0) << form().WriteI2C(0x44, 0, 0, 0);
            });
            form().runWhenIdle([this, &statuses] { statuses << form().WriteI2C(0x43, 0, 0, 0); });
        };
        QMetaObject::Connection connection;
        if (fromReceiveEvent)
            connection = connect(link, &SerialLink::readyRead, this, click);
        else
            QTimer::singleShot(0, link, click);
        uint8_t v = 0;
        QCOMPARE(form().Filo8ReadRegister(0x2E, v), 0);
        disconnect(connection);
        QVERIFY(asked);
        // The interrupted read keeps its own reply although three transfers ran after it.
        QCOMPARE(int(v), 0x2E);
        QCOMPARE(statuses, (QList<int> {0, 0, 0, 0}));
        QCOMPARE(lateValue, 0x10);
        // The caller's next frame comes after all of the deferred ones.
        QCOMPARE(form().Filo8WriteRegister(0x6E, 0xDD), 0);
        QList<QByteArray> heads;
        for (const QByteArray& frame : link->written)
            heads << frame.left(3);
        QCOMPARE(heads,
            (QList<QByteArray> {bytes({0xAA, 0x50, 0x2E}), bytes({0xAA, 0x41, 0x00}), bytes({0xAA, 0x44, 0x00}),
                bytes({0xAA, 0x43, 0x00}), bytes({0xAA, 0x50, 0x10}), bytes({0xAA, 0x51, 0x6E})}));
    }

    void validateCommPort_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        QTest::newRow("opens") << 0 << QString() << QString();
        QTest::newRow("not available")
            << 8002 << "Invalid Port Number"
            << "Comm Port 2 is not available on this computer. You may use the options menu to change the port.";
        QTest::newRow("in use") << 8005 << "Port already open"
                                << "Another Program already has port 2 opened. Please close the other program first. "
                                   "You may use the Options menu to change the port.";
        QTest::newRow("silent error") << 8018 << "Operation valid only when the port is open" << QString();
        QTest::newRow("other") << 8017 << "Permission denied"
                               << "Error #: 8017  Permission denied";
    }
    void validateCommPort()
    {
        QFETCH(int, error);
        QFETCH(QString, description);
        QFETCH(QString, message);
        ScriptedDialogs dialogs;
        qputenv("KR4470X_COM2", "/dev/kr-test-port");
        link->openResult = error;
        link->openDescription = description;
        QCOMPARE(form().ValidateCommPort(2), error);
        QCOMPARE(link->openedDevice, QStringLiteral("/dev/kr-test-port"));
        QCOMPARE(dialogs.texts(), message.isEmpty() ? QStringList() : QStringList {message});
        if (!message.isEmpty()) {
            QCOMPARE(dialogs.shown[0].title, QStringLiteral("kr4470X"));
            QCOMPARE(dialogs.shown[0].buttons, platform::MsgButtons::OK);
        }
        qunsetenv("KR4470X_COM2");
    }

    void validateCommPortReopens()
    {
        ScriptedDialogs dialogs;
        qunsetenv("KR4470X_COM1");
        QCOMPARE(form().ValidateCommPort(1), 0);
        QCOMPARE(link->openedDevice, QStringLiteral("/dev/ttyS0"));
        QCOMPARE(form().ValidateCommPort(1), 0);
        QCOMPARE(link->closeCount, 1); // the open port is closed before it opens again
        QCOMPARE(link->openCount, 2);
    }
};

QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
