// Tests of the simulated board and gauge as pure logic: bytes in, bytes out,
// with the gauge's clock driven by hand.
#include "BoardSim.h"

#include <QTest>

#include <chrono>

using namespace sim;
using namespace std::chrono_literals;

// Tests feed raw frames to BoardSim through receive() and compare the replies byte for byte, so
// the simulator is checked as pure logic without a serial port. Bench gives each test a board
// whose gauge clock is a time point that moves only when advance() is called, which makes the
// ready count, command delays and the count word deterministic. Each data-driven slot pairs a
// _data table with a body that builds a fresh Bench per row, so no state carries from one row to
// the next. Faults are injected with setFault and judged by the replies, the line states and the
// frame log.
Q_DECLARE_METATYPE(sim::Variant)
Q_DECLARE_METATYPE(sim::Fault)

namespace {

// fromHex turns the tables' hex text into the raw bytes a frame carries.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// A board whose gauge runs on a clock that only moves when told to.
struct Bench {
    // The board under test; its gauge is reached through board.gauge() for clock, variant and
    // fault settings.
    BoardSim board;
    // Value-initialised to the clock's epoch; only advance() changes it, so the gauge sees no time
    // pass between calls unless a test asks for it.
    std::chrono::steady_clock::time_point now {};

    Bench()
    {
        // The lambda captures this, so the gauge reads this Bench's own `now` on every clock
        // query.
        board.gauge().setClock([this] { return now; });
    }
    // A copy would keep a clock lambda pointing at the original Bench's `now`, so copying is
    // forbidden.
    Bench(const Bench&) = delete;

    QByteArray send(const char* frames) { return board.receive(hex(frames)); }
    void advance(std::chrono::steady_clock::duration d) { now += d; }

    // Builds one kFrameSize frame: sync, command and two data bytes, with every byte after the
    // fourth left zero.
    QByteArray frame(std::uint8_t command, std::uint8_t d1, std::uint8_t d2 = 0)
    {
        QByteArray f(kFrameSize, '\0');
        f[0] = static_cast<char>(cmd::Sync);
        f[1] = static_cast<char>(command);
        f[2] = static_cast<char>(d1);
        f[3] = static_cast<char>(d2);
        return f;
    }
    int read(std::uint8_t r)
    {
        const QByteArray reply = board.receive(frame(cmd::ReadRegister, r));
        // Returns -1 for no reply, a short reply or a nonzero status byte, so gauge errors,
        // unpowered reads and reply faults all read the same to a test.
        if (reply.size() != kFrameSize || static_cast<std::uint8_t>(reply[1]) != 0)
            return -1;
        // The register value travels in the fourth byte of the reply, as in AA 00 00 01 00 for
        // version low.
        return static_cast<std::uint8_t>(reply[3]);
    }
    // The PC's consistent pair read: high, low, high (and low again on a change).
    int readWord(std::uint8_t r)
    {
        // High, low, high: if the word changes mid-read, the low byte is read again. Example:
        // 0x00FF rolls to 0x0100 after the low read, giving high=0x00, low=0xFF, high2=0x01; the
        // mismatch forces low to be re-read as 0x00, giving 0x0100 instead of 0x01FF.
        const int high = read(r + 1);
        int low = read(r);
        const int high2 = read(r + 1);
        if (high != high2)
            low = read(r);
        return high2 * 256 + low;
    }
    QByteArray write(std::uint8_t r, std::uint8_t value) { return board.receive(frame(cmd::WriteRegister, r, value)); }
    void writeWord(std::uint8_t r, int value)
    {
        // Low byte first, then high: 0x5AA5 becomes a write of 0xA5 to r and 0x5A to r+1.
        write(r, static_cast<std::uint8_t>(value & 0xFF));
        write(r + 1, static_cast<std::uint8_t>(value >> 8));
    }
    // Two frames in one buffer: Pack+ off, which unpowers the gauge, then Pack+ on, which powers
    // it up again.
    void powerCycle() { send("AA43000000AA43010000"); }
};

// The production test's rule for telling the parts apart.
QString partOf(int versionHigh)
{
    // Only the upper nibble of the version high byte counts: 0xB3 & 0xF0 = 0xB0 gives kr44700, and
    // a high byte such as 0xC0 falls to the default.
    switch (versionHigh & 0xF0) {
    case 0xB0: return QStringLiteral("kr44700");
    case 0xA0: return QStringLiteral("kr44701");
    default: return QStringLiteral("unsupported");
    }
}

} // namespace

