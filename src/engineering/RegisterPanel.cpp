// Register panel handlers. Bad entries are refused with a message before any bus traffic.
#include "engineering/RegisterPanel.h"

#include "app/Form2.h"
#include "app/SelectOnFocus.h"
#include "app/WindowHelpers.h"
#include "comm/BoardProtocol.h"
#include "comm/Communication.h"
#include "comm/Miscellaneous.h"
#include "platform/Dialogs.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// One message serves every refusal on the panel: an address that is not hex on either button, and
// the pair read that starts at the last register.
const QString kBadAddress = QStringLiteral("Please enter a valid hex address");

// The typed read address, or -1 after telling the user it is not one.
int16_t readAddress()
{
    // HexToByte gives -1 for text it refuses; the callers treat -1 as the only refusal and cast
    // every other value to uint8_t for the bus call.
    const int16_t address = HexToByte(Form2::instance().txtReadSMBusWordAdr->text());
    if (address == -1)
        platform::MsgBox(kBadAddress);
    return address;
}

// Fills both boxes from one number, the hex one through Hex4 and the decimal one in plain digits,
// so a byte 0x2A shows as Hex4's text and "42".
void showValue(uint32_t value)
{
    Form2& f = Form2::instance();
    f.txtReadSMBusWordHex->setText(Hex4(value));
    f.txtReadSMBusWordDec->setText(QString::number(value));
}

} // namespace

void cmdReadRegister_Click()
{
    const int16_t address = readAddress();
    if (address == -1)
        return;
    uint8_t value = 0;
    Filo8Read(static_cast<uint8_t>(address), value);
    showValue(value);
}

void cmdReadRegisterPair_Click()
{
    // Checked against the refusal value before the last-register test, so an unreadable address
    // gets one message, not two.
    int16_t address = readAddress();
    if (address == -1)
        return;
    // A pair at address n reads n as its low byte and n + 1 as its high byte, so the last register
    // cannot start a pair.
    if (address == protocol::REG_LAST) {
        // The pair's high byte would be register &H100, which does not exist.
        platform::MsgBox(kBadAddress);
        return;
    }
    uint8_t high = 0;
    uint8_t low = 0;
    ReadFiloWordRetry(static_cast<uint8_t>(address), high, low);
    // The two bytes join as a 16-bit value: high 0x12 and low 0x34 give 0x12 * 256 + 0x34 = 4660,
    // which the decimal box shows.
    showValue(high * 256u + low);
}

void cmdWriteRegister_Click()
{
    Form2& f = Form2::instance();
    const int16_t address = HexToByte(f.txtWriteSMBusWordAdr->text());
    if (address == -1) {
        platform::MsgBox(kBadAddress);
        return;
    }
    int16_t high = 0;
    int16_t low = 0;
    // ParseHexWord signals a refused word with a nonzero result; nothing is written until both the
    // address and the data have passed.
    if (ParseHexWord(f.txtWriteSMBusWordDat->text(), high, low) != 0) {
        platform::MsgBox(QStringLiteral("Please enter a valid hex data word"));
        return;
    }
    Filo8Write(static_cast<uint8_t>(address), static_cast<uint8_t>(low));
}

void connectRegisterPanelHandlers(Form2& f)
{
    // Each connection uses the form as its context, so it is dropped when the form is destroyed.
    QObject::connect(f.cmdReadRegister, &QPushButton::clicked, &f, [] { cmdReadRegister_Click(); });
    QObject::connect(f.cmdReadRegisterPair, &QPushButton::clicked, &f, [] { cmdReadRegisterPair_Click(); });
    QObject::connect(f.cmdWriteRegister, &QPushButton::clicked, &f, [] { cmdWriteRegister_Click(); });
    // Only the two write boxes select their text on focus and click; the read address box keeps
    // Qt's default behaviour.
    selectAllOnFocusAndClick(f.txtWriteSMBusWordAdr);
    selectAllOnFocusAndClick(f.txtWriteSMBusWordDat);
}
