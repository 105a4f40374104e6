// The simulator link fixture: pseudo-terminal board, KR4470X_COM1 and an opened port.
#include "SimLink.h"

#include "comm/CommState.h"
#include "comm/QtSerialLink.h"
#include "comm/frmRS232.h"

SimLink::SimLink() = default;

SimLink::~SimLink()
{
    // The port is closed before the board stops, so the transport does not hold a device that is
    // going away.
    frmRS232::instance().MSComm1().close();
    bCommPortOK = false;
    m_board.stop();
    qunsetenv("KR4470X_COM1");
}

bool SimLink::open(QString* error)
{
    if (!m_board.start(error))
        return false;
    // COM1 is pointed at the pseudo-terminal through this variable before ValidateCommPort(1)
    // opens it; a nonzero status leaves bCommPortOK false and goes into the error text.
    qputenv("KR4470X_COM1", m_board.devicePath().toLocal8Bit());
    frmRS232& form = frmRS232::instance();
    form.setSerialLink(std::make_unique<QtSerialLink>());
    form.resetForTesting();
    const int32_t status = form.ValidateCommPort(1);
    bCommPortOK = status == 0;
    if (!bCommPortOK && error)
        *error = QStringLiteral("ValidateCommPort gave %1").arg(status);
    return bCommPortOK;
}