class TestBoardSim : public QObject {
    Q_OBJECT
private slots:
    void readRegister_data();
    void readRegister();
    void versionIdentifiesVariant_data();
    void versionIdentifiesVariant();
    void writeRegister_data();
    void writeRegister();
    void passThrough_data();
    void passThrough();
    void unpoweredGauge();
    void boardError_data();
    void boardError();
    void framing_data();
    void framing();
    void eepromCommit_data();
    void eepromCommit();
    void powerCycleSetsPorKeepsNac();
    void controlCommands_data();
    void controlCommands();
    void controlBusy();
    void countWord_data();
    void countWord();
    void readyCount_data();
    void readyCount();
    void faults_data();
    void faults();
    void faultForNextFramesOnly();
    void moduleIgnoringWritesIsUnprogrammed();
};

void TestBoardSim::readRegister_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("reply");
    // A read reply is AA, status 00, 00, the register value and 00; the last row shows that a read
    // ignores the frame's two data bytes.
    QTest::newRow("version low") << hex("AA502E0000") << hex("AA00000100");
    QTest::newRow("version high") << hex("AA502F0000") << hex("AA0000B300");
    QTest::newRow("voltage low") << hex("AA50080000") << hex("AA00007400");
    QTest::newRow("voltage high") << hex("AA50090000") << hex("AA00000E00");
    // Right after power-up the mode register reads 0x04.
    QTest::newRow("mode after power-up: POR") << hex("AA50010000") << hex("AA00000400");
    QTest::newRow("control idle") << hex("AA50000000") << hex("AA00000000");
    QTest::newRow("first EEPROM byte") << hex("AA50760000") << hex("AA00001A00");
    QTest::newRow("data bytes 2 and 3 ignored") << hex("AA502EFFFF") << hex("AA00000100");
}

void TestBoardSim::readRegister()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, reply);
    Bench b;
    QCOMPARE(b.board.receive(frame).toHex(' '), reply.toHex(' '));
}

void TestBoardSim::versionIdentifiesVariant_data()
{
    // Variant values are passed through the test table because of the Q_DECLARE_METATYPE above.
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<QString>("part");
    QTest::newRow("kr44700") << Variant::Kr44700 << "kr44700";
    QTest::newRow("kr44701") << Variant::Kr44701 << "kr44701";
    QTest::newRow("unknown") << Variant::Unknown << "unsupported";
}

void TestBoardSim::versionIdentifiesVariant()
{
    QFETCH(Variant, variant);
    QFETCH(QString, part);
    Bench b;
    b.board.gauge().setVariant(variant);
    // readWord reads VersionLow+1 as the high byte, so this relies on the version high register
    // following the low one.
    const int word = b.readWord(reg::VersionLow);
    QCOMPARE(partOf(word >> 8), part);
    QCOMPARE(word, int(GaugeModel::versionWord(variant)));
}

void TestBoardSim::writeRegister_data()
{
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("readBack");
    // Every write is acknowledged with AA00000000 even when it is ignored, so only the read-back
    // tells a stored write from a refused one.
    QTest::newRow("AT_RATE lands") << 0x02 << 0x5A << 0x5A;
    QTest::newRow("EEPROM gate lands") << 0x6E << 0xDD << 0xDD;
    QTest::newRow("voltage is read-only") << 0x08 << 0x00 << 0x74;
    QTest::newRow("version is read-only") << 0x2F << 0x00 << 0xB3;
    // The count reads 0 here because the load line is off and the clock never moves.
    QTest::newRow("count is read-only") << 0x6A << 0x55 << 0x00;
    // With the EEPROM gate closed, a write leaves the byte at its default of 0x1A.
    QTest::newRow("EEPROM refused with gate closed") << 0x76 << 0x99 << 0x1A;
    // A control write other than the execute code does not stick; the register reads back 0.
    QTest::newRow("control ignores other codes") << 0x00 << 0x12 << 0x00;
}

void TestBoardSim::writeRegister()
{
    QFETCH(int, reg);
    QFETCH(int, value);
    QFETCH(int, readBack);
    Bench b;
    QCOMPARE(b.write(reg, value).toHex(' '), hex("AA00000000").toHex(' '));
    QCOMPARE(b.read(reg), readBack);
}

