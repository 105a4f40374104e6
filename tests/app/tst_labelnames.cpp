// What a screen reader reads from the main window's labels whose captions change as the
// program runs: the caption now shown as the name, and the label's purpose as its
// description.
#include "ScriptedDialogs.h"
#include "app/BitDisplay.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "app/ResultReporter.h"
#include "comm/BoardProtocol.h"
#include "comm/Communication.h"
#include "comm/frmRS232.h"
#include "startup/Startup.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Changes one label's caption the way the program does at run time (the row's tag says
// which), from a different caption first so that the last change is a real one.
QLabel* changeCaption(const QString& tag)
{
    Form2& f = Form2::instance();
    if (tag == QLatin1String("verdict after a transfer failure")) {
        yFailCode = protocol::FAIL_NONE;
        bAbortTest = false;
        ReportStepResult();
        return f.lblCancel;
    }
    if (tag.startsWith(QLatin1String("unit"))) {
        const bool engineering = tag.contains(QLatin1String("engineering"));
        f.ChkEngUnits[0]->setChecked(!engineering);
        f.ChkEngUnits[0]->setChecked(engineering);
        return f.lblUnit;
    }
    if (tag == QLatin1String("charge termination voltage")) {
        BoldRegisterBits(2, 0x00, f);
        BoldRegisterBits(2, 0x61, f);
        return f.lblChgTermVltg;
    }
    if (tag == QLatin1String("communication status")) {
        ShowCommStatus(protocol::COMM_OK);
        ShowCommStatus(protocol::COMM_NO_RS232_RESPONSE);
        return f.sbrPanel1;
    }
    return nullptr;
}

} // namespace

class TestLabelNames : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    std::unique_ptr<ScriptedDialogs> dialogs;

private slots:
    void initTestCase()
    {
        QVERIFY(iniDir.isValid());
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
        qputenv("KR4470X_COM1", "/dev/kr4470x-no-such-port");
    }

    void init()
    {
        dialogs = std::make_unique<ScriptedDialogs>();
        frmRS232::instance().resetForTesting();
        Form_Load(); // connects the units boxes to their handler
    }

    void cleanup()
    {
        Form2::unload();
        frmRS232::instance().MSComm1().close();
        dialogs.reset();
    }

    void nameFollowsTheCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("description");
        QTest::newRow("verdict after a transfer failure") << "Error"
                                                          << "";
        QTest::newRow("unit, engineering units") << "mAh"
                                                 << "Unit";
        QTest::newRow("unit, raw units") << "3uVh"
                                         << "Unit";
        QTest::newRow("charge termination voltage") << "Chg Term = 4112 mV"
                                                    << "Charge termination voltage";
        QTest::newRow("communication status") << "No RS-232 Response"
                                              << "Communication status";
    }
    void nameFollowsTheCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, description);
        QLabel* label = changeCaption(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(label);
        QCOMPARE(label->text(), caption);
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
        QVERIFY(reader);
        QCOMPARE(reader->text(QAccessible::Name), caption);
        QCOMPARE(reader->text(QAccessible::Description), description);
    }
};

QTEST_MAIN(TestLabelNames)
#include "tst_labelnames.moc"
