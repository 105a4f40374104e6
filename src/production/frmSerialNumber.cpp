// frmSerialNumber: its controls laid out in twips, the OK and Cancel handlers, and the menu
// command that opens it.
#include "production/frmSerialNumber.h"

#include "app/BoardBusy.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "app/WindowHelpers.h"
#include "platform/Conversions.h"
#include "platform/Twips.h"
#include "production/frmSerNumRequired.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <optional>

namespace {

QPointer<frmSerialNumber> g_instance;

// The serial number an entry stands for, or none when it is not a number that fits.
std::optional<int32_t> serialNumberOf(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    try {
        return platform::toInt32(text);
    } catch (const platform::ConversionError&) {
        return std::nullopt;
    }
}

} // namespace

frmSerialNumber& frmSerialNumber::instance()
{
    if (!g_instance)
        g_instance = new frmSerialNumber(Form2::exists() ? &Form2::instance() : nullptr);
    return *g_instance;
}

bool frmSerialNumber::exists() { return !g_instance.isNull(); }

void frmSerialNumber::unload()
{
    delete g_instance.data();
    g_instance.clear();
}

frmSerialNumber::frmSerialNumber(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmSerialNumber"));
    setWindowTitle(QStringLiteral("Input Serial Number"));
    setAccessibleName(windowTitle());
    setFixedSize(platform::twipsToPixels(4560), platform::twipsToPixels(1500));

    lblSerNum = new QLabel(QStringLiteral("Starting Serial Number"), this);
    lblSerNum->setObjectName(QStringLiteral("lblSerNum"));
    lblSerNum->setTextFormat(Qt::PlainText);
    lblSerNum->setAccessibleName(lblSerNum->text());
    platform::setGeometryTwips(lblSerNum, 240, 285, 2160, 300);

    txtSerNum = new QLineEdit(this);
    txtSerNum->setObjectName(QStringLiteral("txtSerNum"));
    txtSerNum->setAccessibleName(lblSerNum->text());
    lblSerNum->setBuddy(txtSerNum);
    platform::setGeometryTwips(txtSerNum, 2520, 240, 1800, 360);

    cmdSerNumOK = new QPushButton(QStringLiteral("OK"), this);
    cmdSerNumOK->setObjectName(QStringLiteral("cmdSerNumOK"));
    cmdSerNumOK->setDefault(true);
    cmdSerNumOK->setAccessibleName(cmdSerNumOK->text());
    platform::setGeometryTwips(cmdSerNumOK, 1080, 840, 1200, 420);
    connect(cmdSerNumOK, &QPushButton::clicked, this, &frmSerialNumber::cmdSerNumOK_Click);

    cmdCancelSerNum = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancelSerNum->setObjectName(QStringLiteral("cmdCancelSerNum"));
    cmdCancelSerNum->setAutoDefault(false);
    cmdCancelSerNum->setAccessibleName(cmdCancelSerNum->text());
    platform::setGeometryTwips(cmdCancelSerNum, 2400, 840, 1200, 420);
    connect(cmdCancelSerNum, &QPushButton::clicked, this, &frmSerialNumber::cmdCancelSerNum_Click);

    Form_Load();
}

void frmSerialNumber::Form_Load()
{
    CenterForm(*this);
    txtSerNum->setFocus();
}

void frmSerialNumber::cmdSerNumOK_Click()
{
    // Only a number that fits the serial number is stored; anything else is refused like an
    // empty entry, so the operator can type it again.
    const std::optional<int32_t> serial = serialNumberOf(txtSerNum->text());
    if (!serial) {
        showSerNumRequired(this);
        return;
    }
    gStats.lSerialNumber = *serial;
    gStats.lSerialFirst = *serial;
    accept();
}

void frmSerialNumber::cmdCancelSerNum_Click() { reject(); }

void mnuSerialNumberStart_Click()
{
    // The counters and serial numbers belong to the run while a board command is going.
    if (boardBusy())
        return;
    BoardBusy busy;
    frmSerialNumber::instance().exec();
    frmSerialNumber::unload();
}
