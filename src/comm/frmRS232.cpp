// Board frames: sending them, receiving replies and judging each reply into a status code.
#include "comm/frmRS232.h"

#include "comm/BoardProtocol.h"
#include "comm/CommState.h"
#include "comm/Miscellaneous.h"
#include "comm/QtSerialLink.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ProgramEnding.h"

#include <algorithm>

namespace {
namespace p = protocol;

constexpr qsizetype kReplyLength = p::FRAME_LENGTH;
// A reply later than this (seconds after its frame) counts as lost: the extra wait for a slow
// board's reply stays bounded, and a pause this long clears what the board still owed.
constexpr double kLongestLateness = 1.0;
// Unanswered frames remembered at most (a board that stays silent for long).
constexpr size_t kMostOwedFrames = 64;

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
    m_lateCount = 0;
    m_received.clear();
    m_owedSentAt.clear();
    m_owedTaken = 0;
    m_lateness = 0;
    m_lastWaitEnd = 0;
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
    dropLate(m_link->readAll());
    // After a pause longer than a write delay, or than the board was late just now, what it
    // still owed is not coming any more: a board that missed a frame costs no retry.
    const double owedFor = std::min(kLongestLateness, std::max<double>(sngWriteDelay, m_lateness));
    if (!m_owedSentAt.empty() && platform::monotonicSeconds() - m_lastWaitEnd > owedFor) {
        m_owedSentAt.clear();
        m_owedTaken = 0;
    }
    m_receivedCount = 0;
    m_lateCount = 0;
    m_received.clear();
    if (vResponse)
        vResponse->fill('\0');
}

QByteArray frmRS232::dropLate(QByteArray bytes)
{
    // The board answers frames in order: the first bytes after frames it left unanswered
    // are their late replies, oldest first.
    while (!bytes.isEmpty() && !m_owedSentAt.empty()) {
        if (m_owedTaken == 0)
            m_lateness = platform::monotonicSeconds() - m_owedSentAt.front();
        const qsizetype late = std::min(kReplyLength - m_owedTaken, bytes.size());
        bytes.remove(0, late);
        m_lateCount += late;
        m_owedTaken += late;
        if (m_owedTaken == kReplyLength) {
            m_owedSentAt.pop_front();
            m_owedTaken = 0;
        }
    }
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
    const QByteArray tail = dropLate(m_link->readAll());
    if (tail.isEmpty())
        return;
    if (m_receivedCount > 0 || tail.size() >= iRThreshold)
        takeBytes(tail); // the rest of a reply already begun
    else
        m_receivedCount += tail.size(); // a short reply: received, but never judged
}

void frmRS232::sendAndWait(uint8_t command)
{
    yFrameCommand = command;
    SendRS232Block(p::FRAME_LENGTH, p::FRAME_LENGTH);
    DoEvents();
    Delay(sngWriteDelay);
    collectTail();
    if (m_receivedCount > 0) {
        // This frame's own reply came: nothing earlier is still coming.
        m_owedSentAt.clear();
        m_owedTaken = 0;
        if (m_lateCount == 0)
            m_lateness = 0; // and it came in time
        return;
    }
    // The clock is read only when the reply is missing, so a transfer that goes well costs
    // no look at it.
    m_lastWaitEnd = platform::monotonicSeconds();
    const double sentAt = m_lastWaitEnd - sngWriteDelay;
    if (m_lateCount > 0) {
        // The wait brought only earlier frames' late replies: this frame's own may be just as
        // late. Waiting as long as the board was late just now, and a write delay more, tells
        // a slow board (its reply comes) from one that has caught up (nothing more comes:
        // what was dropped was probably this frame's own reply).
        const qsizetype lateBefore = m_lateCount;
        const double lateness = std::min(m_lateness, kLongestLateness);
        Delay(static_cast<float>(std::max(0.0, sentAt + lateness - platform::monotonicSeconds()))
              + sngWriteDelay);
        collectTail();
        m_lastWaitEnd = platform::monotonicSeconds();
        if (m_receivedCount == 0 && m_lateCount > lateBefore) {
            m_owedSentAt.push_back(sentAt); // still catching up: this frame's reply is on its way
            return;
        }
        // Its own reply came, or nothing more did: nothing earlier is still coming.
        m_owedSentAt.clear();
        m_owedTaken = 0;
        return;
    }
    // A frame that got nothing at all in its wait may still be answered; that reply is not the
    // next frame's. (A frame that never left, with the port closed, owes nothing real: no
    // bytes come, and a pause clears the debt.)
    if (m_owedSentAt.size() < kMostOwedFrames)
        m_owedSentAt.push_back(sentAt);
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
    m_owedSentAt.clear(); // a new port owes nothing from the old one
    m_owedTaken = 0;
    if (error == 0)
        return status;
    status = error;
    const QString port = QString::number(iPort);
    switch (error) {
    case comm_error::kPortInUse:
        platform::MsgBox(QStringLiteral("Another Program already has port ") + port + QStringLiteral(" opened.")
                         + QStringLiteral(" Please close the other program first. You may use the Options menu to change the port."));
        break;
    case comm_error::kPortNotAvailable:
        platform::MsgBox(QStringLiteral("Comm Port ") + port
                         + QStringLiteral(" is not available on this computer. You may use the options menu to change the port."));
        break;
    case comm_error::kPortNotOpen:
        break;
    default:
        platform::MsgBox(QStringLiteral("Error #: ") + QString::number(error) + QStringLiteral("  ") + description);
        break;
    }
    return status;
}
