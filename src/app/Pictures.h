// Pictures of the program, drawn with QPainter at run time so no image files ship with it.
// Each function draws the same pixels every time it is called.
#pragma once

#include <QPixmap>

// 720 x 540 backdrop of the main window: a light gradient with a faint chart grid, a faint
// gauge and the product name in the top-right corner; quiet enough for black text on top.
QPixmap mainBackgroundPicture();

// 64 x 64 battery cell with a gauge dial on its face, for the About box's Image1.
QPixmap aboutPicture();

// 96 x 64 product mark for the main window's Image1: a battery, a gauge and "kr4470X".
QPixmap mainWindowLogo();

// 72 x 28 "OK" picture that the About box uses as its OK button.
QPixmap aboutOkPicture();

// 13 x 13 marker that points from the constants panel's side at the pack-configuration
// bit boxes (the panel's Image2 pictures).
QPixmap bitMarkerPicture();
