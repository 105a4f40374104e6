// File choosers through the dialogs seam: the extension a typed name without one gets, the
// names ChooseFile hands back, and Qt's own dialog as the program shows it: its title and
// filters, the files it lists whatever the letter case of their extension, a pattern typed
// as the name, and a name returned without an overwrite question.
#include "ScriptedDialogs.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using platform::FileDialogKind;
using platform::FileDialogSetup;

namespace {

// The constants filter; its first pattern, *.gg, supplies the extension added to bare names.
const QString kFilter = QStringLiteral("Gas Gauge EEPROM Constants (*.gg)|*.gg|All Files (*.*)|*.*");

// Only the kind varies; the filter, the initial pattern in two fields and the title are fixed.
FileDialogSetup setup(FileDialogKind kind)
{
    return {kind, kFilter, QStringLiteral("*.GG"), QStringLiteral("*.GG"), QStringLiteral("Open Constants")};
}

QFileDialog* openDialog()
{
    // Waits, with qWaitFor's default timeout, for a QFileDialog to become the active modal widget,
    // and returns nullptr when none does.
    QFileDialog* dialog = nullptr;
    if (!QTest::qWaitFor([&dialog] {
            dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            return dialog != nullptr;
        }))
        return nullptr;
    return dialog;
}

// The names the dialog lists in its folder, once they are the expected ones or the folder
// has been read for a while (it is read on another thread).
QStringList listed(QFileDialog* dialog, const QStringList& expected)
{
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    (void)QTest::qWaitFor([&] {
        names.clear();
        QAbstractItemModel* model = view->model();
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
            names << model->index(r, 0, view->rootIndex()).data().toString();
        // Sorted ignoring case, so the order matches the expected lists as written: a.gg, B.GG,
        // c.Gg.
        names.sort(Qt::CaseInsensitive);
        // Stops as soon as the names match; after 3000 ms whatever was read is returned for the
        // test to compare.
        return names == expected;
    }, 3000);
    return names;
}

void typeName(QFileDialog* dialog, const QString& name)
{
    // Return in the name box accepts the typed text the way a user would.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class TestFileDialogs : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        for (const char* name : {"a.gg", "B.GG", "c.Gg", "notes.txt"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Relative names the tests choose resolve against this folder.
        QDir::setCurrent(dir.path());
    }

    void filterExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("result");
        // The extension is added only when the file-name part has no dot; *.* and a pattern
        // without a dot add nothing.
        QTest::newRow("bare name") << "/x/const" << kFilter << "/x/const.gg";
        QTest::newRow("own extension") << "/x/const.txt" << kFilter << "/x/const.txt";
        QTest::newRow("extension in capitals") << "/x/const.GG" << kFilter << "/x/const.GG";
        QTest::newRow("dot in the folder only") << "/x.y/const" << kFilter << "/x.y/const.gg";
        QTest::newRow("summary filter") << "/x/shift" << "Summary Files (*.SUMMARY)|*.SUMMARY" << "/x/shift.SUMMARY";
        QTest::newRow("pattern without extension") << "/x/shift" << "All Files|*" << "/x/shift";
        QTest::newRow("wildcard extension") << "/x/shift" << "All Files (*.*)|*.*" << "/x/shift";
    }
    void filterExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QFETCH(QString, result);
        QCOMPARE(platform::withFilterExtension(name, filter), result);
    }

    void chooseFileHandsBackFullNames()
    {
        ScriptedDialogs scripted;
        // Three scripted answers: a bare name, a name made only of spaces, and a cancel.
        scripted.files.enqueue(QStringLiteral("const"));
        scripted.files.enqueue(QStringLiteral("  "));
        scripted.files.enqueue(std::nullopt);
        // A bare name comes back as a full path in the current folder with .gg added; spaces only
        // come back unchanged; a cancel gives no name.
        QCOMPARE(platform::ChooseFile(setup(FileDialogKind::Save)), std::optional<QString>(dir.filePath("const.gg")));
        QCOMPARE(platform::ChooseFile(setup(FileDialogKind::Save)), std::optional<QString>(QStringLiteral("  ")));
        QCOMPARE(platform::ChooseFile(setup(FileDialogKind::Save)), std::optional<QString>());
        // Every call reached the scripted dialogs, and the first one recorded the title from
        // setup.
        QCOMPARE(scripted.fileDialogs.size(), 3);
        QCOMPARE(scripted.fileDialogs[0].title, QStringLiteral("Open Constants"));
    }

    void qtDialogListsFilesWhateverTheirCase()
    {
        QStringList shown;
        QString title;
        QStringList filters;
        QString nameBox = QStringLiteral("unset");
        // A zero timer fires once ChooseFile has entered the dialog's loop, and openDialog then
        // waits for the dialog to be active; a failing QVERIFY inside returns from the lambda
        // only.
        QTimer::singleShot(0, this, [&] {
            QFileDialog* dialog = openDialog();
            QVERIFY(dialog);
            dialog->setDirectory(dir.path());
            title = dialog->windowTitle();
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; i < types->count(); ++i)
                filters << types->itemText(i);
            nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            shown = listed(dialog, {"a.gg", "B.GG", "c.Gg"});
            dialog->reject();
        });
        // The dialog is rejected, so ChooseFile gives no name.
        QCOMPARE(platform::ChooseFile(setup(FileDialogKind::Open)), std::optional<QString>());
        QCOMPARE(title, QStringLiteral("Open Constants"));
        QCOMPARE(filters, (QStringList {"Gas Gauge EEPROM Constants (*.gg)", "All Files (*.*)"}));
        // The initial pattern lists the files; it is not offered as a name.
        QCOMPARE(nameBox, QString());
        QCOMPARE(shown, (QStringList {"a.gg", "B.GG", "c.Gg"}));
    }

    void qtDialogTakesATypedPatternAsAListing()
    {
        QStringList shown;
        QTimer::singleShot(0, this, [&] {
            QFileDialog* dialog = openDialog();
            QVERIFY(dialog);
            dialog->setDirectory(dir.path());
            // The pattern relists the folder, and the inner step finds the dialog again before
            // typing a real name.
            typeName(dialog, QStringLiteral("*.TXT"));
            QTimer::singleShot(0, this, [&] {
                QFileDialog* again = openDialog();
                QVERIFY(again);
                shown = listed(again, {"notes.txt"});
                typeName(again, QStringLiteral("new"));
            });
        });
        // new gets the first filter's .gg, not the extension of the typed pattern.
        QCOMPARE(platform::ChooseFile(setup(FileDialogKind::Save)), std::optional<QString>(dir.filePath("new.gg")));
        QCOMPARE(shown, QStringList {"notes.txt"});
    }

    void qtDialogReturnsAnExistingNameWithoutAsking()
    {
        QTimer::singleShot(0, this, [&] {
            QFileDialog* dialog = openDialog();
            QVERIFY(dialog);
            dialog->setDirectory(dir.path());
            // An existing name in Save mode is returned as it is, with no question box for any
            // step to answer.
            typeName(dialog, QStringLiteral("B.GG"));
        });
        QCOMPARE(platform::ChooseFile(setup(FileDialogKind::Save)), std::optional<QString>(dir.filePath("B.GG")));
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
