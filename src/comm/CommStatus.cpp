// The table of transfer status texts and the published status-bar text.
#include "comm/CommStatus.h"

#include "comm/BoardProtocol.h"

QString commStatusText(int32_t status)
{
    // Pass-through errors combine byte 4 × 256 + byte 3. For example, byte 3 = 4 and byte 4 = 2
    // give 0x204, which reads "SMBD Locked Low by device".
    switch (status) {
    case protocol::COMM_OK: return QStringLiteral("Communication Status OK");
    case protocol::COMM_LOST_SYNC: return QStringLiteral("Lost Sync Byte");
    case protocol::COMM_NO_RS232_RESPONSE: return QStringLiteral("No RS-232 Response");
    case protocol::COMM_CHECK_PORT: return QStringLiteral("Check Comm Port");
    case protocol::COMM_SMBC_LOCKED_LOW: return QStringLiteral("SMBC Locked Low or clock stretch timeout");
    case protocol::COMM_SMBD_LOCKED_LOW: return QStringLiteral("SMBD Locked Low by device");
    case protocol::COMM_NO_ACKNOWLEDGE: return QStringLiteral("No Acknowledge from device");
    case protocol::COMM_SMBD_NOT_RELEASED: return QStringLiteral("SMBD not released for master to gen STOP bit");
    case protocol::COMM_BUS_LOCKED: return QStringLiteral("Bus locked before trying to transmit");
    default: return QStringLiteral("Target Board Not Responding "); // COMM_BOARD_ERROR, COMM_NO_RESPONSE and the rest
    }
}

CommStatusPanel& CommStatusPanel::instance()
{
    // The panel is created on the first call and never deleted, so the window's connection to
    // textChanged lasts until the program ends.
    static CommStatusPanel* panel = new CommStatusPanel();
    return *panel;
}

void CommStatusPanel::setText(const QString& text)
{
    // The text is stored before the signal, so a slot calling text() sees the new value. The
    // signal is emitted even when the text has not changed.
    m_text = text;
    emit textChanged(text);
}
