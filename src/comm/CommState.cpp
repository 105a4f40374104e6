// COM port numbers to device names.
#include "comm/CommState.h"

#include <QtGlobal>

QString commPortDevice(int16_t iPort)
{
    // For example, port 3 looks up KR4470X_COM3; a set, non-empty value is returned as the device
    // unchanged.
    const QByteArray variable = "KR4470X_COM" + QByteArray::number(iPort);
    const QString configured = qEnvironmentVariable(variable.constData());
    if (!configured.isEmpty())
        return configured;
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(iPort);
#else
    // COM numbers start at 1 and ttyS numbers at 0, so port 1 maps to /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(iPort - 1);
#endif
}
