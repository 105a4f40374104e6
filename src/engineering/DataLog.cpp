// The data log: selections, columns, the log file's header and records, start and stop.
#include "engineering/DataLog.h"

#include "app/AppState.h"
#include "app/BoardBusy.h"
#include "app/Form2.h"
#include "app/Settings.h"
#include "engineering/RegisterNames.h"
#include "platform/DateTimeText.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

const QString kAppTitle = QStringLiteral("kr4470X");
const QString kStartCaption = QStringLiteral("Start Data &Log");
const QString kStopCaption = QStringLiteral("&Close Data Log");
const QString kTab = QStringLiteral("\t");
const QString kLineEnd = QStringLiteral("\r\n");
constexpr int16_t kLogFileNumber = 1;
constexpr int kMaxPeriod = 65535;

// The open log; it lives as long as the log runs, or the window.
std::unique_ptr<QFile> g_logFile;

// The text followed by blanks and then cut to exactly `width` characters.
QString padded(const QString& text, int width) { return text.leftJustified(width, QLatin1Char(' '), true); }

QString trueFalse(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

// The boxes that exist among the first iNumSBSRegs.
int registerCount(const Form2& f) { return std::clamp(static_cast<int>(f.iNumSBSRegs), 0, 21); }

QDateTime wholeSeconds(const QDateTime& when) { return when.addMSecs(-when.time().msec()); }

void setCaption(Form2& f, const QString& caption)
{
    f.setWindowTitle(caption);
    f.setAccessibleName(caption);
}

// The timer ticks only while a log runs, and never with a period of 0: a Qt timer of 0 ms
// would fire on every pass of the event loop instead of not at all.
void applyLogTimer(Form2& f)
{
    if (f.iLogFile != 0 && f.tmrLogging->interval() > 0)
        f.tmrLogging->start();
    else
        f.tmrLogging->stop();
}

// Writes the bytes into the log and flushes them, so a crash loses at most the record being
// written; false with the system's description when any of it failed.
bool writeToLog(const QString& text, QString& error)
{
    if (!g_logFile || !g_logFile->isOpen()) {
        error = QStringLiteral("Bad file name or number");
        return false;
    }
    const QByteArray bytes = text.toLatin1();
    if (g_logFile->write(bytes) != bytes.size() || !g_logFile->flush()) {
        error = g_logFile->errorString();
        return false;
    }
    return true;
}

QString headerText(const QDateTime& now)
{
    return kAppTitle + QStringLiteral(" Version: ")
        + QStringLiteral("%1.%2.%3").arg(KR4470X_VERSION_MAJOR).arg(KR4470X_VERSION_MINOR).arg(KR4470X_VERSION_PATCH)
        + kTab + QStringLiteral("Orvanti kr4470X Gas Gauge") + kLineEnd
        + platform::generalDateText(now, platform::stampLocale()) + kTab + kLineEnd + QString(11, QLatin1Char(' '))
        + kLineEnd + kLineEnd + padded(QStringLiteral("Sample"), 12) + kTab + padded(QStringLiteral("Stamp"), 15) + kTab
        + padded(QStringLiteral("Elapsed(s)"), 15) + kTab + sLogHeader + kLineEnd + kLineEnd;
}

const platform::FileDialogRequest& logChooser()
{
    static const platform::FileDialogRequest request {
        platform::FileDialogForm::Open,
        QStringLiteral("Datalog Files (*.LOG)|*.LOG|All Files (*.*)|*.*"),
        QStringLiteral("*.LOG"),
        QStringLiteral("*.LOG"),
        QStringLiteral("Name Datalog File"),
        platform::kFilePathMustExist | platform::kFileHideReadOnly,
    };
    return request;
}

// The period of the stored rate: the whole text must be a number.
std::optional<int> storedRatePeriod()
{
    if (!platform::isNumericWhole(vLogRate))
        return std::nullopt;
    return logTimerPeriod(platform::leadingNumber(vLogRate));
}

void closeLogFile() { g_logFile.reset(); }

// A start that failed after the file was created leaves nothing of the log behind: the
// file is closed and the window is as it was before the start.
void abandonStart(Form2& f, const QString& captionBefore, const QString& error)
{
    closeLogFile();
    f.iLogFile = 0;
    f.lSample = 0;
    setCaption(f, captionBefore);
    f.mnuLog->setText(kStartCaption);
    applyLogTimer(f);
    platform::MsgBox(QStringLiteral("Error Opening Log File: ") + error, platform::MsgButtons::OK,
        platform::MsgIcon::Exclamation, QStringLiteral("kr4470X Error"));
}

void startLog(Form2& f)
{
    if (boardBusy())
        return;
    BoardBusy busy;
    const std::optional<QString> name = platform::chooseFileToWrite(logChooser());
    if (!name)
        return;
    const QString captionBefore = f.windowTitle();
    // A file left open by a window that went away while it logged is not this log's.
    closeLogFile();
    auto file = std::make_unique<QFile>(*name);
    // A blank name would make a file named with blanks.
    const bool blank = name->trimmed().isEmpty();
    // Unbuffered: each write reaches the file at once, and one that fails leaves nothing
    // behind in a buffer for the close to fail on again.
    if (blank || !file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        platform::MsgBox(QStringLiteral("Error Opening Log File: ")
                + (blank ? QStringLiteral("Bad file name") : file->errorString()),
            platform::MsgButtons::OK, platform::MsgIcon::Exclamation, QStringLiteral("kr4470X Error"));
        return;
    }
    g_logFile = std::move(file);
    f.iLogFile = kLogFileNumber;
    BuildLogInfo();
    const QDateTime now = platform::currentDateTime();
    QString error;
    if (!writeToLog(headerText(now), error)) {
        abandonStart(f, captionBefore, error);
        return;
    }
    setCaption(f, kAppTitle + QStringLiteral(" [LOGGING]"));
    f.vLogStart = wholeSeconds(now);
    f.mnuLog->setText(kStopCaption);
    f.lSample = 0;
    const std::optional<int> period = storedRatePeriod();
    if (!period) {
        abandonStart(f, captionBefore, logRateRangeText());
        return;
    }
    f.tmrLogging->setInterval(*period);
    applyLogTimer(f);
}

void stopLog(Form2& f)
{
    setCaption(f, kAppTitle);
    // A close that failed has closed the file all the same; the next stop ends the log
    // instead of reporting that failure again for good.
    if (g_logFile && g_logFile->isOpen()) {
        g_logFile->close();
        if (g_logFile->error() != QFileDevice::NoError) {
            platform::MsgBox(QStringLiteral("Error Closing Log File: ") + g_logFile->errorString(),
                platform::MsgButtons::OK, platform::MsgIcon::Exclamation, kAppTitle);
            return;
        }
    }
    closeLogFile();
    f.iLogFile = 0;
    f.lSample = 0;
    f.mnuLog->setText(kStartCaption);
    applyLogTimer(f);
}

void logFailure(Form2& f, const QString& error)
{
    // No tick may come while the message waits: it would fail again and ask again. (Qt holds
    // back a timer's ticks during its own tick, but not during a failure of LogAutoTestData.)
    f.tmrLogging->stop();
    platform::MsgBox(QStringLiteral("Error Logging Data: ") + error, platform::MsgButtons::OK,
        platform::MsgIcon::Exclamation, QStringLiteral("kr4470X System Error"));
    // The log may have been stopped while the message waited; the menu command would then
    // start a new one.
    if (f.iLogFile != 0)
        stopLog(f);
}

void setAll(const std::array<QCheckBox*, 21>& boxes, bool checked)
{
    const int n = registerCount(Form2::instance());
    for (int i = 0; i < n; ++i)
        boxes[static_cast<size_t>(i)]->setChecked(checked);
}

} // namespace

