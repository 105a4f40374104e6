// The two dialogs no command opens: "Auto Cycling Setup" with its texts, the stored triggers
// it shows (none of a group selected for a mode without a button), and what OK stores; and
// "Calculate PC Board Offset" with its texts and its four buttons.
#include "ScriptedDialogs.h"
#include "app/AppState.h"
#include "app/Settings.h"
#include "engineering/frmAutoCycleOptions.h"
#include "engineering/frmCalcBoardOffset.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Index of the selected button of a group, -1 when none is.
int selected(const std::array<QRadioButton*, 3>& group)
{
    // Null entries are skipped because a group may lack a button at an index, as Option2 does at
    // 1, so a group with a gap can still be scanned by position.
    for (int i = 0; i < 3; ++i) {
        if (group[size_t(i)] && group[size_t(i)]->isChecked())
            return i;
    }
    // The stored-trigger rows expect -1 when a stored mode has no button in the group.
    return -1;
}

// Every control a person can see carries a name a screen reader announces.
void verifyAccessibleNames(QWidget& dialog)
{
    // The dialog itself must carry a name too, not only the controls inside it.
    QVERIFY(!dialog.accessibleName().isEmpty());
    // findChildren searches recursively by default, so value boxes and buttons inside the group
    // boxes are checked as well.
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        // Only these kinds of widget must be named; other children may stay unnamed. The object
        // name becomes the failure message, so the unnamed control can be identified.
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w)
            || qobject_cast<QGroupBox*>(w) || qobject_cast<QProgressBar*>(w))
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
}

} // namespace

