// BoldRegisterBits: bit boxes in light red for set bits, window background for clear ones.
#include "app/BitDisplay.h"

#include "app/Form2.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

void BoldRegisterBits(int16_t iByteIndex, uint8_t yValue, Form2& form)
{
    if (iByteIndex < 0 || iByteIndex > 2)
        return; // there are only three rows of boxes
    for (int bit = 0; bit < 8; ++bit) {
        QLineEdit* box = form.txtBitBold[static_cast<size_t>(iByteIndex * 8 + bit)];
        QFont font = box->font();
        font.setBold(false);
        box->setFont(font);
        QPalette palette = box->palette();
        const bool set = (yValue & (1u << bit)) != 0;
        palette.setColor(
            QPalette::Base, set ? platform::vbColor(kSetBitColor) : QApplication::palette().color(QPalette::Base));
        box->setPalette(palette);
    }
    if (iByteIndex != 2)
        return;
    static const char* const captions[4]
        = {"Chg Term = 3968 mV", "Chg Term = 4016 mV", "Chg Term = 4064 mV", "Chg Term = 4112 mV"};
    Form2::instance().lblChgTermVltg->setText(QString::fromLatin1(captions[(yValue & 0x60) >> 5]));
}
