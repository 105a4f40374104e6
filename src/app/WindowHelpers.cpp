// Window helpers shared by the main window and the dialogs: CenterForm and SelectAllText.
#include "app/WindowHelpers.h"

#include "platform/Twips.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

void CenterForm(QWidget& form)
{
    // The screen the window is on; a window not yet placed reports the primary screen.
    const QScreen* screen = form.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();

    // Left and Top are those of the outer frame, so the frame's size is the window's size;
    // move() places that same frame. A window not shown yet has no frame to measure: its
    // inside is centred instead, and the frame the platform later draws around it stays
    // centred with it (move() would put the frame's corner where the inside's belongs and
    // shift the window by the frame's width and height).
    const QSize size = form.frameGeometry().size();
    const bool frameKnown = size != form.size() || form.isVisible();
    const double left = platform::pixelsToTwips(area.width()) / 2.0 - platform::pixelsToTwips(size.width()) / 2.0;
    const double top = platform::pixelsToTwips(area.height()) / 2.0 - platform::pixelsToTwips(size.height()) / 2.0;
    // On a second screen the centre lies beyond that screen's own origin.
    const QPoint corner(area.x() + platform::twipsToPixels(left), area.y() + platform::twipsToPixels(top));
    if (frameKnown)
        form.move(corner);
    else
        form.setGeometry(QRect(corner, form.size()));
}

void SelectAllText(QLineEdit& box) { box.setSelection(0, static_cast<int>(box.text().size())); }
