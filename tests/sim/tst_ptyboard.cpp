// Tests of the simulated board served on a real pseudo-terminal, opened the
// way the PC side opens a serial port.
#include "PtyBoard.h"

#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace sim;
using namespace std::chrono_literals;

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// A raw 19200 8N1 line opened with plain POSIX calls.
class RawLine {
public:
    explicit RawLine(const QString& path)
    {
        // O_NOCTTY keeps the pseudo-terminal from becoming this process's controlling terminal; on
        // failure fd_ stays negative and isOpen() reports false.
        fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0)
            return;
        termios tio {};
        ::tcgetattr(fd_, &tio);
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B19200);
        ::cfsetospeed(&tio, B19200);
        ::tcsetattr(fd_, TCSANOW, &tio);
    }
    ~RawLine()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // Copying is forbidden so that only one object's destructor closes the descriptor.
    RawLine(const RawLine&) = delete;
    bool isOpen() const { return fd_ >= 0; }

    // True only when one write call took the whole buffer; a short write counts as a failure.
    bool send(const QByteArray& bytes) { return ::write(fd_, bytes.constData(), bytes.size()) == bytes.size(); }

    // Reads until `count` bytes have come or `timeoutMs` has passed.
    QByteArray receive(int count, int timeoutMs = 5000)
    {
        QByteArray got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // Returns whatever arrived before a timeout, a poll error or end of input, so a short
        // reply shows up as a failed comparison rather than a hang.
        while (got.size() < count) {
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p {fd_, POLLIN, 0};
            // poll gives 0 on timeout and a negative value on error; both end the wait.
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            char buffer[64];
            // One read may return fewer bytes than a frame, so the loop keeps reading until count
            // bytes are in.
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<int>(n));
        }
        return got;
    }

private:
    int fd_ = -1;
};

} // namespace

class TestPtyBoard : public QObject {
    Q_OBJECT
private slots:
    void versionReadOverRawLine();
    void versionReadWithSerialPort();
    void frameSplitAcrossWrites();
    void reopenedLineStillAnswered();
    void symlinkFollowsDevice();
    void stopAndRestartKeepState();
    void lateReplyHeldBack();
    void frameLogAndLines();
};

void TestPtyBoard::versionReadOverRawLine()
{
    PtyBoard board;
    QString error;
    QVERIFY2(board.start(&error), qPrintable(error));
    QVERIFY(board.devicePath().startsWith(QLatin1String("/dev/")));
    RawLine line(board.devicePath());
    QVERIFY(line.isOpen());
    QVERIFY(line.send(hex("AA502E0000")));
    const QByteArray reply = line.receive(kFrameSize);
    QCOMPARE(reply.toHex(' '), hex("AA00000100").toHex(' '));
    // No variant was set, so the board answers with the low byte of the Kr44700 version word.
    QCOMPARE(static_cast<std::uint8_t>(reply[3]), GaugeModel::versionWord(Variant::Kr44700) & 0xFF);
}

