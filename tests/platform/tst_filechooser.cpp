// The file chooser of the dialogs seam: the filter written as description|pattern pairs
// turned into Qt's name filters, the default extension for a typed name, and the real
// chooser as the program shows it: its title and filters as written, the files it lists
// whatever the case of their extension, an initial pattern kept out of the name box, a
// pattern typed as the name, a missing folder, and an existing name returned without an
// overwrite question; the overwrite question of chooseFileToWrite, which asks about a folder
// of the chosen name only when told to.
#include "ScriptedDialogs.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Two description|pattern pairs; the capitals in the first pattern are what the default-extension
// tests expect back.
const QString kSummaryFilter = QStringLiteral("Datalog Files (*.SUMMARY)|*.SUMMARY|All Files (*.*)|*.*");
const QString kConstantsFilter = QStringLiteral("Gas Gauge EEPROM Constants (*.gg)|*.gg|All Files (*.*)|*.*");

// Lists the entries of the chooser's file-type box, found by object name inside Qt's own widget
// dialog; an empty list comes back when that box is absent.
QStringList shownFilters(QFileDialog* dialog)
{
    QStringList out;
    if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < types->count(); ++i)
            out << types->itemText(i);
    return out;
}

void typeName(QFileDialog* dialog, const QString& name)
{
    // A failing QVERIFY returns from this helper only; the step that called it carries on.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The names the chooser lists in its folder, once it has read the folder.
QStringList listed(QFileDialog* dialog, int atLeast)
{
    // A missing list view gives a marker entry, so comparisons fail visibly instead of matching an
    // empty list.
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!view)
        return {QStringLiteral("<no list>")};
    auto names = [view] {
        QStringList out;
        QAbstractItemModel* model = view->model();
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
            const QModelIndex i = model->index(r, 0, view->rootIndex());
            // Entries shown but disabled are skipped, so only names the chooser lets you pick are
            // counted.
            if (model->flags(i) & Qt::ItemIsEnabled)
                out << i.data().toString();
        }
        // The plain sort is case-sensitive and puts capitals first, so B.SUMMARY sorts before
        // a.summary.
        out.sort();
        return out;
    };
    (void)QTest::qWaitFor([&] { return names().size() >= atLeast; }, 5000);
    QTest::qWait(50); // let a late file in too, so a wrong extra entry shows
    return names();
}

} // namespace

