// The real serial port: QSerialPort behind the SerialLink interface.
#pragma once

#include "comm/SerialLink.h"

class QSerialPort;

// The concrete port that frmRS232 installs by default; tests put another SerialLink in its place
// through setSerialLink.
class QtSerialLink final : public SerialLink {
    Q_OBJECT
public:
    explicit QtSerialLink(QObject* parent = nullptr);
    ~QtSerialLink() override;

    int32_t open(const QString& device, QString& description) override;
    void close() override;
    bool isOpen() const override;
    void write(const QByteArray& bytes) override;
    qint64 bytesAvailable() const override;
    QByteArray readAll() override;

private:
    // Held by pointer, so this header needs only the forward declaration of QSerialPort above.
    QSerialPort* m_port;
};
