// Transfer status codes, their texts, and the status-bar text they are published to.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

// The status-bar text of a transfer status code; unknown codes read as a board that does
// not answer.
QString commStatusText(int32_t status);

// Holds the text for the main window's first status-bar panel and tells the window when
// it changes. The comm layer knows nothing of windows; the window listens here.
class CommStatusPanel : public QObject {
    Q_OBJECT
public:
    static CommStatusPanel& instance();
    QString text() const { return m_text; }
    void setText(const QString& text);

signals:
    void textChanged(const QString& text);

private:
    CommStatusPanel() = default;
    QString m_text;
};
