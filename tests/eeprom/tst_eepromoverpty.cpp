// Read EEPROM and Write all EEPROM end to end, against the board simulator on a real
// pseudo-terminal: a value typed into the constants grid is programmed, survives a power
// cycle and reads back, and the hex image shows what the gauge committed. Every other case of
// these commands runs over the in-memory port (tst_eepromcommands).
#include "ScriptedDialogs.h"
#include "SimLink.h"
#include "app/AppState.h"
#include "app/EepromState.h"
#include "app/Form2.h"
#include "comm/CommState.h"
#include "comm/CommStatus.h"
#include "comm/Communication.h"
#include "comm/Miscellaneous.h"
#include "eeprom/EepromCommands.h"
#include "eeprom/FlashGrids.h"
#include "platform/FlexGrid.h"
#include "production/TestGrids.h"
#include "startup/Startup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

class TestEepromOverPty : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    std::unique_ptr<SimLink> sim;
    std::unique_ptr<ScriptedDialogs> dialogs;

    platform::FlexGrid* grid(int i) { return Form2::instance().gFlash[static_cast<size_t>(i)]; }
    QStringList values(int i)
    {
        QStringList out;
        for (int r = 1; r < grid(i)->Rows(); ++r)
            out << grid(i)->TextMatrix(r, 1);
        return out;
    }

private slots:
    void initTestCase()
    {
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
        sIniFile = QStringLiteral("kr4470X.ini");
        sim = std::make_unique<SimLink>();
        QString error;
        QVERIFY2(sim->open(&error), qPrintable(error));
        dialogs = std::make_unique<ScriptedDialogs>();
        sngWriteDelay = kSimTestWriteDelay;
        Form2& f = Form2::instance();
        connectHandlers(f);
        InitFlashGrids(0);
        InitTestGrids();
        f.txtRs->setText(QStringLiteral("20"));
        bShowAutoProgMsg = false;
        bFlashIdle = true;
        constantsEditAllowed = true; // the "Engineering" page after a master login
        f.ChkEngUnits[0]->setChecked(true);
        QVERIFY(bUseEngUnits);
        dialogs->shown.clear();
    }
    void cleanupTestCase()
    {
        Form2::unload();
        sim.reset();
        dialogs.reset();
    }

    void programmedValuesSurviveAPowerCycle()
    {
        cmdReadAllFlash_Click();
        grid(0)->setTextMatrix(1, 1, QStringLiteral("1200"));
        cmdWriteAllFlash_Click();
        const QStringList written = values(0);
        QCOMPARE(WriteBoardI2C(protocol::BOARD_PACK_PLUS, 0, 0, 0), 0);
        QCOMPARE(WriteBoardI2C(protocol::BOARD_PACK_PLUS, 1, 0, 0), 0);
        for (int r = 1; r < grid(0)->Rows(); ++r)
            grid(0)->setTextMatrix(r, 1, QString());
        cmdReadAllFlash_Click();
        QCOMPARE(values(0), written);
        const auto committed = sim->board().withBoard([](sim::BoardSim& b) { return b.gauge().committedEeprom(); });
        for (int i = 0; i < 10; ++i)
            QCOMPARE(grid(1)->TextMatrix(1 + i % 5, i < 5 ? 1 : 3), Hex2(committed[static_cast<size_t>(i)]));
        QVERIFY(dialogs->shown.isEmpty());
        QCOMPARE(CommStatusPanel::instance().text(), QStringLiteral("Communication Status OK"));
    }
};

QTEST_MAIN(TestEepromOverPty)
#include "tst_eepromoverpty.moc"