void TestBoardSim::passThrough_data()
{
    QTest::addColumn<QByteArray>("frames");
    QTest::addColumn<bool>("packPlus");
    QTest::addColumn<bool>("packMinus");
    QTest::addColumn<bool>("loadSwitch");
    // Pack+ starts on, so the gauge is powered, while Pack- and the load switch start off.
    QTest::newRow("nothing sent: powered, lines off") << QByteArray() << true << false << false;
    QTest::newRow("Pack+ off") << hex("AA43000000") << false << false << false;
    QTest::newRow("Pack- on") << hex("AA44010000") << true << true << false;
    QTest::newRow("Pack- on then off") << hex("AA44010000AA44000000") << true << false << false;
    QTest::newRow("load switch on") << hex("AA41010000") << true << false << true;
    // An on-then-off pulse leaves the load switch off afterwards.
    QTest::newRow("load switch pulse") << hex("AA41010000AA41000000") << true << false << false;
    // Command 0x10, bus break and an unnamed command are all acknowledged without moving any line.
    QTest::newRow("command 10") << hex("AA10010000") << true << false << false;
    QTest::newRow("bus break") << hex("AA52000000") << true << false << false;
    QTest::newRow("unnamed command") << hex("AA99010203") << true << false << false;
}

void TestBoardSim::passThrough()
{
    QFETCH(QByteArray, frames);
    QFETCH(bool, packPlus);
    QFETCH(bool, packMinus);
    QFETCH(bool, loadSwitch);
    Bench b;
    const QByteArray replies = b.board.receive(frames);
    // One OK reply for each complete frame: frames.size()/kFrameSize, so an empty buffer must
    // produce no reply at all.
    QCOMPARE(replies.toHex(' '), hex("AA00000000").repeated(frames.size() / kFrameSize).toHex(' '));
    QCOMPARE(b.board.packPlus(), packPlus);
    QCOMPARE(b.board.packMinus(), packMinus);
    QCOMPARE(b.board.loadSwitch(), loadSwitch);
}

void TestBoardSim::unpoweredGauge()
{
    Bench b;
    b.send("AA43000000");
    // With Pack+ off, gauge reads and writes get status 0x80 and no data, while board commands
    // still get 00.
    QCOMPARE(b.send("AA502E0000").toHex(' '), hex("AA80000000").toHex(' '));
    QCOMPARE(b.write(reg::AtRateLow, 0x77).toHex(' '), hex("AA80000000").toHex(' '));
    // The board itself still switches its lines.
    QCOMPARE(b.send("AA44010000").toHex(' '), hex("AA00000000").toHex(' '));
    QVERIFY(b.board.packMinus());
    b.send("AA43010000");
    // Only after Pack+ comes back on can the gauge be read at all, and AT_RATE is still 0.
    QCOMPARE(b.read(reg::AtRateLow), 0x00); // the write to the dead gauge was lost
}

void TestBoardSim::boardError_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("reply");
    // A pass-through command under a board error gets AA 80 04 k 00, with the fault's code k in
    // the fourth byte.
    QTest::newRow("pass-through k=1") << 1 << hex("AA43000000") << hex("AA80040100");
    QTest::newRow("pass-through k=2") << 2 << hex("AA43000000") << hex("AA80040200");
    QTest::newRow("pass-through k=5") << 5 << hex("AA43000000") << hex("AA80040500");
    QTest::newRow("command 10 k=3") << 3 << hex("AA10010000") << hex("AA80040300");
    // Gauge reads and writes under a board error get the plain AA80000000 error reply without the
    // code.
    QTest::newRow("read") << 2 << hex("AA502E0000") << hex("AA80000000");
    QTest::newRow("write") << 2 << hex("AA51020500") << hex("AA80000000");
}

void TestBoardSim::boardError()
{
    QFETCH(int, k);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, reply);
    Bench b;
    Fault f;
    f.kind = FaultKind::BoardError;
    f.errorCode = k;
    b.board.setFault(f);
    QCOMPARE(b.board.receive(frame).toHex(' '), reply.toHex(' '));
    // Once the fault is cleared, the checks below show that the failed frame switched no line and
    // wrote no register.
    b.board.clearFault();
    // A failing board carries nothing out.
    QVERIFY(b.board.packPlus());
    QCOMPARE(b.read(reg::AtRateLow), 0x00);
}

