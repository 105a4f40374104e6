// The auto-programming windows: the reminder frmAutoProgramMsg with its "don't show again"
// box, the schematic window frmAutoProgramming, and the main window's "Schematic" label.
#include "eeprom/AutoProgramPrompts.h"

#include "app/EepromState.h"
#include "app/Form2.h"
#include "app/WindowHelpers.h"
#include "eeprom/SchematicPicture.h"
#include "platform/Controls.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr Qt::WindowFlags kDialogFlags
    = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// A control's caption is also its accessible name, so a screen reader announces what a
// person reads.
void nameAfterCaption(QWidget* control, const QString& caption) { control->setAccessibleName(caption); }

QPushButton* okButton(QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("OK"), parent);
    button->setObjectName(QStringLiteral("Command1"));
    button->setDefault(true);
    nameAfterCaption(button, button->text());
    return button;
}

// Shows a freshly created window modally and destroys it afterwards; the guard covers a
// window that its parent took down with it while it was open.
template <class Form> void showOnce(Form* form)
{
    QPointer<Form> guard(form);
    guard->exec();
    delete guard.data();
}

} // namespace

// --- frmAutoProgramMsg ------------------------------------------------------------------

frmAutoProgramMsg::frmAutoProgramMsg(QWidget* parent)
    : QDialog(parent, kDialogFlags)
{
    setObjectName(QStringLiteral("frmAutoProgramMsg"));
    setWindowTitle(QStringLiteral("EEPROM Programming"));
    nameAfterCaption(this, windowTitle());
    setFixedSize(platform::twipsToPixels(6000), platform::twipsToPixels(1860));

    Label1 = new QLabel(QStringLiteral("Verify module is in Test Fixture for proper auto-programming."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    nameAfterCaption(Label1, Label1->text());
    platform::setGeometryTwips(Label1, 240, 240, 5520, 480);

    // Looks like the main window's "Schematic" link: underlined, blue, a hand pointer.
    Label2 = new platform::ClickLabel(QStringLiteral("Schematic"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    QFont link = Label2->font();
    link.setUnderline(true);
    Label2->setFont(link);
    platform::setForeColor(Label2, 0xC00000);
    Label2->setCursor(Qt::PointingHandCursor);
    nameAfterCaption(Label2, Label2->text());
    platform::setGeometryTwips(Label2, 240, 780, 1200, 255);
    connect(Label2, &platform::ClickLabel::Click, this, &frmAutoProgramMsg::Label2_Click);

    Check1 = new QCheckBox(QStringLiteral("Don't show this message again"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    nameAfterCaption(Check1, Check1->text());
    platform::setGeometryTwips(Check1, 240, 1260, 3480, 300);

    Command1 = okButton(this);
    platform::setGeometryTwips(Command1, 4560, 1200, 1200, 420);
    connect(Command1, &QPushButton::clicked, this, &frmAutoProgramMsg::Command1_Click);

    Form_Load();
}

void frmAutoProgramMsg::Form_Load()
{
    CenterForm(*this);
    if (bShowAutoProgMsg)
        Check1->setChecked(false);
}

void frmAutoProgramMsg::Label2_Click() { showAutoProgramming(this); }

void frmAutoProgramMsg::Command1_Click()
{
    if (Check1->isChecked())
        bShowAutoProgMsg = false;
    accept();
}

void showAutoProgramMsg(QWidget* parent) { showOnce(new frmAutoProgramMsg(parent)); }

// --- frmAutoProgramming -----------------------------------------------------------------

frmAutoProgramming::frmAutoProgramming(QWidget* parent)
    : QDialog(parent, kDialogFlags)
{
    // The picture sets the measure of this window, so it is laid out in pixels.
    constexpr int margin = 8;
    const QPixmap schematic = autoProgrammingSchematic();

    setObjectName(QStringLiteral("frmAutoProgramming"));
    setWindowTitle(QStringLiteral("Auto-Programming Schematic"));
    nameAfterCaption(this, windowTitle());

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(schematic);
    Image1->setAccessibleName(QStringLiteral("Auto-programming schematic"));
    Image1->setGeometry(margin, margin, schematic.width(), schematic.height());

    // The note sits on the blank strip along the picture's bottom edge, on white so it
    // reads clearly whatever the window's colours are.
    Label1 = new QLabel(QStringLiteral("Note: FETs and resistors are already included on the kr51000 Evaluation "
                                       "Board. Insure GPIO jumper is in correct position."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    Label1->setAutoFillBackground(true);
    QPalette paper = Label1->palette();
    paper.setColor(QPalette::Window, Qt::white);
    paper.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(paper);
    nameAfterCaption(Label1, Label1->text());
    const int noteWidth = schematic.width() - 2 * margin;
    const int noteHeight
        = QFontMetrics(Label1->font())
              .boundingRect(QRect(0, 0, noteWidth, 1000), Qt::TextWordWrap | Qt::AlignHCenter, Label1->text())
              .height()
        + 4;
    Label1->setGeometry(Image1->x() + margin, Image1->geometry().bottom() - 2 - noteHeight, noteWidth, noteHeight);
    Label1->raise();

    Command1 = okButton(this);
    Command1->setGeometry(Image1->geometry().right() + 1 - 90, Image1->geometry().bottom() + 1 + margin, 90, 28);
    connect(Command1, &QPushButton::clicked, this, &frmAutoProgramming::Command1_Click);

    setFixedSize(Image1->width() + 2 * margin, Command1->geometry().bottom() + 1 + margin);

    Form_Load();
}

void frmAutoProgramming::Form_Load() { CenterForm(*this); }

void frmAutoProgramming::Command1_Click() { accept(); }

void showAutoProgramming(QWidget* parent) { showOnce(new frmAutoProgramming(parent)); }

// --- Main window ------------------------------------------------------------------------

void lblAutoprogrammingDwg_Click() { showAutoProgramming(&Form2::instance()); }

void connectAutoProgramHandlers(Form2& form)
{
    QObject::connect(
        form.lblAutoprogrammingDwg, &platform::ClickLabel::Click, &form, [] { lblAutoprogrammingDwg_Click(); });
}
