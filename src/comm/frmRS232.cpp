// Board frames: sending them, receiving replies and judging each reply into a status code.
#include "comm/frmRS232.h"

#include "comm/CommState.h"
#include "comm/Miscellaneous.h"
#include "comm/QtSerialLink.h"
#include "platform/Dialogs.h"
#include "platform/ProgramEnding.h"

namespace {
constexpr int kSync = 0xAA;
constexpr int kBoardError = 0x80;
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
    iRThreshold = 5;
    iSThreshold = 0;
}

void frmRS232::SendRS232Block(int16_t iNumSendBytes, int16_t iNumReceiveBytes)
{
    if (iNumSendBytes < 1)
        return;
    QByteArray buffer(iNumSendBytes, '\0');
    iSThreshold = iNumSendBytes;
    iRThreshold = iNumReceiveBytes;
    // A stale sync echo must never be taken for the answer to this frame.
    if (vResponse && !vResponse->isEmpty())
        (*vResponse)[0] = 0;
    yFrameSync = kSync;
    buffer[0] = static_cast<char>(yFrameSync);
    if (iNumSendBytes > 1)
        buffer[1] = static_cast<char>(yFrameCommand);
    for (int i = 2; i < iNumSendBytes && i < 7; ++i)
        buffer[i] = static_cast<char>(yFrameData[static_cast<size_t>(i - 2)]);
    if (bCommPortOK)
        m_link->write(buffer);
}

void frmRS232::MSComm1_OnComm()
{
    // The port control raised its receive event only once the threshold's bytes were
    // waiting; smaller pieces stay in the input until the rest arrives.
    if (iRThreshold <= 0 || m_link->bytesAvailable() < iRThreshold)
        return;
    const QByteArray bytes = m_link->readAll();
    if (bytes.isEmpty())
        return;
    vResponse = bytes; // a reply replaces the previous one, never extends it
}

int frmRS232::element(int k) const
{
    if (!vResponse || k < 1 || k > vResponse->size())
        return -1;
    return static_cast<uint8_t>(vResponse->at(k - 1));
}

void frmRS232::sendAndWait(uint8_t command)
{
    yFrameCommand = command;
    SendRS232Block(5, 5);
    DoEvents();
    Delay(sngWriteDelay);
}

int32_t frmRS232::Filo8ReadRegister(uint8_t yCommand, uint8_t& yRtnByte)
{
    vResponse = QByteArray();
    yFrameData[0] = yCommand;
    sendAndWait(0x50);
    // A reply too short to carry the status and the value counts as no reply.
    if (upperBound() < 4)
        return 98;
    int32_t status = 0;
    if (element(1) != kSync)
        status = 1;
    if (element(2) == kBoardError)
        status = 8;
    yRtnByte = static_cast<uint8_t>(element(4));
    return status;
}

int32_t frmRS232::Filo8WriteRegister(uint8_t yCommand, uint8_t yData)
{
    yFrameData[0] = yCommand;
    yFrameData[1] = yData;
    sendAndWait(0x51);
    if (upperBound() == 0)
        return 98;
    return element(1) != kSync ? 1 : 0;
}

int32_t frmRS232::Filo8Break()
{
    yFrameData[0] = 0;
    yFrameData[1] = 0;
    sendAndWait(0x52);
    if (upperBound() == 0)
        return 98;
    return element(1) != kSync ? 1 : 0;
}

int32_t frmRS232::WriteI2C(int16_t iCommand, int16_t iData1, int16_t iData2, int16_t iData3)
{
    yFrameData[0] = static_cast<uint8_t>(iData1);
    yFrameData[1] = static_cast<uint8_t>(iData2);
    yFrameData[2] = static_cast<uint8_t>(iData3);
    sendAndWait(static_cast<uint8_t>(iCommand));
    // Nothing received since start-up means no board on the line: never a success.
    if (!vResponse || upperBound() == 0)
        return 3;
    int32_t status = 0;
    if (element(1) != kSync)
        status = 1;
    if (upperBound() <= 3)
        status = 3;
    else if (element(2) == kBoardError)
        status = element(4) * 256 + element(3);
    return status;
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
