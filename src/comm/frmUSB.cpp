// The USB adapter operations of frmUSB and the window's few controls.
#include "comm/frmUSB.h"

#include "comm/Miscellaneous.h"
#include "comm/NoUsbAdapter.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The gauge's SMBus address and the I2C device the adapter writes to.
constexpr int16_t kSmbusAddress = 0x16;
// The device address of every I2CWrite; kSmbusAddress goes to the word and block calls instead.
constexpr int16_t kI2cAddress = 0xA0;

// A guarded pointer: once the window is destroyed it reads as null, so instance() builds a fresh
// window rather than returning a dangling reference.
QPointer<frmUSB> g_instance;

// Plain text keeps a caption from being read as rich text; the accessible name is set apart from
// the text, so an empty label can still be announced.
QLabel* makeLabel(QWidget* parent, const char* objectName, const QString& text, const QString& accessibleName)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(accessibleName);
    return label;
}
} // namespace

frmUSB& frmUSB::instance()
{
    if (!g_instance)
        g_instance = new frmUSB;
    return *g_instance;
}

frmUSB::frmUSB()
    : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("frmUSB"));
    setWindowTitle(QStringLiteral("USB Driver Installation"));
    setAccessibleName(windowTitle());

    const QString instructions = QStringLiteral("Instructions for USB Driver Installation");
    const QString versionCaption = QStringLiteral("Your Windows version is reported as:");
    lblInstructions = makeLabel(this, "lblInstructions", instructions, instructions);
    lblVersionCaption = makeLabel(this, "lblVersionCaption", versionCaption, versionCaption);
    // Empty; a reader finds it by the caption beside it.
    lblVersion = makeLabel(this, "lblVersion", QString(), versionCaption);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAccessibleName(QStringLiteral("OK"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInstructions);
    layout->addWidget(lblVersionCaption);
    layout->addWidget(lblVersion);
    layout->addStretch();
    layout->addWidget(cmdOK, 0, Qt::AlignRight);

    // An adapter object exists from construction, so every adapter call has something behind it
    // until setAdapter replaces it.
    setAdapter(std::make_unique<NoUsbAdapter>());
}

void frmUSB::setAdapter(std::unique_ptr<UsbAdapter> adapter) { m_adapter = std::move(adapter); }

// Only lCount decides whether anything is free; the list call's own status is not looked at. With
// a count of 2 and names "A,B", the adapter "A" is opened.
bool frmUSB::OpenFirstFreeDevice()
{
    int32_t lCount = 0;
    QString sNames;
    m_adapter->ListFreeDevices(1, lCount, sNames);
    if (lCount < 1)
        return false;
    // A list without a separator names a single adapter.
    const qsizetype comma = sNames.indexOf(QLatin1Char(','));
    // Not const, because OpenDevice takes the name by reference.
    QString sName = comma < 0 ? sNames : sNames.left(comma);
    return m_adapter->OpenDevice(sName) == 0;
}

// The adapter's close status is dropped.
QVariant frmUSB::CloseDevice()
{
    m_adapter->CloseDevice();
    return {};
}

// For example, yMSData 0x80 and yLSData 0x01 make 0x8001, which is passed as -32767.
int32_t frmUSB::WriteSMBusWord(uint8_t ySubCommand, uint8_t yMSData, uint8_t yLSData)
{
    // The adapter takes the word as a signed 16-bit value: a high byte above 127 makes it
    // negative.
    int16_t iWord = static_cast<int16_t>(static_cast<uint16_t>((yMSData << 8) | yLSData));
    const int16_t accepted = m_adapter->WriteSMBusWord(ySubCommand, iWord, kSmbusAddress);
    // A write the adapter refused to start returns that refusal; only a started write is asked for
    // its final status.
    if (accepted != 0)
        return accepted;
    return m_adapter->LastWriteResult();
}

// The address and the leading 1 are fixed; the two middle bytes travel by reference as the data
// words.
int32_t frmUSB::I2CWrite(int16_t&, int16_t& iByte3, int16_t& iByte4, int16_t&)
{
    return m_adapter->I2CWrite(1, kI2cAddress, iByte3, iByte4);
}

int32_t frmUSB::ReadSMBusWord(uint8_t ySubCommand, uint8_t& yMSData, uint8_t& yLSData)
{
    // The adapter takes references, so local copies keep the caller's sub-command unchanged.
    int16_t iCommand = ySubCommand;
    int16_t iWord = 0;
    const int16_t status = m_adapter->ReadSMBusWord(iCommand, iWord, kSmbusAddress);
    if (status == 0) {
        // Back to unsigned before splitting: -32767 becomes 0x8001, giving an MS byte of 0x80 and
        // an LS byte of 0x01.
        const auto word = static_cast<uint16_t>(iWord);
        yMSData = static_cast<uint8_t>(word >> 8);
        yLSData = static_cast<uint8_t>(word & 0xFF);
    }
    return status;
}

int32_t frmUSB::ReadSMBusBlock(uint8_t ySubCommand, QString& sResponse)
{
    int16_t iCommand = ySubCommand;
    UsbAdapter::BlockBuffer yBuffer {};
    int16_t iLength = 0;
    const int16_t status = m_adapter->ReadSMBusBlock(iCommand, yBuffer, iLength, kSmbusAddress);
    if (status == 0) {
        // The adapter may report more than the buffer holds; only the buffer is read.
        const int length = std::clamp<int>(iLength, 0, UsbAdapter::kBlockBufferSize);
        for (int i = 0; i < length; ++i)
            sResponse += Hex2(yBuffer[static_cast<size_t>(i)]);
    }
    return status;
}
