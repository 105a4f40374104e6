// Text-box buttons, shapes, panels and clickable labels.
#include "platform/Controls.h"

#include "platform/Twips.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

TextButton::TextButton(const QString& caption, QWidget* parent)
    : QLineEdit(parent)
{
    // A one-line box shows nothing of a line break in its caption.
    QString shown = caption;
    // The caption shown has its line breaks removed, while the accessible name below keeps them
    // and is only trimmed at its ends.
    shown.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    setText(shown);
    setReadOnly(true);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setAccessibleName(caption.trimmed());
    // Without a context menu, a right click offers no editing actions on the caption.
    setContextMenuPolicy(Qt::NoContextMenu);
    // These are the defaults: black text (0) on white (0xFFFFFF).
    applyColors();
}

void TextButton::setForeColor(uint32_t bbggrr)
{
    m_fore = bbggrr;
    applyColors();
}

void TextButton::setBackColor(uint32_t bbggrr)
{
    m_back = bbggrr;
    applyColors();
}

void TextButton::applyColors()
{
    QPalette p = palette();
    // Text and Base are the roles a line edit paints its text and its background with.
    p.setColor(QPalette::Text, vbColor(m_fore));
    p.setColor(QPalette::Base, vbColor(m_back));
    setPalette(p);
}

void TextButton::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    // Deselecting after the release means a drag or double click on the caption leaves no text
    // highlighted.
    deselect();
    // Click is raised only for a left release inside the box, so pressing and then dragging off
    // the box raises nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

void TextButton::mouseMoveEvent(QMouseEvent* event)
{
    QLineEdit::mouseMoveEvent(event);
    emit MouseMove();
}

void TextButton::keyPressEvent(QKeyEvent* event)
{
    // Keyboard users press these like buttons.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit Click();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

ShapeFrame::ShapeFrame(QWidget* parent)
    : QWidget(parent)
{
    // Being transparent to the mouse lets clicks pass through the outline to the controls beneath
    // it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ShapeFrame::setBorderWidth(int width)
{
    m_borderWidth = width;
    update();
}

void ShapeFrame::setBorderColor(uint32_t bbggrr)
{
    m_borderColor = bbggrr;
    update();
}

void ShapeFrame::setFillColor(uint32_t bbggrr)
{
    // Once a fill colour is set, the shape stays filled; nothing shown turns the fill off.
    m_filled = true;
    m_fillColor = bbggrr;
    update();
}

void ShapeFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_filled)
        painter.fillRect(rect(), vbColor(m_fillColor));
    // A border width of 0 or less is still drawn 1 pixel wide.
    const int w = std::max(1, m_borderWidth);
    QPen pen(vbColor(m_borderColor), w);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the rectangle's path, so insetting by half its width keeps the whole
    // stroke inside the widget; width 4 gives an inset of 2.
    const double inset = w / 2.0;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    setMouseTracking(true);
    // This puts the default 0xEFEFEF into the palette; auto-fill makes the widget paint it.
    setBackColor(m_back);
}

void PictureBox::setBackColor(uint32_t bbggrr)
{
    m_back = bbggrr;
    QPalette p = palette();
    p.setColor(QPalette::Window, vbColor(bbggrr));
    setPalette(p);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Unlike TextButton, any left release raises Click, even one that ends outside the panel.
    if (event->button() == Qt::LeftButton)
        emit Click();
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    emit MouseMove();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit Click();
}

void setBackColor(QWidget* w, uint32_t bbggrr)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, vbColor(bbggrr));
    // Setting both Window and Button, with auto-fill on, colours plain widgets and buttons alike.
    p.setColor(QPalette::Button, vbColor(bbggrr));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setForeColor(QWidget* w, uint32_t bbggrr)
{
    QPalette p = w->palette();
    // Labels use WindowText, text boxes Text and buttons ButtonText, so all three are set.
    p.setColor(QPalette::WindowText, vbColor(bbggrr));
    p.setColor(QPalette::Text, vbColor(bbggrr));
    p.setColor(QPalette::ButtonText, vbColor(bbggrr));
    w->setPalette(p);
}

} // namespace platform
