// Small stand-ins for the window controls the forms use beyond Qt's own: a read-only text
// box used as a button, a rectangle shape, a panel with a back colour, and a clickable
// picture or label.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace platform {

// A text box used as a button (page tabs, START, STOP): read-only, centred caption,
// raises Click and MouseMove.
class TextButton : public QLineEdit {
    Q_OBJECT
public:
    explicit TextButton(const QString& caption, QWidget* parent = nullptr);
    void setForeColor(uint32_t bbggrr);
    uint32_t foreColor() const { return m_fore; }
    void setBackColor(uint32_t bbggrr);

signals:
    void Click();
    void MouseMove();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyColors();
    uint32_t m_fore = 0;
    uint32_t m_back = 0xFFFFFF;
};

// A rectangle outline drawn over other controls; it never takes the mouse.
class ShapeFrame : public QWidget {
    Q_OBJECT
public:
    explicit ShapeFrame(QWidget* parent = nullptr);
    int BorderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);
    uint32_t BorderColor() const { return m_borderColor; }
    void setBorderColor(uint32_t bbggrr);
    // Filled shapes paint their inside in this colour; none by default.
    void setFillColor(uint32_t bbggrr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_borderWidth = 1;
    uint32_t m_borderColor = 0;
    bool m_filled = false;
    uint32_t m_fillColor = 0;
};

// A panel (picture box) with its own back colour; raises Click and MouseMove over its
// own background.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
    void setBackColor(uint32_t bbggrr);
    uint32_t backColor() const { return m_back; }

signals:
    void Click();
    void MouseMove();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    uint32_t m_back = 0xEFEFEF;
};

// A label or picture that raises Click.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Back colour of any control, written &HBBGGRR.
void setBackColor(QWidget* w, uint32_t bbggrr);
// Fore (text) colour of any control.
void setForeColor(QWidget* w, uint32_t bbggrr);

} // namespace platform