void TestBoardSim::framing_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QByteArray>("replies");
    QTest::addColumn<QList<QByteArray>>("logged");
    const QByteArray v = hex("AA502E0000");
    const QByteArray vReply = hex("AA00000100");
    const QByteArray h = hex("AA502F0000");
    const QByteArray hReply = hex("AA0000B300");
    QTest::newRow("whole frame") << QList<QByteArray> {v} << vReply << QList<QByteArray> {v};
    // Splits prove that the receiver buffers a part frame across receive() calls and answers only
    // when the fifth byte arrives.
    QTest::newRow("split 2 + 3") << QList<QByteArray> {hex("AA50"), hex("2E0000")} << vReply << QList<QByteArray> {v};
    QTest::newRow("byte by byte") << QList<QByteArray> {hex("AA"), hex("50"), hex("2E"), hex("00"), hex("00")} << vReply
                                  << QList<QByteArray> {v};
    // Bytes before the AA sync are dropped and are not logged.
    QTest::newRow("junk before sync") << QList<QByteArray> {hex("0102FF") + v} << vReply << QList<QByteArray> {v};
    QTest::newRow("two frames, junk between, split")
        << QList<QByteArray> {v + hex("00FF") + h.left(3), h.mid(3)} << vReply + hReply << QList<QByteArray> {v, h};
    QTest::newRow("junk alone") << QList<QByteArray> {hex("0102")} << QByteArray() << QList<QByteArray> {};
    // A part frame gets no reply and no log entry until the rest of it arrives.
    QTest::newRow("unfinished frame waits")
        << QList<QByteArray> {hex("AA502E")} << QByteArray() << QList<QByteArray> {};
}

void TestBoardSim::framing()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QByteArray, replies);
    QFETCH(QList<QByteArray>, logged);
    Bench b;
    QByteArray out;
    for (const QByteArray& chunk : chunks)
        out += b.board.receive(chunk);
    QCOMPARE(out.toHex(' '), replies.toHex(' '));
    // frameLog holds each complete frame exactly as received, without the junk around it.
    QCOMPARE(b.board.frameLog(), logged);
    b.board.clearFrameLog();
    QVERIFY(b.board.frameLog().isEmpty());
}

void TestBoardSim::eepromCommit_data()
{
    QTest::addColumn<bool>("gateOpen");
    QTest::addColumn<QByteArray>("pulse");
    QTest::addColumn<int>("afterWrite");
    QTest::addColumn<int>("afterPowerCycle");
    const QByteArray on = hex("AA41010000");
    const QByteArray off = hex("AA41000000");
    // The EEPROM byte 0x76 starts at 0x1A; a write keeps across a power cycle only if the gate was
    // open and the load switch pulsed on and then off.
    QTest::newRow("gate closed: refused") << false << on + off << 0x1A << 0x1A;
    QTest::newRow("gate open, no pulse: lost") << true << QByteArray() << 0x55 << 0x1A;
    QTest::newRow("gate open, pulse: kept") << true << on + off << 0x55 << 0x55;
    QTest::newRow("gate open, on only: lost") << true << on << 0x55 << 0x1A;
    QTest::newRow("gate open, off only: lost") << true << off << 0x55 << 0x1A;
}

void TestBoardSim::eepromCommit()
{
    QFETCH(bool, gateOpen);
    QFETCH(QByteArray, pulse);
    QFETCH(int, afterWrite);
    QFETCH(int, afterPowerCycle);
    Bench b;
    // Closing the gate first makes "gate closed" a known state rather than the power-up default.
    b.write(reg::EepromGate, 0x00);
    if (gateOpen)
        b.write(reg::EepromGate, kGateOpen);
    b.write(0x76, 0x55);
    b.board.receive(pulse);
    // The gate is closed again before the read, so the read-back reflects the stored byte and not
    // an open gate.
    b.write(reg::EepromGate, 0x00);
    // An accepted write reads back at once even when it is not committed; only the power cycle
    // tells the two apart.
    QCOMPARE(b.read(0x76), afterWrite);
    b.powerCycle();
    QCOMPARE(b.read(0x76), afterPowerCycle);
    // Byte 0x77 reads 0x77 before and after, so a commit touches only the byte that was written.
    QCOMPARE(b.read(0x77), 0x77); // the other bytes stay as they were
}

