// The sample constants file samples/simulator-module.gg, which lets a new user walk the
// operator's road without the engineer's login: it is exactly what File > Save writes for the
// simulator's module read in engineering units with a 20 mOhm sense resistor, it loads through
// File > Open without a message, and a START with it passes and programs the simulator's
// own EEPROM bytes, but fails the verify on the simulator's module that ignores EEPROM writes.
#include "MemoryBoard.h"
#include "ProductionFixture.h"
#include "ScriptedDialogs.h"
#include "app/Form2.h"
#include "app/EepromState.h"
#include "app/ProductionState.h"
#include "eeprom/ConstantFileCommands.h"
#include "eeprom/EepromCommands.h"
#include "production/PageTabs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace production_test;

namespace {

const QString kSample = QStringLiteral(KR4470X_SOURCE_DIR "/samples/simulator-module.gg");

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestSampleFile : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    QTemporaryDir files;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<MemoryBoard> mem;

    // File > Open with the sample, on a module whose count moves by 6 while its load is on, as
    // the simulator's own.
    void openSample()
    {
        Form2& f = Form2::instance();
        QVERIFY(!bConstantsLoaded);
        dialogs->fileAnswers.enqueue(kSample);
        mnuFileOpenDataEEPROM_Click();
        QVERIFY(dialogs->shown.isEmpty());
        QVERIFY(bConstantsLoaded);
        QVERIFY(f.ChkEngUnits[0]->isChecked());
        QCOMPARE(f.txtRs->text(), QStringLiteral("20.00"));
        mem->gauge().setCountRate(0);
        mem->gauge().setCountJumpOnLoad(6);
        mem->clearFrames();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(iniDir.isValid());
        QVERIFY(files.isValid());
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
    }

    void init()
    {
        dialogs = std::make_unique<ScriptedDialogs>();
        mem = std::make_unique<MemoryBoard>();
        gStats = ProductionStats();
        startProgram(*mem, iniDir.path());
    }

    void cleanup()
    {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        Form2::unload();
        mem.reset();
        dialogs.reset();
    }

    // Read EEPROM and Save, as the engineer would make the file.
    void sampleIsWhatSaveWrites()
    {
        Form2& f = Form2::instance();
        f.txtRs->setText(QStringLiteral("20"));
        f.ChkEngUnits[0]->setChecked(true);
        constantsEditAllowed = true; // the "Engineering" page after a master login
        cmdReadAllFlash_Click();
        const QString saved = files.filePath(QStringLiteral("module.gg"));
        dialogs->fileAnswers.enqueue(saved);
        mnuFileSaveDataEEPROM_Click();
        QVERIFY(dialogs->shown.isEmpty());

        const QByteArray sample = readAll(kSample);
        QVERIFY(!sample.isEmpty());
        QCOMPARE(readAll(saved), sample);
    }

    void sampleLoadsAndPasses()
    {
        openSample();
        if (QTest::currentTestFailed())
            return;
        txtPage_Click(3);
        QCOMPARE(resultColumn(), (QStringList {"PASS", "PASS", "PASS", "PASS"}));
        QCOMPARE(verdict(), QStringLiteral("PASS"));
        QVERIFY(dialogs->shown.isEmpty());

        // Each of the ten bytes was written with the simulator's own value, and kept.
        const sim::GaugeModel::Eeprom bytes = sim::GaugeModel::defaultEeprom();
        const QList<QByteArray> sent = heads(mem->link().written);
        for (int i = 0; i < int(bytes.size()); ++i)
            QVERIFY2(sent.contains(head(writeOf(0x76 + i, bytes[size_t(i)]))), qPrintable(QString::number(i)));
        QVERIFY(mem->gauge().committedEeprom() == bytes);
    }

    // The simulator's module that ignores EEPROM writes holds none of the sample's bytes, so
    // the walk with it shows the verify failing; the good module swapped in passes.
    void sampleFailsOnAModuleIgnoringWrites()
    {
        openSample();
        if (QTest::currentTestFailed())
            return;
        sim::Fault ignoring;
        ignoring.kind = sim::FaultKind::IgnoreEepromWrites;
        mem->board().setFault(ignoring);
        txtPage_Click(3);
        QCOMPARE(resultColumn(), (QStringList {"PASS", "PASS", "FAIL (EE Verify)", ""}));
        QCOMPARE(verdict(), QStringLiteral("FAIL"));

        mem->board().clearFault();
        txtPage_Click(3);
        QCOMPARE(resultColumn(), (QStringList {"PASS", "PASS", "PASS", "PASS"}));
        QCOMPARE(verdict(), QStringLiteral("PASS"));
        QVERIFY(dialogs->shown.isEmpty());
    }
};

QTEST_MAIN(TestSampleFile)
#include "tst_samplefile.moc"
