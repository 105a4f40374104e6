// The serial port as the board transport needs it: open by device name with numbered
// errors, raw bytes out, raw bytes in, and a signal when bytes have arrived. The program
// uses QSerialPort behind it; unit tests use an in-memory fake.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Error numbers an open can end with; the messages shown for them belong to the transport.
namespace comm_error {
constexpr int32_t kPortNotAvailable = 8002;  // no such device, or not a serial device
constexpr int32_t kPortInUse = 8005;         // opened or locked by another program
constexpr int32_t kPortNotOpen = 8018;       // operation needs an open port
constexpr int32_t kCannotSetLine = 8015;     // line settings refused by the driver
constexpr int32_t kDeviceUnavailable = 8017; // any other failure to open the device
} // namespace comm_error

class SerialLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SerialLink() override = default;

    // Opens `device` at 19200 baud, 8 data bits, no parity, 1 stop bit, no flow control.
    // Returns 0 or one of the comm_error numbers, with a description in `description`.
    virtual int32_t open(const QString& device, QString& description) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Queues bytes for sending; the event loop sends them.
    virtual void write(const QByteArray& bytes) = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray readAll() = 0;

signals:
    // Bytes have arrived (possibly fewer than a whole reply).
    void readyRead();
};