void TestBoardSim::powerCycleSetsPorKeepsNac()
{
    Bench b;
    // The WRTNAC execute below copies this AT_RATE into NAC, giving a value that must survive the
    // power cycle.
    b.writeWord(reg::AtRateLow, 0x5AA5);
    b.write(reg::Mode, mode::WrtNac); // also clears POR
    b.write(reg::Control, kExecute);
    b.write(reg::EepromGate, kGateOpen);
    // Two seconds lets the ready count reach 9 before the power is cut.
    b.advance(2s);
    QCOMPARE(b.read(reg::Mode) & mode::Por, 0);
    QVERIFY(b.read(reg::ReadyCount) >= 9);

    b.send("AA43000000");
    // With Pack+ off the gauge does not answer, so read() returns -1.
    QCOMPARE(b.read(reg::Mode), -1);
    b.advance(200ms);
    b.send("AA43010000");
    QCOMPARE(b.read(reg::Mode) & mode::Por, int(mode::Por));
    // NAC comes back as 0x5AA5, while POR is set again and the EEPROM gate is reset to 0.
    QCOMPARE(b.readWord(reg::NacLow), 0x5AA5);
    QCOMPARE(b.read(reg::EepromGate), 0x00);
    // The ready count starts again after power-up and reaches 9 within one second.
    QVERIFY(b.read(reg::ReadyCount) < 9);
    b.advance(1s);
    QVERIFY(b.read(reg::ReadyCount) >= 9);
}

void TestBoardSim::controlCommands_data()
{
    QTest::addColumn<int>("modeValue");
    QTest::addColumn<int>("nacAfter");
    QTest::addColumn<int>("modeAfter");
    QTest::addColumn<int>("atRateAfter");
    // NAC starts at 0x1234, AT_RATE is staged as 0x5AA5.
    QTest::newRow("WRTNAC copies AT_RATE") << 0x20 << 0x5AA5 << 0x20 << 0x5AA5;
    QTest::newRow("WRTNAC with GP bits") << 0xE0 << 0x5AA5 << 0xE0 << 0x5AA5;
    QTest::newRow("FRST keeps NAC and GP bits") << 0xC2 << 0x1234 << 0xC0 << 0x0000;
    QTest::newRow("no command selected") << 0x00 << 0x1234 << 0x00 << 0x5AA5;
}

void TestBoardSim::controlCommands()
{
    QFETCH(int, modeValue);
    QFETCH(int, nacAfter);
    QFETCH(int, modeAfter);
    QFETCH(int, atRateAfter);
    Bench b;
    // poke sets NAC straight in the gauge, bypassing the write rules, so the test starts from a
    // known NAC of 0x1234.
    b.board.gauge().poke(reg::NacLow, 0x34);
    b.board.gauge().poke(reg::NacHigh, 0x12);
    b.writeWord(reg::AtRateLow, 0x5AA5);
    b.write(reg::Mode, modeValue);
    b.write(reg::Control, kExecute);
    // With no command delay, control reads back 0 on the very next read.
    QCOMPARE(b.read(reg::Control), 0);
    QCOMPARE(b.readWord(reg::NacLow), nacAfter);
    QCOMPARE(b.read(reg::Mode), modeAfter);
    QCOMPARE(b.readWord(reg::AtRateLow), atRateAfter);
}

void TestBoardSim::controlBusy()
{
    Bench b;
    // With a delay, control keeps reading kExecute and NAC stays unchanged until the clock has
    // moved by the full 300 ms.
    b.board.gauge().setCommandDelay(300ms);
    b.writeWord(reg::AtRateLow, 0x5AA5);
    b.write(reg::Mode, mode::WrtNac);
    b.write(reg::Control, kExecute);
    QCOMPARE(b.read(reg::Control), int(kExecute));
    QCOMPARE(b.readWord(reg::NacLow), 0);
    b.advance(300ms);
    QCOMPARE(b.read(reg::Control), 0);
    QCOMPARE(b.readWord(reg::NacLow), 0x5AA5);

    // A stuck command never finishes until the fault is lifted.
    b.board.gauge().setCommandStuck(true);
    b.writeWord(reg::AtRateLow, 0x1111);
    b.write(reg::Control, kExecute);
    b.advance(60s);
    QCOMPARE(b.read(reg::Control), int(kExecute));
    QCOMPARE(b.readWord(reg::NacLow), 0x5AA5);
    b.board.gauge().setCommandStuck(false);
    // Lifting the stuck setting lets the pending command finish at the next read, without moving
    // the clock, so NAC becomes 0x1111.
    QCOMPARE(b.read(reg::Control), 0);
    QCOMPARE(b.readWord(reg::NacLow), 0x1111);
}

