// Tests of the kr4470x-boardsim program: options, the printed device path,
// the symlink, answering over the pseudo-terminal and a clean stop on SIGTERM.
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Sends one frame on the device and returns what comes back, up to `count`
// bytes, within a few seconds.
QByteArray transfer(const QString& device, const QByteArray& frame, qsizetype count)
{
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal; the device
    // is opened and closed again for each transfer.
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Returning text instead of bytes makes a failed open show up plainly in the hex comparison.
    if (fd < 0)
        return "open failed";
    // Raw mode stops echo and line processing, which would otherwise change or hold back the
    // binary frame bytes.
    termios tio {};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    QByteArray got;
    if (::write(fd, frame.constData(), frame.size()) == frame.size()) {
        // One five-second deadline covers all reads, so a reply cut short by a fault returns what
        // came rather than hanging.
        QDeadlineTimer deadline(5000);
        while (got.size() < count && !deadline.hasExpired()) {
            pollfd p {fd, POLLIN, 0};
            // A timeout or poll error ends the loop; the bytes gathered so far are returned for
            // the comparison.
            if (::poll(&p, 1, static_cast<int>(deadline.remainingTime())) <= 0)
                break;
            char buffer[64];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<int>(n));
        }
    }
    ::close(fd);
    return got;
}

} // namespace

class TestBoardSimProgram : public QObject {
    Q_OBJECT
private slots:
    void answersOnPrintedDevice_data();
    void answersOnPrintedDevice();
    void badOptionsRefused_data();
    void badOptionsRefused();
    void faultLastsUntilAModuleSwap();
};

void TestBoardSimProgram::answersOnPrintedDevice_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("default kr44700") << QStringList {} << QByteArray::fromHex("AA502F0000")
                                     << QByteArray::fromHex("AA0000B300");
    // The version high byte shows the variant: 0xB3 by default, 0xA0 for kr44701 and 0xC0 for
    // unknown.
    QTest::newRow("kr44701") << QStringList {"--variant", "kr44701"} << QByteArray::fromHex("AA502F0000")
                             << QByteArray::fromHex("AA0000A000");
    QTest::newRow("unknown") << QStringList {"--variant", "unknown"} << QByteArray::fromHex("AA502F0000")
                             << QByteArray::fromHex("AA0000C000");
    // 3901 is 0x0F3D, so voltage low reads 0x3D.
    QTest::newRow("voltage") << QStringList {"--voltage", "3901"} << QByteArray::fromHex("AA50080000")
                             << QByteArray::fromHex("AA00003D00");
    QTest::newRow("board error 2") << QStringList {"--fault", "boarderror:2"} << QByteArray::fromHex("AA43010000")
                                   << QByteArray::fromHex("AA80040200");
    QTest::newRow("short reply") << QStringList {"--fault", "short:3"} << QByteArray::fromHex("AA502E0000")
                                 << QByteArray::fromHex("AA0000");
    QTest::newRow("lost sync") << QStringList {"--fault", "lostsync"} << QByteArray::fromHex("AA502E0000")
                               << QByteArray::fromHex("5500000100");
}

void TestBoardSimProgram::answersOnPrintedDevice()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, reply);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("COM1"));

    QProcess sim;
    // KR_BOARDSIM_PROGRAM names the program to run; --link asks it to make a symlink at the
    // temporary path.
    sim.start(QStringLiteral(KR_BOARDSIM_PROGRAM), QStringList {"--link", link} + options);
    QVERIFY(sim.waitForStarted());
    QVERIFY(sim.waitForReadyRead(10000));
    // The program's first line on standard output is the pseudo-terminal path, and the symlink
    // must point to it.
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
    QVERIFY2(device.startsWith(QLatin1String("/dev/")), qPrintable(device));
    QCOMPARE(QFileInfo(link).symLinkTarget(), device);

    // Talking through the link rather than the printed path checks that the symlink works.
    QCOMPARE(transfer(link, frame, reply.size()).toHex(' '), reply.toHex(' '));

    // On Unix terminate() sends SIGTERM; a clean stop must exit with code 0 and remove the link.
    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
}

void TestBoardSimProgram::badOptionsRefused_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("variant") << QStringList {"--variant", "kr44702"};
    QTest::newRow("voltage") << QStringList {"--voltage", "lots"};
    QTest::newRow("fault") << QStringList {"--fault", "smoke"};
    // Board error code 6 is refused.
    QTest::newRow("board error code") << QStringList {"--fault", "boarderror:6"};
    QTest::newRow("missing value") << QStringList {"--link"};
    QTest::newRow("unknown option") << QStringList {"--colour", "red"};
}

void TestBoardSimProgram::badOptionsRefused()
{
    QFETCH(QStringList, options);
    QProcess sim;
    sim.start(QStringLiteral(KR_BOARDSIM_PROGRAM), options);
    QVERIFY(sim.waitForFinished(10000));
    // Every bad option must give exit code 2, nothing on standard output and a usage text on
    // standard error.
    QCOMPARE(sim.exitCode(), 2);
    QVERIFY(sim.readAllStandardOutput().isEmpty());
    QVERIFY(sim.readAllStandardError().contains("Usage"));
}

// A module whose EEPROM ignores writes stays in the fixture until SIGUSR1 puts a good one in.
void TestBoardSimProgram::faultLastsUntilAModuleSwap()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString link = dir.filePath(QStringLiteral("COM1"));
    QProcess sim;
    sim.start(QStringLiteral(KR_BOARDSIM_PROGRAM), QStringList {"--link", link, "--fault", "ignoreeeprom"});
    QVERIFY(sim.waitForStarted());
    QVERIFY(sim.waitForReadyRead(10000));
    // The device path line is read and discarded; every exchange goes through the link.
    sim.readLine();
    // Each exchange asks for one full five-byte reply and returns it as lower-case hex.
    const auto exchange = [&link](const char* frame) { return transfer(link, QByteArray::fromHex(frame), 5).toHex(); };

    QCOMPARE(exchange("AA516EDD00"), QByteArray("aa00000000")); // the programming gate open
    QCOMPARE(exchange("AA51765500"), QByteArray("aa00000000"));
    QCOMPARE(exchange("AA50760000"), QByteArray("aa0000ff00")); // still unprogrammed

    // SIGUSR1 asks the program to put in a good module; the 200 ms wait gives it time to act
    // before the next exchange.
    QCOMPARE(::kill(static_cast<pid_t>(sim.processId()), SIGUSR1), 0);
    QTest::qWait(200);
    QCOMPARE(exchange("AA50760000"), QByteArray("aa00001a00")); // the good module's own byte
    // The write lands without the gate being opened again, so the open gate carried over the swap.
    QCOMPARE(exchange("AA51765500"), QByteArray("aa00000000"));
    QCOMPARE(exchange("AA50760000"), QByteArray("aa00005500"));

    sim.terminate();
    QVERIFY(sim.waitForFinished(10000));
    QCOMPARE(sim.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestBoardSimProgram)
#include "tst_boardsimprogram.moc"
