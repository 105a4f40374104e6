// QSerialPort behind the SerialLink interface, with its open errors mapped onto the error
// numbers the transport's messages use.
#include "comm/QtSerialLink.h"

#include <QFileInfo>
#include <QSerialPort>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// True when the device is a character device that answers terminal requests.
bool isSerialDevice(const QString& device)
{
    struct stat st { };
    if (::stat(QFile::encodeName(device).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true; // cannot tell (busy or no permission): let the real open report it
    const bool tty = ::isatty(fd) != 0;
    ::close(fd);
    return tty;
}

} // namespace

QtSerialLink::QtSerialLink(QObject* parent)
    : SerialLink(parent)
    , m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, &SerialLink::readyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // A device that went away (USB adapter unplugged, simulator stopped) keeps signalling
        // read errors; close it so the event loop does not spin on it. Transfers then report
        // that the board does not answer.
        if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError) {
            if (m_port->isOpen())
                m_port->close();
        }
    });
}

QtSerialLink::~QtSerialLink() = default;

int32_t QtSerialLink::open(const QString& device, QString& description)
{
    description.clear();
    if (m_port->isOpen())
        m_port->close();
    if (!QFileInfo::exists(device) || !isSerialDevice(device)) {
        description = QStringLiteral("Invalid Port Number");
        return comm_error::kPortNotAvailable;
    }
    m_port->setPortName(device);
    if (!m_port->open(QIODevice::ReadWrite)) {
        const auto error = m_port->error();
        description = m_port->errorString();
        m_port->clearError();
        switch (error) {
        case QSerialPort::DeviceNotFoundError: return comm_error::kPortNotAvailable;
        case QSerialPort::PermissionError:
            // The driver reports both "locked by another program" and "access denied" this
            // way; only a device we may open at all can be busy.
            if (::access(QFile::encodeName(device).constData(), R_OK | W_OK) == 0)
                return comm_error::kPortInUse;
            return comm_error::kDeviceUnavailable;
        default: return comm_error::kDeviceUnavailable;
        }
    }
    const bool lineOk = m_port->setBaudRate(QSerialPort::Baud19200) && m_port->setDataBits(QSerialPort::Data8)
        && m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(QSerialPort::OneStop)
        && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!lineOk) {
        description = m_port->errorString();
        m_port->close();
        return comm_error::kCannotSetLine;
    }
    m_port->clear();
    return 0;
}

void QtSerialLink::close()
{
    if (m_port->isOpen())
        m_port->close();
}

bool QtSerialLink::isOpen() const { return m_port->isOpen(); }

void QtSerialLink::write(const QByteArray& bytes)
{
    if (!m_port->isOpen())
        return;
    m_port->write(bytes);
    // Hand the frame to the driver now, as the serial control did, so the reply wait that
    // follows starts with the frame on its way (flush does not wait for anything).
    m_port->flush();
}

qint64 QtSerialLink::bytesAvailable() const { return m_port->isOpen() ? m_port->bytesAvailable() : 0; }

QByteArray QtSerialLink::readAll() { return m_port->isOpen() ? m_port->readAll() : QByteArray(); }