void TestBoardSim::countWord_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<bool>("loadOn");
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<int>("difference");
    // The count rises by the rate per second of hold while Pack- is on: 1.0 for 5000 ms gives 5
    // and 2.0 gives 10, while 900 ms stays below one count and gives 0.
    QTest::newRow("5 s hold at 20 mOhm") << 1.0 << true << 5000 << 5;
    QTest::newRow("8 s hold") << 1.0 << true << 8000 << 8;
    QTest::newRow("load off: still") << 1.0 << false << 10000 << 0;
    QTest::newRow("faster rate") << 2.0 << true << 5000 << 10;
    QTest::newRow("under a count") << 1.0 << true << 900 << 0;
}

void TestBoardSim::countWord()
{
    QFETCH(double, rate);
    QFETCH(bool, loadOn);
    QFETCH(int, holdMs);
    QFETCH(int, difference);
    Bench b;
    b.board.gauge().setCountRate(rate);
    const int start = b.readWord(reg::CountLow);
    if (loadOn)
        b.send("AA44010000");
    b.advance(std::chrono::milliseconds(holdMs));
    const int end = b.readWord(reg::CountLow);
    b.send("AA44000000");
    QCOMPARE(end - start, difference);
    // Thirty seconds with the load off must leave the count where it stopped.
    b.advance(30s);
    QCOMPARE(b.readWord(reg::CountLow), end); // the count rests with the load off
}

void TestBoardSim::readyCount_data()
{
    QTest::addColumn<bool>("neverReady");
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<bool>("ready");
    QTest::newRow("right after power-up") << false << 0 << false;
    QTest::newRow("a second later") << false << 1000 << true;
    // With NeverReady set, the ready count stays below 9 after a power cycle, even after a minute.
    QTest::newRow("never ready, a minute later") << true << 60000 << false;
}

void TestBoardSim::readyCount()
{
    QFETCH(bool, neverReady);
    QFETCH(int, afterMs);
    QFETCH(bool, ready);
    Bench b;
    if (neverReady) {
        Fault f;
        f.kind = FaultKind::NeverReady;
        b.board.setFault(f);
    }
    // The power cycle restarts the ready count, so afterMs is measured from power-up.
    b.powerCycle();
    b.advance(std::chrono::milliseconds(afterMs));
    QCOMPARE(b.read(reg::ReadyCount) >= 9, ready);
    b.board.clearFault();
    // After the fault is cleared, one more second is enough to reach 9.
    b.advance(1s);
    QVERIFY(b.read(reg::ReadyCount) >= 9);
}

void TestBoardSim::faults_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("packPlusAfter");
    const QByteArray read = hex("AA502E0000");
    const QByteArray off = hex("AA43000000");
    auto fault = [](FaultKind kind) {
        Fault f;
        f.kind = kind;
        return f;
    };
    Fault late = fault(FaultKind::LateReply);
    late.lateMs = 250;
    Fault short3 = fault(FaultKind::ShortReply);
    short3.shortLength = 3;
    // Each row gives a reply, a reported delay and the Pack+ state afterwards, to show whether the
    // frame was carried out.
    QTest::newRow("none") << fault(FaultKind::None) << read << hex("AA00000100") << 0 << true;
    // NoReply sends nothing and also drops the command: Pack+ off is not carried out.
    QTest::newRow("no reply") << fault(FaultKind::NoReply) << read << QByteArray() << 0 << true;
    QTest::newRow("no reply: nothing done") << fault(FaultKind::NoReply) << off << QByteArray() << 0 << true;
    // LostSync puts 0x55 where the AA sync belongs but still carries the command out, so Pack+
    // ends up off.
    QTest::newRow("lost sync") << fault(FaultKind::LostSync) << read << hex("5500000100") << 0 << true;
    QTest::newRow("lost sync: still done") << fault(FaultKind::LostSync) << off << hex("5500000000") << 0 << false;
    QTest::newRow("late") << late << read << hex("AA00000100") << 250 << true;
    // ShortReply with shortLength 3 cuts the normal reply to its first three bytes.
    QTest::newRow("short") << short3 << read << hex("AA0000") << 0 << true;
    // Garbage wraps a normal reply in extra bytes before and after it.
    QTest::newRow("garbage around") << fault(FaultKind::Garbage) << read << hex("13F0AA00000100FE01") << 0 << true;
}

