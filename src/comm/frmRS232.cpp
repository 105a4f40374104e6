// Board frames: sending them, receiving replies and judging each reply into a status code.
#include "comm/frmRS232.h"

#include "comm/BoardProtocol.h"
#include "comm/CommState.h"
#include "comm/Miscellaneous.h"
#include "comm/QtSerialLink.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ProgramEnding.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
namespace p = protocol;

constexpr qsizetype kReplyLength = p::FRAME_LENGTH;
// A reply later than this (seconds after its frame) counts as lost: the waits for a slow
// board's reply stay bounded.
constexpr double kLongestLateness = 1.0;

// Marks a transfer as on its way for as long as it lives.
class TransferGuard {
public:
    explicit TransferGuard(bool& busy)
        : m_busy(busy)
    {
        m_busy = true;
    }
    ~TransferGuard() { m_busy = false; }
    TransferGuard(const TransferGuard&) = delete;
    TransferGuard& operator=(const TransferGuard&) = delete;

private:
    bool& m_busy;
};
} // namespace

frmRS232& frmRS232::instance()
{
    static frmRS232* form = new frmRS232();
    return *form;
}

frmRS232::frmRS232() { setSerialLink(std::make_unique<QtSerialLink>()); }

void frmRS232::setSerialLink(std::unique_ptr<SerialLink> link)
{
    if (m_link)
        disconnect(m_link.get(), nullptr, this, nullptr);
    m_link = std::move(link);
    connect(m_link.get(), &SerialLink::readyRead, this, &frmRS232::MSComm1_OnComm);
}

void frmRS232::resetForTesting()
{
    yFrameSync = 0;
    yFrameCommand = 0;
    yFrameData = {};
    vResponse.reset();
    iRThreshold = p::FRAME_LENGTH;
    iSThreshold = 0;
    m_busy = false;
    m_deferred.clear();
    m_runningDeferred = false;
    m_receivedCount = 0;
    m_received.clear();
    m_owed = 0;
    m_lateness = 0;
    m_boardSilent = false;
}

void frmRS232::SendRS232Block(int16_t iNumSendBytes, int16_t iNumReceiveBytes)
{
    if (iNumSendBytes < 1)
        return;
    QByteArray buffer(iNumSendBytes, '\0');
    iSThreshold = iNumSendBytes;
    iRThreshold = iNumReceiveBytes;
    // A stale sync echo, a late or short reply or a stray byte must never be taken for the
    // answer to this frame.
    discardLeftovers();
    yFrameSync = p::BOARD_SYNC;
    buffer[0] = static_cast<char>(yFrameSync);
    if (iNumSendBytes > 1)
        buffer[1] = static_cast<char>(yFrameCommand);
    for (int i = 2; i < iNumSendBytes && i < 7; ++i)
        buffer[i] = static_cast<char>(yFrameData[static_cast<size_t>(i - 2)]);
    if (bCommPortOK)
        m_link->write(buffer);
}

void frmRS232::discardLeftovers()
{
    // What waits at the port now came after its own frame's wait: a late reply, a short
    // reply's tail or a stray byte. None of it answers this frame.
    m_link->readAll();
    m_receivedCount = 0;
    m_received.clear();
    if (vResponse)
        vResponse->fill('\0');
}

QByteArray frmRS232::dropLate(QByteArray bytes)
{
    if (m_owed == 0 || bytes.isEmpty())
        return bytes;
    const double now = platform::monotonicSeconds();
    if (now > m_owedUntil) {
        m_owed = 0; // that reply is not coming any more
        return bytes;
    }
    // The board answers frames in order: the first bytes after a frame it left unanswered
    // are that frame's late reply. How late it came tells how long the next frames wait.
    if (m_owed == kReplyLength)
        m_lateness = now - m_owedSentAt;
    m_boardSilent = false;
    const qsizetype late = std::min(m_owed, bytes.size());
    m_owed -= late;
    bytes.remove(0, late);
    return bytes;
}

void frmRS232::MSComm1_OnComm()
{
    // The port control raised its receive event only once the threshold's bytes were
    // waiting; smaller pieces stay in the input until the rest arrives.
    if (iRThreshold <= 0 || m_link->bytesAvailable() < iRThreshold)
        return;
    takeBytes(dropLate(m_link->readAll()));
}

void frmRS232::takeBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    m_receivedCount += bytes.size();
    // More than one reply's worth: the earlier bytes belong to earlier frames, so the last
    // five are this frame's reply. A new frame starts the holder afresh, never extends it.
    m_received = (m_received + bytes).right(kReplyLength);
    vResponse = m_received;
}

