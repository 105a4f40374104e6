// What the production-run and page-tab tests share: the program started as Form_Load starts
// it against the board simulator behind the in-memory port, the constants a loaded file
// would leave, and readings of the result column, the counters, the verdict and the frames.
#pragma once

#include "MemoryBoard.h"
#include "ModalSteps.h"
#include "ScriptedDialogs.h"
#include "app/Form2.h"
#include "app/ProductionState.h"
#include "eeprom/FlashRows.h"
#include "platform/Clock.h"
#include "platform/FlexGrid.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QStringList>

#include <memory>

namespace production_test {

constexpr int kRead = 0x50;
constexpr int kWrite = 0x51;

inline QByteArray readOf(int reg) { return boardFrame(kRead, reg); }
inline QByteArray writeOf(int reg, int value) { return boardFrame(kWrite, reg, value); }

// What a frame means: a read's data 2 and every frame's data 3 travel with what the frame
// before left in them.
inline QByteArray head(const QByteArray& frame)
{
    return frame.left(frame.size() > 1 && static_cast<uint8_t>(frame[1]) == kRead ? 3 : 4);
}
inline QList<QByteArray> heads(const QList<QByteArray>& frames)
{
    QList<QByteArray> out;
    for (const QByteArray& f : frames)
        out << head(f);
    return out;
}
inline int countOf(const QList<QByteArray>& frames, const QByteArray& frame)
{
    int n = 0;
    for (const QByteArray& f : frames)
        n += head(f) == head(frame);
    return n;
}

const QList<QByteArray> kPowerDown = {boardFrame(0x41, 0), boardFrame(0x44, 0), boardFrame(0x43, 0)};
const QList<QByteArray> kPowerUp = {boardFrame(0x10, 1), boardFrame(0x43, 1)};
// The version pair read high, low, high.
const QList<QByteArray> kVersionRead = {readOf(0x2F), readOf(0x2E), readOf(0x2F)};

// Writes the settings a test starts from (section "system"), then runs the load handler with
// the in-memory board as the port: the window as the program shows it after start-up.
inline void startProgram(MemoryBoard& mem, const QString& iniFolder, const QByteArray& extraSystemKeys = {})
{
    QFile ini(QDir(iniFolder).filePath(QStringLiteral("kr4470X.ini")));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[system]\r\nWrite Delay=" + QByteArray::number(kMemoryTestWriteDelay) + "\r\n" + extraSystemKeys);
    ini.close();
    mem.link().close(); // the load handler opens it, as it opens COM1
    Form_Load();
}

// The constants a loaded file leaves: what the module holds, in the engineering view, with
// a 20 mOhm sense resistor; START may run.
inline void loadConstantsFromTheModule()
{
    Form2& f = Form2::instance();
    f.txtRs->setText(QStringLiteral("20"));
    f.ChkEngUnits[0]->setChecked(true);
    platform::FlexGrid* grid = f.gFlash[0];
    for (int r = 1; r < grid->Rows(); ++r) {
        QString value;
        ReadWriteFlashRow(value, 0, r, false, true);
    }
    bConstantsLoaded = true;
}

// The hold of the current test runs on the monotonic clock: ten times as fast in a test. The
// case's cleanup puts the real clock back (setMonotonicClockForTesting({})).
inline void runHoldsTenTimesFaster()
{
    auto real = std::make_shared<QElapsedTimer>();
    real->start();
    platform::setMonotonicClockForTesting([real] { return 1000.0 + real->nsecsElapsed() / 1e8; });
}

// A module whose count moves by 5 while its load is on, whatever the time, on the fast clock.
inline void useTestModule(MemoryBoard& mem)
{
    mem.gauge().setCountRate(0);
    mem.gauge().setCountJumpOnLoad(5);
    runHoldsTenTimesFaster();
}

// The end of a production case: the real clock, the pointer, the window, the board and the
// dialogs put back, and the case's scope (with the steps still waiting in it) gone. False
// when the watchdog had to close a modal window the case left open.
inline bool endProductionCase(ModalWatchdog& watchdog, QObject*& caseScope, std::unique_ptr<MemoryBoard>& mem,
    std::unique_ptr<ScriptedDialogs>& dialogs)
{
    watchdog.stop();
    delete caseScope;
    caseScope = nullptr;
    platform::setMonotonicClockForTesting({});
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    Form2::unload();
    mem.reset();
    dialogs.reset();
    return !watchdog.rescued;
}

inline QStringList resultColumn()
{
    QStringList out;
    for (int r = 1; r <= 4; ++r)
        out << Form2::instance().gSBS[0]->TextMatrix(r, 1);
    return out;
}

// yTotalPass, yTotalFail, yFailBat, yFailRs, yFailEe, yFailRbi, lSerialNumber.
inline QList<int> counts()
{
    return {gStats.yTotalPass, gStats.yTotalFail, gStats.yFailBat, gStats.yFailRs, gStats.yFailEe, gStats.yFailRbi,
        gStats.lSerialNumber};
}

// The verdict label that shows ("PASS", "FAIL", the cancel label's text) or "none".
inline QString verdict()
{
    Form2& f = Form2::instance();
    if (!f.lblPass->isHidden())
        return QStringLiteral("PASS");
    if (!f.lblFail->isHidden())
        return QStringLiteral("FAIL");
    if (!f.lblCancel->isHidden())
        return f.lblCancel->text();
    return QStringLiteral("none");
}

} // namespace production_test
