// The log rate dialog.
#include "engineering/frmLogOptions.h"

#include "app/AppState.h"
#include "app/Settings.h"
#include "app/WindowHelpers.h"
#include "engineering/DataLog.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

frmLogOptions::frmLogOptions(QWidget* parent)
    : QDialog(parent)
{
    const QString caption = QStringLiteral("Option Settings");
    setObjectName(QStringLiteral("frmLogOptions"));
    setWindowTitle(caption);
    setAccessibleName(caption);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const QString prompt = QStringLiteral("Specify or select file logging rate in seconds.");
    lblLogRate = new QLabel(prompt, this);
    lblLogRate->setTextFormat(Qt::PlainText);
    lblLogRate->setAccessibleName(prompt);
    layout->addWidget(lblLogRate);

    cboLog = new QComboBox(this);
    cboLog->setObjectName(QStringLiteral("cboLog"));
    cboLog->setEditable(true);
    // A typed rate is taken by OK; it does not join the list.
    cboLog->setInsertPolicy(QComboBox::NoInsert);
    cboLog->setAccessibleName(prompt);
    lblLogRate->setBuddy(cboLog);
    layout->addWidget(cboLog);

    auto* strip = new QHBoxLayout;
    strip->addStretch(1);
    // Index 1 is OK and 0 is Cancel; the loop visits 1 first, so OK stands left of Cancel.
    cmdOk[1] = new QPushButton(QStringLiteral("OK"), this);
    cmdOk[0] = new QPushButton(QStringLiteral("Cancel"), this);
    for (int16_t i : {int16_t(1), int16_t(0)}) {
        QPushButton* button = cmdOk[static_cast<size_t>(i)];
        button->setObjectName(QStringLiteral("cmdOk(%1)").arg(i));
        button->setAccessibleName(button->text());
        strip->addWidget(button);
        // The index is captured by value, so each button reports its own.
        connect(button, &QPushButton::clicked, this, [this, i] { cmdOk_Click(i); });
    }
    cmdOk[1]->setDefault(true);
    layout->addLayout(strip);

    Form_Load();
}

void frmLogOptions::Form_Load()
{
    // Form_Load runs once from the constructor, so the list holds these six rates once.
    for (const char* rate : {"5", "10", "15", "20", "30", "60"})
        cboLog->addItem(QString::fromLatin1(rate));
    adjustSize();
    CenterForm(*this);
    // findText needs an exact match: a stored "10" selects its entry, while a stored "7" matches
    // none and the selection stays as it is.
    const int listed = cboLog->findText(vLogRate);
    if (listed >= 0)
        cboLog->setCurrentIndex(listed);
    // Set after the index change, so the box always shows the stored rate, even one that is not in
    // the list.
    cboLog->setEditText(vLogRate);
}

void frmLogOptions::cmdOk_Click(int16_t Index)
{
    if (Index != 1) {
        reject();
        return;
    }
    // In an editable box currentText is the edit text, so a typed rate is read the same way as a
    // picked one.
    double rate = platform::leadingNumber(cboLog->currentText());
    // logTimerPeriod gives no period for a rate it refuses; the dialog then stays open with the
    // stored rate unchanged.
    const std::optional<int> period = logTimerPeriod(rate);
    if (!period) {
        platform::MsgBox(logRateRangeText(), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
        return;
    }
    if (rate == 0.0)
        rate = 0.0; // "-0" is stored as 0
    vLogRate = platform::formatDouble(rate);
    // The timer takes the new period before the rate is written under "Logging" / "Log Rate".
    setLogTimerPeriod(*period);
    WriteProfileString(QStringLiteral("Logging"), QStringLiteral("Log Rate"), vLogRate, sIniFile);
    accept();
}

void showLogOptions(QWidget* parent)
{
    // The guard covers a dialog that its parent took down with it while it was open.
    QPointer<frmLogOptions> dialog(new frmLogOptions(parent));
    dialog->exec();
    // The dialog is deleted here, so each showing builds a fresh one and lists the current
    // vLogRate.
    delete dialog.data();
}