void frmRS232::collectTail()
{
    const QByteArray tail = m_link->readAll();
    if (tail.isEmpty())
        return;
    if (m_receivedCount > 0 || tail.size() >= iRThreshold)
        takeBytes(tail); // the rest of a reply already begun
    else
        m_receivedCount += tail.size(); // a short reply: received, but never judged
}

void frmRS232::settleOwedReply()
{
    // Once this frame is out, a late reply could not be told from its own any more: the
    // board may just as well have lost the earlier reply and answered this frame at once.
    // So the earlier frame gets its remaining time now, and nothing goes out meanwhile.
    // The wait is bounded twice: by the owed time on the monotonic clock, and by as much
    // real time as was left of it at the start.
    if (m_owed == 0)
        return;
    QElapsedTimer waited;
    waited.start();
    const double window = m_owedUntil - platform::monotonicSeconds();
    while (m_owed > 0 && bCommPortOK && !platform::programEnding()) {
        dropLate(m_link->readAll());
        const double remaining
            = std::min(m_owedUntil - platform::monotonicSeconds(), window - waited.elapsed() / 1000.0);
        if (m_owed == 0 || remaining <= 0)
            break;
        QEventLoop loop;
        QTimer::singleShot(
            std::max(1, static_cast<int>(std::ceil(remaining * 1000.0))), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        // The receive event drops what it can; anything it leaves at the port is taken above.
        connect(m_link.get(), &SerialLink::readyRead, &loop, &QEventLoop::quit);
        connect(&platform::EndingNotifier::instance(), &platform::EndingNotifier::ending, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Nothing of that reply came in its time: the board lost it, or has gone quiet.
    if (m_owed == kReplyLength)
        m_boardSilent = true;
    // What came meanwhile is discarded before the frame goes out. A reply later than its time
    // counts as lost: from here on, what arrives is the new frame's own.
    m_owed = 0;
}

void frmRS232::sendAndWait(uint8_t command)
{
    settleOwedReply();
    yFrameCommand = command;
    SendRS232Block(p::FRAME_LENGTH, p::FRAME_LENGTH);
    DoEvents();
    Delay(sngWriteDelay);
    collectTail();
    if (m_receivedCount > 0) {
        m_lateness = 0; // its reply came in time
        m_boardSilent = false;
        return;
    }
    // The clock is read only when the reply is missing, so a transfer that goes well costs
    // no look at it.
    const double sentAt = platform::monotonicSeconds() - sngWriteDelay;
    if (m_lateness > 0) {
        // The board was late just now: its reply to this frame may be just as late. Every byte
        // that comes is this frame's own (what the board owed went before it).
        Delay(static_cast<float>(
                  std::max(0.0, sentAt + std::min(m_lateness, kLongestLateness) - platform::monotonicSeconds()))
            + sngWriteDelay);
        collectTail();
        if (m_receivedCount > 0)
            return;
    }
    // A frame that got nothing at all in its wait may still be answered; the next frame goes
    // out only after that reply or its time. A board that answered lately may be slow and
    // gets the longest lateness; one that let the last reply's time run out gets one further
    // write delay. (A frame that never left, with the port closed, owes nothing.)
    if (!bCommPortOK)
        return;
    m_owed = kReplyLength;
    m_owedSentAt = sentAt;
    m_owedUntil = sentAt + std::max(2.0 * sngWriteDelay, m_boardSilent ? 0.0 : kLongestLateness);
}

int frmRS232::element(int k) const
{
    if (!vResponse || k < 1 || k > vResponse->size())
        return -1;
    return static_cast<uint8_t>(vResponse->at(k - 1));
}

// Each operation refuses to start while another transfer waits (a click handled inside that
// wait): it would send a frame into the other's reply and share its holder. Nothing is sent
// and no frame byte changes; the result is the operation's "no reply" status.

int32_t frmRS232::transfer(int32_t refused, const std::function<int32_t()>& body)
{
    if (m_busy)
        return refused;
    int32_t status = 0;
    {
        const TransferGuard guard(m_busy);
        status = body();
    }
    // The reply is judged and the result kept: the holder is free for the waiting work.
    runDeferred();
    return status;
}

void frmRS232::runWhenIdle(std::function<void()> fn)
{
    if (!fn)
        return;
    m_deferred.push_back(std::move(fn));
    if (!m_busy)
        runDeferred();
}

void frmRS232::runDeferred()
{
    // Work that waited may itself transfer, and more may be queued during those transfers:
    // the outermost run takes it all, in order, so nothing overtakes what came first.
    if (m_runningDeferred)
        return;
    m_runningDeferred = true;
    while (!m_deferred.empty()) {
        const std::function<void()> fn = std::move(m_deferred.front());
        m_deferred.pop_front();
        fn();
    }
    m_runningDeferred = false;
}

int32_t frmRS232::Filo8ReadRegister(uint8_t yCommand, uint8_t& yRtnByte)
{
    return transfer(p::COMM_NO_RESPONSE, [&]() -> int32_t {
        vResponse = QByteArray();
        yFrameData[0] = yCommand;
        sendAndWait(p::BOARD_READ_REGISTER);
        // A reply too short to carry the status and the value counts as no reply.
        if (upperBound() < 4)
            return p::COMM_NO_RESPONSE;
        int32_t status = p::COMM_OK;
        if (element(1) != p::BOARD_SYNC)
            status = p::COMM_LOST_SYNC;
        if (element(2) == p::BOARD_STATUS_ERROR)
            status = p::COMM_BOARD_ERROR;
        yRtnByte = static_cast<uint8_t>(element(4));
        return status;
    });
}

int32_t frmRS232::Filo8WriteRegister(uint8_t yCommand, uint8_t yData)
{
    return transfer(p::COMM_NO_RESPONSE, [&]() -> int32_t {
        yFrameData[0] = yCommand;
        yFrameData[1] = yData;
        sendAndWait(p::BOARD_WRITE_REGISTER);
        if (upperBound() == 0)
            return p::COMM_NO_RESPONSE;
        return element(1) != p::BOARD_SYNC ? p::COMM_LOST_SYNC : p::COMM_OK;
    });
}

int32_t frmRS232::Filo8Break()
{
    return transfer(p::COMM_NO_RESPONSE, [&]() -> int32_t {
        yFrameData[0] = 0;
        yFrameData[1] = 0;
        sendAndWait(p::BOARD_BUS_BREAK);
        if (upperBound() == 0)
            return p::COMM_NO_RESPONSE;
        return element(1) != p::BOARD_SYNC ? p::COMM_LOST_SYNC : p::COMM_OK;
    });
}

int32_t frmRS232::WriteI2C(int16_t iCommand, int16_t iData1, int16_t iData2, int16_t iData3)
{
    return transfer(p::COMM_NO_RS232_RESPONSE, [&]() -> int32_t {
        yFrameData[0] = static_cast<uint8_t>(iData1);
        yFrameData[1] = static_cast<uint8_t>(iData2);
        yFrameData[2] = static_cast<uint8_t>(iData3);
        sendAndWait(static_cast<uint8_t>(iCommand));
        // Nothing received since start-up means no board on the line: never a success.
        if (!vResponse || upperBound() == 0)
            return p::COMM_NO_RS232_RESPONSE;
        int32_t status = p::COMM_OK;
        if (element(1) != p::BOARD_SYNC)
            status = p::COMM_LOST_SYNC;
        if (upperBound() <= 3)
            status = p::COMM_NO_RS232_RESPONSE;
        else if (element(2) == p::BOARD_STATUS_ERROR)
            status = element(4) * 256 + element(3);
        return status;
    });
}

int32_t frmRS232::ValidateCommPort(int16_t iPort)
{
    int32_t status = 0;
    if (m_link->isOpen()) {
        Delay(0.5f);
        m_link->close();
    }
    const QString device = commPortDevice(iPort);
    Delay(0.5f);
    QString description;
    const int32_t error = m_link->open(device, description);
    m_owed = 0; // a new port owes nothing from the old one
    if (error == 0)
        return status;
    status = error;
    const QString port = QString::number(iPort);
    switch (error) {
    case comm_error::kPortInUse:
        platform::MsgBox(QStringLiteral("Another Program already has port ") + port + QStringLiteral(" opened.")
            + QStringLiteral(
                " Please close the other program first. You may use the Options menu to change the port."));
        break;
    case comm_error::kPortNotAvailable:
        platform::MsgBox(QStringLiteral("Comm Port ") + port
            + QStringLiteral(" is not available on this computer. You may use the options menu to change the port."));
        break;
    case comm_error::kPortNotOpen: break;
    default:
        platform::MsgBox(QStringLiteral("Error #: ") + QString::number(error) + QStringLiteral("  ") + description);
        break;
    }
    return status;
}