void DoLogInfo(bool bIsWrite)
{
    Form2& f = Form2::instance();
    const int n = registerCount(f);
    const QString logging = QStringLiteral("Logging");
    const QString scanning = QStringLiteral("Scanning");
    if (!bIsWrite) {
        // Only "True" as written checks a box; "true" or "TRUE" leave it unchecked.
        for (int i = 0; i < n; ++i) {
            if (ReadIni(logging, sRegName[static_cast<size_t>(i)], QStringLiteral("True"), sIniFile)
                == QLatin1String("True"))
                f.chkSbsLog[static_cast<size_t>(i)]->setChecked(true);
        }
        for (int i = 0; i < n; ++i) {
            if (ReadIni(scanning, sRegName[static_cast<size_t>(i)], QStringLiteral("True"), sIniFile)
                == QLatin1String("True"))
                f.chkSbsScan[static_cast<size_t>(i)]->setChecked(true);
        }
    } else {
        for (int i = 0; i < n; ++i)
            WriteProfileString(logging, sRegName[static_cast<size_t>(i)],
                trueFalse(f.chkSbsLog[static_cast<size_t>(i)]->isChecked()), sIniFile);
        for (int i = 0; i < n; ++i)
            WriteProfileString(scanning, sRegName[static_cast<size_t>(i)],
                trueFalse(f.chkSbsScan[static_cast<size_t>(i)]->isChecked()), sIniFile);
    }
    // The bit rows stay hidden whatever the "Mode Reg" and "Status" scan boxes say.
    f.lblGeneric[10]->hide();
    f.lblGeneric[11]->hide();
    for (size_t i = 0; i < 16; ++i)
        f.txtBitBold[i]->hide();
}

