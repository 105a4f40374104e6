// The production summary: lines, date stamp, writing through a temporary file, the new
// period, and the menu command that ties them together.
#include "production/SummaryFile.h"

#include "app/BoardBusy.h"
#include "app/Form2.h"
#include "platform/DateTimeText.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "production/frmSerialNumber.h"

#include <QAction>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace {

const QString kProductName = QStringLiteral("kr4470X");

QString titleLine(int32_t partNumber)
{
    switch (partNumber) {
    case 44700: return QStringLiteral("Orvanti kr44700 Gas Gauge Production Test Summary");
    case 44701: return QStringLiteral("Orvanti kr44701 Gas Gauge Production Test Summary");
    default: return QString();
    }
}

// Built once on the first call and reused by every later "Log Test Summary"; the filter text uses
// the pipe-separated description|pattern pairs.
const platform::FileDialogRequest& summaryChooser()
{
    static const platform::FileDialogRequest request {
        platform::FileDialogForm::Open,
        QStringLiteral("Datalog Files (*.SUMMARY)|*.SUMMARY|All Files (*.*)|*.*"),
        QStringLiteral("*.SUMMARY"),
        QStringLiteral("*.SUMMARY"),
        QStringLiteral("Name Datalog File"),
        platform::kFilePathMustExist | platform::kFileHideReadOnly,
    };
    return request;
}

} // namespace

QString summaryDateTime(const QDateTime& when, const QLocale& locale)
{
    return platform::generalDateText(when, locale);
}

QStringList summaryLines(const ProductionStats& s, const QString& dateTime)
{
    QStringList lines;
    const QString title = titleLine(s.lPartNumber);
    if (!title.isEmpty())
        lines << title;
    const QString tab(QLatin1Char('\t'));
    // Total Tested is taken modulo 256, like the 8-bit counters it adds up. START refuses another
    // module once the sum reaches 255, so counts made by runs never wrap here.
    const auto tested = static_cast<uint8_t>(s.yTotalPass + s.yTotalFail);
    // The date stamp ends with a tab and is followed by a line of 11 blanks. The empty strings
    // become the blank separator lines of the file.
    lines << kProductName + QStringLiteral(" Version: ")
            + QStringLiteral("%1.%2.%3")
                  .arg(KR4470X_VERSION_MAJOR)
                  .arg(KR4470X_VERSION_MINOR)
                  .arg(KR4470X_VERSION_PATCH)
          << dateTime + tab << QString(11, QLatin1Char(' ')) << QString() << QStringLiteral("[Production Test Summary]")
          << QString()
          << QStringLiteral("Serial Number from ") + QString::number(s.lSerialFirst) + QStringLiteral(" to ")
            + QString::number(s.lSerialLast)
          << QString() << QStringLiteral("Total Pass = ") + QString::number(s.yTotalPass)
          << QStringLiteral("Total Fail = ") + QString::number(s.yTotalFail)
          << QStringLiteral("Total Tested = ") + QString::number(tested)
          << QStringLiteral("Yield = ") + QString::number(s.yYield) + QLatin1Char('%') << QString() << QString()
          << QStringLiteral("[Module Pass/Fail Summary]") << QString()
          << QStringLiteral("Pass =") + tab + QString::number(s.yModPass)
          << QStringLiteral("Fail BAT Pin =") + tab + QString::number(s.yFailBat)
          << QStringLiteral("Fail Sense Resistor =") + tab + QString::number(s.yFailRs)
          << QStringLiteral("Fail EE Verification =") + tab + QString::number(s.yFailEe)
          << QStringLiteral("Fail RBI Pin =") + tab + QString::number(s.yFailRbi);
    return lines;
}

QByteArray summaryBytes(const ProductionStats& stats, const QString& dateTime)
{
    QByteArray out;
    // toLatin1 turns each character outside Latin-1 into '?', so every character yields exactly
    // one byte.
    for (const QString& line : summaryLines(stats, dateTime))
        out += line.toLatin1() + "\r\n";
    return out;
}

bool writeSummaryFile(const QString& path, const QByteArray& bytes, QString& error)
{
    // Replacing a file its owner made read-only would go round that protection.
    if (QFileInfo(path).isFile()) {
        // Opening in Append mode checks that the existing file may be written without changing its
        // contents. A read-only or locked file fails here, before anything replaces it.
        QFile old(path);
        if (!old.open(QIODevice::Append)) {
            error = old.errorString();
            return false;
        }
    }
    // QSaveFile writes to a temporary file beside the target and renames it over the target only
    // on commit(). cancelWriting() discards the temporary, so the old file is left untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    // The buffer is flushed and checked here: commit() does not notice a failure of the
    // flush it makes itself, and would put a cut-off file in place of the old one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

void startNewSummaryPeriod()
{
    // The serial number to be given next becomes the first of the new period. For example, if
    // serials 1..40 were given, lSerialNumber is 41 and the next summary starts "from 41".
    gStats.clearCounters();
    gStats.lSerialFirst = gStats.lSerialNumber;
    platform::FlexGrid* data = Form2::instance().gSBS[1];
    // Only column 1 (the results) of rows 1..4 is emptied; the headers and the row names in column
    // 0 stay as buildGrid left them.
    data->setCols(2);
    data->setRows(5);
    for (int r = 1; r <= 4; ++r)
        data->setTextMatrix(r, 1, QString());
}

void mnuLogSummary_Click()
{
    // A run going on would count into the period while it is being written out.
    if (boardBusy())
        return;
    // The guard is held across the file dialog and the write, until return, so a board command
    // started meanwhile is refused.
    BoardBusy busy;
    const std::optional<QString> path = platform::chooseFileToWrite(summaryChooser());
    if (!path)
        return;
    QString error;
    // The stamp is taken after the file is chosen, so it records when the summary was written, not
    // when the menu was opened.
    const QString stamp = summaryDateTime(platform::currentDateTime(), platform::stampLocale());
    if (!writeSummaryFile(*path, summaryBytes(gStats, stamp), error)) {
        platform::MsgBox(QStringLiteral("Error Opening Log File: ") + error, platform::MsgButtons::OK,
            platform::MsgIcon::Exclamation, QStringLiteral("kr4470X Summary Logging Error"));
        return;
    }
    // The period restarts only after a successful write. On an error the counters are kept, so the
    // operator can try another file.
    startNewSummaryPeriod();
}

void connectSummaryHandlers(Form2& f)
{
    QObject::connect(f.mnuSerialNumberStart, &QAction::triggered, &f, [] { mnuSerialNumberStart_Click(); });
    QObject::connect(f.mnuLogSummary, &QAction::triggered, &f, [] { mnuLogSummary_Click(); });
}

void setSummaryClockForTesting(std::function<QDateTime()> clock, const QLocale& locale)
{
    // Tests call this to fix the clock and locale that summaryDateTime receives through
    // mnuLogSummary_Click.
    platform::setWallClockForTesting(std::move(clock), locale);
}
