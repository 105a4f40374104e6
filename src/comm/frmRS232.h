// The board transport: the one object that owns the serial port, builds the five-byte
// request frames, stores each reply as it arrives and judges it into a status code. One
// transfer at a time: a transfer asked for while another waits is refused; work that must
// reach the board anyway (STOP's power-down) waits for the transfer in progress instead.
#pragma once

#include "comm/BoardProtocol.h"
#include "comm/SerialLink.h"

#include <QByteArray>
#include <QObject>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class frmRS232 : public QObject {
    Q_OBJECT
public:
    // The single instance, created on first use with the real serial port.
    static frmRS232& instance();

    // Replaces the serial port (tests use an in-memory one). Takes ownership.
    void setSerialLink(std::unique_ptr<SerialLink> link);
    SerialLink& MSComm1() { return *m_link; }

    void SendRS232Block(int16_t iNumSendBytes, int16_t iNumReceiveBytes = 0);
    int32_t Filo8ReadRegister(uint8_t yCommand, uint8_t& yRtnByte);
    int32_t Filo8WriteRegister(uint8_t yCommand, uint8_t yData);
    int32_t Filo8Break();
    int32_t WriteI2C(int16_t iCommand, int16_t iData1, int16_t iData2, int16_t iData3);
    int32_t ValidateCommPort(int16_t iPort);
    void MSComm1_OnComm();

    // Runs `fn` now when no transfer is in progress. Otherwise `fn` waits until the transfer in
    // progress has been judged and runs before that transfer returns to its caller, so its
    // frames go out ahead of the interrupted operation's next frame. Several wait their turn
    // in the order they came; one asked for while they run goes after them.
    void runWhenIdle(std::function<void()> fn);

    // Frame bytes keep their values between frames: a byte an operation does not set travels
    // with what the previous frame left in it.
    uint8_t yFrameSync = 0;
    uint8_t yFrameCommand = 0;
    std::array<uint8_t, 5> yFrameData {};

    // The reply holder: no value until anything has been received; otherwise the last reply
    // (at most five bytes, element k of the reply is byte k-1 here, element 0 is implied), an
    // empty array meaning "reset, nothing arrived yet". Before each frame its bytes are
    // zeroed: it keeps its length, so "a reply came before" stays known, but none of its bytes
    // can pass for the new frame's answer.
    std::optional<QByteArray> vResponse;

    // Receive threshold: bytes that must be waiting before the receive handler reads them.
    int16_t iRThreshold = protocol::FRAME_LENGTH;
    int16_t iSThreshold = 0;

    // Drops the instance's state back to program start (tests only).
    void resetForTesting();

private:
    frmRS232();
    // Runs `body` as the one transfer in progress, then the work that waited for it; a
    // transfer asked for while another waits gets `refused` and nothing is sent.
    int32_t transfer(int32_t refused, const std::function<int32_t()>& body);
    // Runs the work that waited for a transfer, oldest first, until none is left.
    void runDeferred();
    // Sends the frame, lets pending events run once and waits the write delay; then takes
    // what came in below the receive threshold and notes a reply the board may still owe.
    void sendAndWait(uint8_t command);
    // Before a frame goes out: waits, on the event loop, until the reply an earlier frame
    // still owes has come (and is dropped) or its time is up, or the program is ending.
    void settleOwedReply();
    // Throws away what earlier frames left: bytes waiting at the port and the holder's bytes.
    void discardLeftovers();
    // Removes from the front of `bytes` the late reply an earlier frame still owes.
    QByteArray dropLate(QByteArray bytes);
    // Takes received bytes of the frame on its way; the holder keeps the last five.
    void takeBytes(const QByteArray& bytes);
    // Bytes that came in below the receive threshold: the rest of a reply already begun
    // joins it; a short reply on its own is counted but never judged.
    void collectTail();
    // Element k (1-based) of the reply, or -1 when the reply has no such element.
    int element(int k) const;
    int upperBound() const { return vResponse ? static_cast<int>(vResponse->size()) : 0; }

    std::unique_ptr<SerialLink> m_link;
    // A transfer is on its way: another one asked for meanwhile is refused.
    bool m_busy = false;
    // Work waiting for the transfer in progress, and whether it is being run now.
    std::deque<std::function<void()>> m_deferred;
    bool m_runningDeferred = false;
    // Bytes received for the frame on its way, and the last five of them.
    qsizetype m_receivedCount = 0;
    QByteArray m_received;
    // The reply of a frame that got nothing in its wait may still come: m_owed of its bytes,
    // until m_owedUntil (monotonic seconds; the frame went out at m_owedSentAt). The next
    // frame waits for it before it goes out, and its bytes are dropped, never taken for a
    // later frame's answer.
    qsizetype m_owed = 0;
    double m_owedSentAt = 0;
    double m_owedUntil = 0;
    // How late the board's last late reply came (seconds after its frame was sent; 0 once a
    // reply comes in time), and whether the last owed reply never came at all.
    double m_lateness = 0;
    bool m_boardSilent = false;
};