void BuildLogInfo()
{
    Form2& f = Form2::instance();
    sLogHeader.clear();
    const int n = registerCount(f);
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<size_t>(i);
        abLog[k] = f.chkSbsLog[k]->isChecked();
        if (abLog[k])
            sLogHeader += padded(sRegName[k], 12) + kTab;
        WriteProfileString(QStringLiteral("Logging"), sRegName[k], trueFalse(abLog[k]), sIniFile);
    }
}

void mnuLog_Click()
{
    Form2& f = Form2::instance();
    if (f.iLogFile == 0)
        startLog(f);
    else
        stopLog(f);
}

void tmrLogging_Timer() { LogData(); }

void LogData()
{
    Form2& f = Form2::instance();
    ++f.lSample;
    const QDateTime now = platform::currentDateTime();
    const qint64 elapsed = f.vLogStart.secsTo(wholeSeconds(now));
    QString registers;
    for (size_t i = 0; i <= 20; ++i) {
        if (abLog[i])
            registers += padded(asLogValue[i], 12) + kTab;
    }
    // With no column logged there is nothing to write, though the count goes on.
    if (registers.size() < 2)
        return;
    registers.chop(1);
    const QString record = padded(QString::number(f.lSample), 12) + kTab
        + padded(platform::timeOfDayText(now.time(), platform::stampLocale()), 15) + kTab
        + padded(QString::number(elapsed), 15) + kTab + registers + kLineEnd;
    QString error;
    if (!writeToLog(record, error))
        logFailure(f, error);
}

void LogAutoTestData(const QString& sTrace)
{
    QString error;
    if (!writeToLog(sTrace + kLineEnd, error))
        logFailure(Form2::instance(), error);
}

void SelectAllLogs()
{
    setAll(Form2::instance().chkSbsLog, true);
    SelectAllScans();
}

void SelectAllScans() { setAll(Form2::instance().chkSbsScan, true); }

void ClearAllScans()
{
    setAll(Form2::instance().chkSbsScan, false);
    ClearAllLogs();
}

void ClearAllLogs() { setAll(Form2::instance().chkSbsLog, false); }

std::optional<int> logTimerPeriod(double seconds)
{
    const double period = platform::roundHalfEven(seconds * 1000.0);
    if (!(period >= 0.0 && period <= kMaxPeriod))
        return std::nullopt;
    return static_cast<int>(period);
}

QString logRateRangeText()
{
    return QStringLiteral("The logging rate must be from 0 to 65.535 seconds (a timer period of 0 to 65535 ms).");
}

void setLogTimerPeriod(int milliseconds)
{
    Form2& f = Form2::instance();
    f.tmrLogging->setInterval(milliseconds);
    applyLogTimer(f);
}

void connectDataLogHandlers(Form2& f)
{
    QObject::connect(f.mnuLog, &QAction::triggered, &f, [] { mnuLog_Click(); });
    QObject::connect(f.tmrLogging, &QTimer::timeout, &f, [] { tmrLogging_Timer(); });
    // The log goes with the window (the program's end); its records are on disk already.
    QObject::connect(&f, &QObject::destroyed, [] { closeLogFile(); });
}