// Each slot starts from the globals set in init, with the settings file kept in a private
// temporary directory and message boxes recorded by ScriptedDialogs instead of shown.
class TestOptionDialogs : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    // Recreated for every test, so the list of shown messages always starts empty.
    std::unique_ptr<ScriptedDialogs> dialogs;

    // Reads the raw file so a test can check the exact bytes, including line endings and key
    // order; gives an empty string when the file does not exist.
    QString iniText() const
    {
        // The file name matches the sIniFile value set in init, and the directory is the one
        // exported in initTestCase.
        QFile f(iniDir.filePath("kr4470X.ini"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        // The variable is set once, before any test writes settings, so every write lands in the
        // temporary directory.
        QVERIFY(iniDir.isValid());
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
    }

    void init()
    {
        // Removing the file lets each test see only the keys it writes itself.
        QFile::remove(iniDir.filePath("kr4470X.ini"));
        sIniFile = QStringLiteral("kr4470X.ini");
        // The globals below match the "defaults" row: both modes 0, capacities 6 and 97, voltage
        // 12600.
        dialogs = std::make_unique<ScriptedDialogs>();
        iChgTrigMode = 0;
        iDsgTrigMode = 0;
        sngChgTrigCapacity = 6.0f;
        sngDsgTrigCapacity = 97.0f;
        sngChgTrigVoltage = 12600.0f;
    }

    void cleanup() { dialogs.reset(); }

    void autoCycleTexts()
    {
        // The dialog is not shown; texts, parents and names are all available after construction.
        frmAutoCycleOptions d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Auto Cycling Setup"));
        QCOMPARE(d.fraAutoCycle[0]->title(), QStringLiteral("AX7100 E2 VCC line will go LOW when:"));
        QCOMPARE(d.fraAutoCycle[1]->title(), QStringLiteral("AX7100 E2 VCC line will go HIGH when:"));
        QCOMPARE(d.Option1[0]->text(), QStringLiteral("Relative State of Charge drops below"));
        QCOMPARE(d.Option1[1]->text(), QStringLiteral("Battery Voltage drops below"));
        QCOMPARE(d.Option1[2]->text(), QStringLiteral("Low Battery Flag (LB) becomes true"));
        QCOMPARE(d.Option2[0]->text(), QStringLiteral("Relative State of Charge rises above"));
        // The arrays keep their indices with gaps: Option2[1] and txtAutoCycle[1] are null, while
        // txtAutoCycle[2] and lblUnit[2] stay the voltage controls at index 2.
        QVERIFY(!d.Option2[1]);
        QCOMPARE(d.Option2[2]->text(), QStringLiteral("Valid Charge Termination is detected"));
        QVERIFY(!d.txtAutoCycle[1]);
        QCOMPARE(d.lblUnit[0]->text(), QStringLiteral("%"));
        QCOMPARE(d.lblUnit[2]->text(), QStringLiteral("mV"));
        QCOMPARE(d.lblUnit[3]->text(), QStringLiteral("%"));
        QCOMPARE(d.lblCharging->text(), QStringLiteral("Conditions to start charging"));
        QCOMPARE(d.lblDischarging->text(), QStringLiteral("Conditions to start discharging"));
        QCOMPARE(d.lblNote->text(),
            QStringLiteral("The AX7100 E2 VCC terminal should be connected to a transistor or relay which will "
                           "connect your load to the battery pack when the signal is HIGH (+5V). Your charger "
                           "should be connected to the battery pack when the signal is LOW (0V)."));
        // Command1 is the dialog's OK button.
        QCOMPARE(d.Command1->text(), QStringLiteral("OK"));
        // The value boxes sit in the frame of their option buttons, so each frame is one group.
        QCOMPARE(d.txtAutoCycle[0]->parentWidget(), d.fraAutoCycle[0]);
        // The discharge capacity box, index 3, belongs to the HIGH frame, so the two groups are
        // split 0–2 and 3.
        QCOMPARE(d.txtAutoCycle[3]->parentWidget(), d.fraAutoCycle[1]);
        verifyAccessibleNames(d);
        // Centred on the screen.
        const QRect screen = d.screen()->geometry();
        // A tolerance of 2 pixels allows for rounding when a window of odd size is centred.
        QVERIFY(qAbs(d.geometry().center().x() - screen.center().x()) <= 2);
        QVERIFY(qAbs(d.geometry().center().y() - screen.center().y()) <= 2);
    }

    void autoCycleShowsStoredTriggers_data()
    {
        QTest::addColumn<int>("chgMode");
        QTest::addColumn<int>("dsgMode");
        QTest::addColumn<float>("chgCapacity");
        QTest::addColumn<float>("chgVoltage");
        QTest::addColumn<float>("dsgCapacity");
        QTest::addColumn<int>("option1");
        QTest::addColumn<int>("option2");
        QTest::addColumn<QStringList>("texts"); // txtAutoCycle (0), (2), (3)
        // Mode 0 selects the first button of each group, and whole numbers show without decimals:
        // 6.0 as "6".
        QTest::newRow("defaults") << 0 << 0 << 6.0f << 12600.0f << 97.0f << 0 << 0 << QStringList {"6", "12600", "97"};
        // Fractions keep exactly their digits, so 95.25 shows as "95.25".
        QTest::newRow("voltage and termination")
            << 1 << 2 << 7.5f << 11800.0f << 95.25f << 1 << 2 << QStringList {"7.5", "11800", "95.25"};
        // 0.1f is not exact as a float but still shows as "0.1", and a voltage of 0 shows as "0".
        QTest::newRow("low battery flag")
            << 2 << 0 << 0.1f << 0.0f << 100.0f << 2 << 0 << QStringList {"0.1", "0", "100"};
        // Discharge mode 1 has no button, so that group shows nothing selected while the value
        // boxes are filled as usual.
        QTest::newRow("discharge mode 1 has no button")
            << 0 << 1 << 6.0f << 12600.0f << 97.0f << 0 << -1 << QStringList {"6", "12600", "97"};
        // Modes 3 and -1 match no button in either group, and the texts are not affected.
        QTest::newRow("charge modes out of range")
            << 3 << -1 << 6.0f << 12600.0f << 97.0f << -1 << -1 << QStringList {"6", "12600", "97"};
    }
    void autoCycleShowsStoredTriggers()
    {
        QFETCH(int, chgMode);
        QFETCH(int, dsgMode);
        QFETCH(float, chgCapacity);
        QFETCH(float, chgVoltage);
        QFETCH(float, dsgCapacity);
        QFETCH(int, option1);
        QFETCH(int, option2);
        QFETCH(QStringList, texts);
        // The globals must be set before the dialog is built, because construction reads them; the
        // cast matches their int16_t type.
        iChgTrigMode = int16_t(chgMode);
        iDsgTrigMode = int16_t(dsgMode);
        sngChgTrigCapacity = chgCapacity;
        sngChgTrigVoltage = chgVoltage;
        sngDsgTrigCapacity = dsgCapacity;
        frmAutoCycleOptions d;
        QCOMPARE(selected(d.Option1), option1);
        QCOMPARE(selected(d.Option2), option2);
        QCOMPARE(
            (QStringList {d.txtAutoCycle[0]->text(), d.txtAutoCycle[2]->text(), d.txtAutoCycle[3]->text()}), texts);
    }

    void autoCycleOkStoresTheTriggers()
    {
        frmAutoCycleOptions d;
        // The dialog must be shown and exposed so that the mouse clicks reach its buttons.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Option1[1] stands for charge mode 1 and Option2[2] for discharge mode 2.
        QTest::mouseClick(d.Option1[1], Qt::LeftButton);
        QTest::mouseClick(d.Option2[2], Qt::LeftButton);
        // The parse takes the leading number: " 7.5 %" gives 7.5, "11800mV" gives 11800, and "abc"
        // gives 0.
        d.txtAutoCycle[0]->setText(QStringLiteral(" 7.5 %"));
        d.txtAutoCycle[2]->setText(QStringLiteral("11800mV"));
        d.txtAutoCycle[3]->setText(QStringLiteral("abc"));
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QCOMPARE(iChgTrigMode, int16_t(1));
        QCOMPARE(iDsgTrigMode, int16_t(2));
        QCOMPARE(sngChgTrigCapacity, 7.5f);
        QCOMPARE(sngChgTrigVoltage, 11800.0f);
        QCOMPARE(sngDsgTrigCapacity, 0.0f);
        // The section holds five keys in this order, with CRLF line endings and the shortest
        // number text.
        QCOMPARE(iniText(),
            QStringLiteral("[AutoCycle]\r\nChgTrigMode=1\r\nDsgTrigMode=2\r\nChgTrigCapacity=7.5\r\n"
                           "ChgTrigVoltage=11800\r\nDsgTrigCapacity=0\r\n"));
        // OK closes the dialog as accepted and raises no message box.
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(dialogs->shown.isEmpty());
    }

    // OK with no button of a group selected keeps that group's mode as it was.
    void autoCycleOkWithoutSelectionKeepsTheModes()
    {
        // Neither 5 for charge nor 1 for discharge has a button, so both groups start with nothing
        // selected.
        iChgTrigMode = 5;
        iDsgTrigMode = 1;
        frmAutoCycleOptions d;
        QCOMPARE(selected(d.Option1), -1);
        QCOMPARE(selected(d.Option2), -1);
        // The handler is called directly, with no window shown.
        d.Command1_Click();
        QCOMPARE(iChgTrigMode, int16_t(5));
        QCOMPARE(iDsgTrigMode, int16_t(1));
        // The unchanged modes are still written; DsgTrigCapacity keeps the 97 from init because
        // its box shows the global.
        QCOMPARE(ReadIni("AutoCycle", "ChgTrigMode", QString(), sIniFile), QStringLiteral("5"));
        QCOMPARE(ReadIni("AutoCycle", "DsgTrigMode", QString(), sIniFile), QStringLiteral("1"));
        QCOMPARE(ReadIni("AutoCycle", "DsgTrigCapacity", QString(), sIniFile), QStringLiteral("97"));
    }

    void boardOffsetTexts()
    {
        frmCalcBoardOffset d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Calculate PC Board Offset"));
        QCOMPARE(d.fraAccuracy->title(), QStringLiteral("Accuracy Selection"));
        QCOMPARE(d.OptSpeed[0]->text(), QStringLiteral("Complete Method (approx 6 minutes)"));
        QCOMPARE(d.OptSpeed[1]->text(), QStringLiteral("Quick Method (approx 40 seconds)"));
        QStringList stages;
        // lblOffset is read in array order, which fixes the order of the stages.
        for (QLabel* l : d.lblOffset)
            stages << l->text();
        QCOMPARE(stages,
            (QStringList {"Calculating external offset", "Calculating internal offset", "Writing offset value to flash",
                "Done"}));
        QCOMPARE(
            (QStringList {d.cmdCalcBoardOffset->text(), d.cmdNotes->text(), d.cmdCancel->text(), d.cmdClose->text()}),
            (QStringList {"Start", "Notes", "Cancel", "Close"}));
        // All three progress bars start at 0.
        for (QProgressBar* bar : {d.pbExtOffset, d.pbIntOffset, d.pbCalcBoardOffset})
            QCOMPARE(bar->value(), 0);
        verifyAccessibleNames(d);
    }

    void boardOffsetButtons()
    {
        frmCalcBoardOffset d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Start does nothing.
        QTest::mouseClick(d.cmdCalcBoardOffset, Qt::LeftButton);
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(d.isVisible());
        QVERIFY(!d.bCancel);
        QCOMPARE(d.pbExtOffset->value(), 0);

        QTest::mouseClick(d.cmdNotes, Qt::LeftButton);
        // Notes raises exactly one message box.
        QCOMPARE(dialogs->shown.size(), 1);
        const ShownMessage& note = dialogs->shown[0];
        QCOMPARE(note.text,
            QStringLiteral(
                "This calibration can only be accurate if absolutely no current is flowing through the sense "
                "resistor. In general, it cannot be done on a battery pack, unless a solid short can be placed "
                "across the sense resistor, which is not easy. The reason is that the current drawn by the "
                "device itself will flow through the sense resistor, causing a board offset calculation error. "
                "The recommended method is to perform this calibration on a module which is powered from Pack+ "
                "and Pack- with the cells not present. An alternative is to power the module from the cells "
                "only, but connect the most negative node of the battery stack to Pack- instead of to Batt-, "
                "thereby preventing current flow in the sense resistor."));
        QCOMPARE(note.buttons, platform::MsgButtons::OK);
        QCOMPARE(note.title, platform::kAppTitle);
        // The note is one line, with no embedded line breaks.
        QVERIFY(!note.text.contains(QLatin1Char('\n')));

        // Cancel only sets bCancel and disables itself; the dialog stays open.
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        QVERIFY(d.bCancel);
        QVERIFY(!d.cmdCancel->isEnabled());
        QVERIFY(d.isVisible());

        // Close hides the dialog.
        QTest::mouseClick(d.cmdClose, Qt::LeftButton);
        QVERIFY(!d.isVisible());
    }
};

// QTEST_MAIN creates the application object that the widgets need and runs every private slot.
QTEST_MAIN(TestOptionDialogs)
#include "tst_optiondialogs.moc"