void TestBoardSim::faults()
{
    QFETCH(Fault, fault);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, reply);
    QFETCH(int, delayMs);
    QFETCH(bool, packPlusAfter);
    Bench b;
    b.board.setFault(fault);
    // Starting at -1 proves that receive() writes the delay out: every row expects 0 or more, with
    // 250 only for the late fault.
    std::chrono::milliseconds delay {-1};
    QCOMPARE(b.board.receive(frame, &delay).toHex(' '), reply.toHex(' '));
    QCOMPARE(delay.count(), delayMs);
    QCOMPARE(b.board.packPlus(), packPlusAfter);
    // The frame is logged under every fault kind, including when no reply is sent.
    QCOMPARE(b.board.frameLog(), QList<QByteArray> {frame});
}

void TestBoardSim::faultForNextFramesOnly()
{
    Bench b;
    Fault f;
    f.kind = FaultKind::NoReply;
    // frames = 2 limits the fault to the next two frames; the third is answered normally and the
    // fault reads back as None.
    f.frames = 2;
    b.board.setFault(f);
    QCOMPARE(b.read(reg::VersionLow), -1);
    QCOMPARE(b.read(reg::VersionLow), -1);
    QCOMPARE(b.read(reg::VersionLow), 0x01);
    QCOMPARE(b.board.fault().kind, FaultKind::None);
}

// The module that ignores EEPROM writes was never programmed: FF in every EEPROM byte, and
// kept over a power cycle. Clearing the fault swaps in a good module with the default bytes;
// a board fault that ends is no swap, so the module keeps what was programmed into it.
void TestBoardSim::moduleIgnoringWritesIsUnprogrammed()
{
    Bench b;
    // Reads every byte from EepromFirst to EepromLast as a list, so whole-EEPROM contents can be
    // compared in one step.
    const auto eeprom = [&b] {
        QList<int> bytes;
        for (int r = reg::EepromFirst; r <= reg::EepromLast; ++r)
            bytes << b.read(static_cast<std::uint8_t>(r));
        return bytes;
    };
    // Programs one byte the way a commit needs it: gate open, write, then a load switch pulse on
    // and off.
    const auto program = [&b](std::uint8_t r, std::uint8_t value) {
        b.write(reg::EepromGate, kGateOpen);
        b.write(r, value);
        b.send("AA41010000AA41000000");
    };
    const QList<int> unprogrammed(reg::EepromLast - reg::EepromFirst + 1, 0xFF);
    const GaugeModel::Eeprom defaults = GaugeModel::defaultEeprom();
    const QList<int> good(defaults.begin(), defaults.end());

    Fault ignoring;
    ignoring.kind = FaultKind::IgnoreEepromWrites;
    // The unprogrammed contents show up at once when the fault is set, before any power cycle.
    b.board.setFault(ignoring);
    QCOMPARE(eeprom(), unprogrammed);
    program(0x77, 0x90);
    b.powerCycle();
    QCOMPARE(eeprom(), unprogrammed);

    // Clearing this fault brings in the default bytes, with no power cycle needed.
    b.board.clearFault();
    QCOMPARE(eeprom(), good);
    b.powerCycle();
    QCOMPARE(eeprom(), good);

    program(0x77, 0x90);
    Fault once;
    once.kind = FaultKind::NoReply;
    once.frames = 1;
    // A one-frame NoReply fault ends by itself after one frame and leaves the programmed 0x90 in
    // place.
    b.board.setFault(once);
    QCOMPARE(b.read(0x77), -1);
    QCOMPARE(b.board.fault().kind, FaultKind::None);
    QCOMPARE(b.read(0x77), 0x90);
}

QTEST_APPLESS_MAIN(TestBoardSim)
#include "tst_boardsim.moc"