class TestFileChooser : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QTemporaryDir constants; // constant files, in a folder of their own
    QString constantsDir;
    QString savedCurrent;

    // Runs `step` on the chooser once it is up, from inside its own event loop.
    void whenChooserUp(std::function<void(QFileDialog*)> step, int triesLeft = 300)
    {
        // Polls every 10 ms, up to 300 more times (about three seconds); chooseFile blocks in the
        // chooser's loop, and these timers run inside it. If no chooser appears, step never runs
        // and the test's later checks fail.
        QTimer::singleShot(10, this, [this, step, triesLeft] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                step(d);
            else if (triesLeft > 0)
                whenChooserUp(step, triesLeft - 1);
        });
    }

    platform::FileDialogRequest summaryRequest() const
    {
        // Open form with the summary filter; the pattern fills two fields, and the last number is
        // passed as it stands.
        return {platform::FileDialogForm::Open, kSummaryFilter, QStringLiteral("*.SUMMARY"),
            QStringLiteral("*.SUMMARY"), QStringLiteral("Name Datalog File"), 0x804};
    }

    static platform::FileDialogRequest constantsRequest(platform::FileDialogForm form)
    {
        // Same shape as summaryRequest, but the caller picks the form, so the Open and SaveAs
        // tests share it.
        return {form, kConstantsFilter, QStringLiteral("*.GG"), QStringLiteral("*.GG"),
            QStringLiteral("Open Constants"), 0x804};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Matching files in three letter cases, plus a .txt and a name without a dot, so the lists
        // show both what the filter takes and what only All Files takes.
        for (const char* name : {"a.summary", "B.SUMMARY", "c.Summary", "d.txt", "e"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(constants.isValid());
        constantsDir = constants.path();
        for (const char* name : {"a.gg", "B.GG", "c.Gg", "notes.txt"}) {
            QFile f(QDir(constantsDir).filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        savedCurrent = QDir::currentPath();
        // The chooser starts in the current folder, and a typed bare name resolves there;
        // cleanupTestCase puts the old folder back.
        QDir::setCurrent(dir.path());
    }
    void cleanupTestCase() { QDir::setCurrent(savedCurrent); }

    void qtNameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // The description stays as written; Qt matches the bracketed list added after it.
        QTest::newRow("summary") << kSummaryFilter
                                 << QStringList {"Datalog Files (*.SUMMARY) (*.SUMMARY)", "All Files (*.*) (*)"};
        QTest::newRow("constants") << kConstantsFilter
                                   << QStringList {"Gas Gauge EEPROM Constants (*.gg) (*.gg)", "All Files (*.*) (*)"};
        // Patterns separated by semicolons become one space-separated bracket, which is added
        // because the description has none.
        QTest::newRow("no patterns in the description") << "Logs|*.log;*.txt" << QStringList {"Logs (*.log *.txt)"};
        QTest::newRow("empty") << "" << QStringList {};
    }
    void qtNameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(platform::qtNameFilters(filter), expected);
    }

    void withDefaultExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        // The extension comes from the first pattern and is added only when the file-name part has
        // no dot; a dot in a folder name does not count.
        QTest::newRow("typed without") << "/tmp/shift1" << kSummaryFilter << "/tmp/shift1.SUMMARY";
        QTest::newRow("has its own") << "/tmp/shift1.txt" << kSummaryFilter << "/tmp/shift1.txt";
        QTest::newRow("other case kept") << "/tmp/shift1.summary" << kSummaryFilter << "/tmp/shift1.summary";
        QTest::newRow("dot in the folder only") << "/tmp/a.b/shift1" << kSummaryFilter << "/tmp/a.b/shift1.SUMMARY";
        QTest::newRow("first filter as written") << "/tmp/x"
                                                 << "Gas Gauge EEPROM Constants (*.gg)|*.gg|All Files (*.*)|*.*"
                                                 << "/tmp/x.gg";
        // *.* and * give no extension, so nothing is added.
        QTest::newRow("first pattern any file") << "/tmp/x"
                                                << "All Files (*.*)|*.*"
                                                << "/tmp/x";
        QTest::newRow("first pattern without a dot") << "/tmp/x"
                                                     << "All Files|*"
                                                     << "/tmp/x";
        // A name ending in .GG already has an extension, so the filter's lower-case one is not
        // added.
        QTest::newRow("capitals under a lower-case filter") << "/tmp/const.GG" << kConstantsFilter << "/tmp/const.GG";
    }
    void withDefaultExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        QCOMPARE(platform::withDefaultExtension(name, filter), expected);
    }

    void listsMatchingFilesInAnyCaseAndAddsTheExtension()
    {
        QString title;
        QStringList filters;
        QStringList summaries;
        QStringList everything;
        whenChooserUp([&](QFileDialog* d) {
            title = d->windowTitle();
            filters = shownFilters(d);
            summaries = listed(d, 3);
            // Switches to the second filter, All Files, and waits for all five names.
            d->selectNameFilter(d->nameFilters().value(1));
            everything = listed(d, 5);
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(QStringLiteral("shift1"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        const std::optional<QString> chosen = platform::dialogs().chooseFile(summaryRequest());
        QCOMPARE(title, QStringLiteral("Name Datalog File"));
        QCOMPARE(filters, (QStringList {"Datalog Files (*.SUMMARY)", "All Files (*.*)"}));
        QCOMPARE(summaries, (QStringList {"B.SUMMARY", "a.summary", "c.Summary"}));
        QCOMPARE(everything, (QStringList {"B.SUMMARY", "a.summary", "c.Summary", "d.txt", "e"}));
        QVERIFY(chosen.has_value());
        // Compared as absolute paths, so the form in which the chooser returns the name does not
        // matter.
        QCOMPARE(
            QFileInfo(*chosen).absoluteFilePath(), QDir(dir.path()).absoluteFilePath(QStringLiteral("shift1.SUMMARY")));
    }

    // The folder must exist: the chooser says so and opens again.
    void missingFolderAsksAgain()
    {
        QString warning;
        bool reopened = false;
        whenChooserUp([&](QFileDialog* d) {
            d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("nosuchfolder/shift1"));
            QTest::keyClick(d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
        });
        // Runs alongside whenChooserUp. While the chooser is the active modal widget the cast
        // fails and this keeps polling until the warning box is up; then it reads the text,
        // accepts the box and waits for the chooser to reopen, which it rejects. The by-reference
        // captures stay valid because chooseFile does not return before that rejection.
        std::function<void(int)> closeWarning = [&](int triesLeft) {
            QTimer::singleShot(10, this, [&, triesLeft] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    warning = box->text();
                    box->accept();
                    whenChooserUp([&](QFileDialog* d) {
                        reopened = true;
                        d->reject();
                    });
                } else if (triesLeft > 0) {
                    closeWarning(triesLeft - 1);
                }
            });
        };
        closeWarning(300);
        QVERIFY(!platform::dialogs().chooseFile(summaryRequest()).has_value());
        // The warning must name the typed folder; its text is printed when the check fails.
        QVERIFY2(warning.contains(QStringLiteral("nosuchfolder")), qPrintable(warning));
        QVERIFY(reopened);
    }

    void cancelGivesNoName()
    {
        whenChooserUp([](QFileDialog* d) { d->reject(); });
        QVERIFY(!platform::dialogs().chooseFile(summaryRequest()).has_value());
    }

    void constantsChooserAsShown()
    {
        QString title;
        QStringList filters;
        // Starts as unset, so a missing name box shows up as a mismatch rather than as an empty
        // name.
        QString nameBox = QStringLiteral("unset");
        QStringList shown;
        whenChooserUp([&](QFileDialog* d) {
            // The current folder holds the summary files, so the chooser is moved to the constants
            // folder first.
            d->setDirectory(constantsDir);
            title = d->windowTitle();
            filters = shownFilters(d);
            if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                nameBox = edit->text();
            shown = listed(d, 3);
            d->reject();
        });
        QVERIFY(!platform::dialogs().chooseFile(constantsRequest(platform::FileDialogForm::Open)).has_value());
        QCOMPARE(title, QStringLiteral("Open Constants"));
        QCOMPARE(filters, (QStringList {"Gas Gauge EEPROM Constants (*.gg)", "All Files (*.*)"}));
        // The initial pattern lists the files; it is not offered as a name.
        QCOMPARE(nameBox, QString());
        // notes.txt is left out, while the three .gg names are listed though two of them are not
        // lower case like the filter's pattern.
        QCOMPARE(shown, (QStringList {"B.GG", "a.gg", "c.Gg"}));
    }

    void typedPatternListsInsteadOfReturning()
    {
        QStringList shown;
        whenChooserUp([&](QFileDialog* d) {
            d->setDirectory(constantsDir);
            // Typing a pattern must relist the folder rather than return it as a name; the next
            // step waits until a chooser is active again.
            typeName(d, QStringLiteral("*.TXT"));
            whenChooserUp([&](QFileDialog* again) {
                // *.TXT lists notes.txt, matched whatever the case.
                shown = listed(again, 1);
                typeName(again, QStringLiteral("new"));
            });
        });
        const std::optional<QString> chosen
            = platform::dialogs().chooseFile(constantsRequest(platform::FileDialogForm::SaveAs));
        QCOMPARE(shown, QStringList {"notes.txt"});
        // Still the first filter's extension, not the typed pattern's.
        QCOMPARE(chosen, std::optional<QString>(QDir(constantsDir).filePath(QStringLiteral("new.gg"))));
    }

    void existingNameReturnedWithoutAsking()
    {
        // No step answers a question box, so the test depends on SaveAs showing none for an
        // existing name.
        whenChooserUp([&](QFileDialog* d) {
            d->setDirectory(constantsDir);
            typeName(d, QStringLiteral("B.GG"));
        });
        QCOMPARE(platform::dialogs().chooseFile(constantsRequest(platform::FileDialogForm::SaveAs)),
            std::optional<QString>(QDir(constantsDir).filePath(QStringLiteral("B.GG"))));
    }

    void overwriteQuestion_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<platform::ExistingName>("asked");
        QTest::addColumn<bool>("question");
        // File asks only about an existing file, FileOrFolder also asks about a folder of that
        // name, and a new name asks nothing.
        QTest::newRow("file") << "B.GG" << platform::ExistingName::File << true;
        QTest::newRow("file, folders too") << "B.GG" << platform::ExistingName::FileOrFolder << true;
        QTest::newRow("folder") << "folder.gg" << platform::ExistingName::File << false;
        QTest::newRow("folder, folders too") << "folder.gg" << platform::ExistingName::FileOrFolder << true;
        QTest::newRow("new name") << "new.gg" << platform::ExistingName::FileOrFolder << false;
    }
    void overwriteQuestion()
    {
        QFETCH(QString, name);
        QFETCH(platform::ExistingName, asked);
        QFETCH(bool, question);
        // mkpath also succeeds when the folder already exists, so every row can call it.
        QVERIFY(QDir(constantsDir).mkpath(QStringLiteral("folder.gg")));
        // Unlike the tests above, which drive Qt's own chooser, this one takes its file name and
        // its answer from scripted queues.
        ScriptedDialogs scripted;
        const QString chosen = QDir(constantsDir).filePath(name);
        scripted.fileAnswers.enqueue(chosen);
        // Yes is queued so that rows which ask still get the chosen name back; rows without a
        // question leave the answer unused.
        scripted.answers.enqueue(platform::MsgAnswer::Yes);
        QCOMPARE(platform::chooseFileToWrite(constantsRequest(platform::FileDialogForm::SaveAs), asked),
            std::optional<QString>(chosen));
        QCOMPARE(scripted.texts(), question ? QStringList {"File Exists, Overwrite?"} : QStringList {});
    }
};

QTEST_MAIN(TestFileChooser)
#include "tst_filechooser.moc"