void TestPtyBoard::versionReadWithSerialPort()
{
    PtyBoard board;
    QVERIFY(board.start());
    board.setVariant(Variant::Kr44701);
    QSerialPort port(board.devicePath());
    port.setBaudRate(QSerialPort::Baud19200);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
    port.write(hex("AA502F0000"));
    QByteArray reply;
    QDeadlineTimer deadline(5000);
    // Bytes may come in several chunks; each wait is limited to the time left, so the loop ends
    // after five seconds in all.
    while (reply.size() < kFrameSize && !deadline.hasExpired()) {
        if (port.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            reply += port.readAll();
    }
    QCOMPARE(reply.toHex(' '), hex("AA0000A000").toHex(' '));
}

void TestPtyBoard::frameSplitAcrossWrites()
{
    PtyBoard board;
    QVERIFY(board.start());
    RawLine line(board.devicePath());
    // The board must skip the leading 55, take AA as the start of a frame, and hold the half frame
    // until the rest arrives.
    QVERIFY(line.send(hex("55AA50"))); // a stray byte, then half a frame
    // The pause makes the two writes reach the board as separate reads.
    std::this_thread::sleep_for(20ms);
    QVERIFY(line.send(hex("080000")));
    QCOMPARE(line.receive(kFrameSize).toHex(' '), hex("AA00007400").toHex(' '));
}

void TestPtyBoard::reopenedLineStillAnswered()
{
    PtyBoard board;
    QVERIFY(board.start());
    // Each RawLine closes at the end of its pass, so the second pass checks that the board still
    // answers after the line was closed and opened again.
    for (int i = 0; i < 2; ++i) {
        RawLine line(board.devicePath());
        QVERIFY(line.isOpen());
        QVERIFY(line.send(hex("AA50090000")));
        QCOMPARE(line.receive(kFrameSize).toHex(' '), hex("AA00000E00").toHex(' '));
    }
}

void TestPtyBoard::symlinkFollowsDevice()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("COM1"));
    PtyBoard board;
    // Before start there is no device path, so the link cannot be made.
    QVERIFY(!board.makeSymlink(link)); // nothing to point at yet
    QVERIFY(board.start());
    QString error;
    QVERIFY2(board.makeSymlink(link, &error), qPrintable(error));
    {
        RawLine line(link);
        QVERIFY(line.isOpen());
        QVERIFY(line.send(hex("AA502E0000")));
        QCOMPARE(line.receive(kFrameSize).toHex(' '), hex("AA00000100").toHex(' '));
    }
    board.stop();
    // Stopping the board removes the link it made.
    QVERIFY(!QFileInfo(link).isSymLink());

    // A file that is not a symlink is never replaced.
    const QString plain = dir.filePath(QStringLiteral("plain"));
    QFile file(plain);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(board.start());
    // A plain file at the path makes makeSymlink fail with a reason and leaves the file in place.
    QVERIFY(!board.makeSymlink(plain, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(plain).isFile());
}

void TestPtyBoard::stopAndRestartKeepState()
{
    PtyBoard board;
    QVERIFY(board.start());
    board.setCellVoltage(3850); // 0x0F0A
    board.stop();
    QVERIFY(!board.running());
    QVERIFY(board.devicePath().isEmpty());

    QVERIFY(board.start());
    QVERIFY(board.running());
    RawLine line(board.devicePath());
    QVERIFY(line.send(hex("AA50080000AA50090000")));
    // The first reply carries 0A and the second 0F, the two bytes of 3850, so the value set before
    // stop survived the restart on a new device.
    QCOMPARE(line.receive(2 * kFrameSize).toHex(' '), hex("AA00000A00AA00000F00").toHex(' '));
}

void TestPtyBoard::lateReplyHeldBack()
{
    PtyBoard board;
    QVERIFY(board.start());
    Fault late;
    late.kind = FaultKind::LateReply;
    late.lateMs = 400;
    board.setFault(late);
    RawLine line(board.devicePath());
    QVERIFY(line.send(hex("AA502E0000")));
    // With a 400 ms delay, not even one byte may come within 100 ms.
    QVERIFY(line.receive(1, 100).isEmpty()); // the delay is a lower bound: nothing can come early
    QCOMPARE(line.receive(kFrameSize).toHex(' '), hex("AA00000100").toHex(' '));

    board.clearFault();
    // With the fault cleared, the next reply comes within the normal wait.
    QVERIFY(line.send(hex("AA502F0000")));
    QCOMPARE(line.receive(kFrameSize).toHex(' '), hex("AA0000B300").toHex(' '));
}

void TestPtyBoard::frameLogAndLines()
{
    PtyBoard board;
    QVERIFY(board.start());
    RawLine line(board.devicePath());
    const QList<QByteArray> frames {hex("AA10010000"), hex("AA43010000"), hex("AA44010000")};
    QVERIFY(line.send(frames.join()));
    QCOMPARE(line.receive(3 * kFrameSize).toHex(' '), hex("AA00000000").repeated(3).toHex(' '));
    // The log holds every received frame exactly as sent, oldest first.
    QCOMPARE(board.frameLog(), frames);
    QVERIFY(board.packPlus());
    QVERIFY(board.packMinus());
    QVERIFY(!board.loadSwitch());
    // withBoard hands back whatever the callable returns, here the gauge's load state.
    QCOMPARE(board.withBoard([](BoardSim& b) { return b.gauge().loadOn(); }), true);
    board.clearFrameLog();
    QVERIFY(board.frameLog().isEmpty());
}

QTEST_GUILESS_MAIN(TestPtyBoard)
#include "tst_ptyboard.moc"
