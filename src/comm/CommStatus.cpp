// The table of transfer status texts and the published status-bar text.
#include "comm/CommStatus.h"

QString commStatusText(int32_t status)
{
    switch (status) {
    case 0: return QStringLiteral("Communication Status OK");
    case 1: return QStringLiteral("Lost Sync Byte");
    case 3: return QStringLiteral("No RS-232 Response");
    case 13: return QStringLiteral("Check Comm Port");
    case 0x104: return QStringLiteral("SMBC Locked Low or clock stretch timeout");
    case 0x204: return QStringLiteral("SMBD Locked Low by device");
    case 0x304: return QStringLiteral("No Acknowledge from device");
    case 0x404: return QStringLiteral("SMBD not released for master to gen STOP bit");
    case 0x504: return QStringLiteral("Bus locked before trying to transmit");
    default: return QStringLiteral("Target Board Not Responding "); // 8, 98 and the rest
    }
}

CommStatusPanel& CommStatusPanel::instance()
{
    static CommStatusPanel* panel = new CommStatusPanel();
    return *panel;
}

void CommStatusPanel::setText(const QString& text)
{
    m_text = text;
    emit textChanged(text);
}
