// Tests of the window helpers (CenterForm, SelectAllText) and of Help > Topics: the
// external viewer gets the help file's path, and our own window shows the text or says
// where the file was looked for.
#include "app/HelpViewer.h"
#include "app/WindowHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

// Qt Test runs each private slot as a test function, runs a `_data` slot first to supply rows to
// the test of the same name, and calls cleanup after every test and every row.
class TestWindowHelpers : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void centerForm_data();
    void centerForm();
    void centredBeforeShowStaysCentredInItsFrame();
    void selectAllText_data();
    void selectAllText();

    void helpGoesToTheExternalViewer();
    void helpFallbackWindow_data();
    void helpFallbackWindow();
    void shippedHelpTextIsPlainAscii();

private:
    // Finds the help window by its title among top-level widgets, since showHelpTopics returns
    // nothing the test could hold on to.
    static QDialog* helpWindow();
};

// The path is joined at compile time from the KR4470X_PROGRAM_DIR macro and the file name, so
// these tests read the help file that ships with the program.
static const QString kShippedHelp = QStringLiteral(KR4470X_PROGRAM_DIR "/kr4470Xhelp.txt");

// Only visible windows match, so a help window that was closed and hidden no longer counts. A
// match that is not a QDialog gives null through qobject_cast.
QDialog* TestWindowHelpers::helpWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QLatin1String("kr4470X Help"))
            return qobject_cast<QDialog*>(w);
    return nullptr;
}

// Deleting a leftover help window keeps the next test's lookup from finding an earlier one. The
// viewer override is reset with an empty function and the help folder with an empty string.
void TestWindowHelpers::cleanup()
{
    if (QDialog* w = helpWindow())
        delete w;
    setExternalViewerForTesting({});
    setHelpFolderForTesting(QString());
}

void TestWindowHelpers::centerForm_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("shown");

    // The large rows are sized from the primary screen at run time, so they hold on any display: a
    // 1920x1080 screen gives a 2120x1180 window in the last row.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QTest::newRow("smaller than the screen") << QSize(400, 300) << false;
    QTest::newRow("smaller than the screen, shown") << QSize(400, 300) << true;
    QTest::newRow("as large as the screen") << screen << false;
    QTest::newRow("larger than the screen") << screen + QSize(200, 100) << false;
}

void TestWindowHelpers::centerForm()
{
    QFETCH(QSize, size);
    QFETCH(bool, shown);

    QWidget form;
    form.resize(size);
    // Starting off centre at (3, 5) means a CenterForm that did nothing fails the position check.
    form.move(3, 5);
    if (shown) {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    CenterForm(form);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The expected position uses the frame size, so the whole framed window is centred. With a
    // 1920x1080 screen and an unframed 400x300 window that is (760, 390); a 2120x1180 window gives
    // (-100, -50).
    const QSize outer = form.frameGeometry().size();
    // Half the screen less half the window: negative when the window is the larger.
    QCOMPARE(form.pos(),
        QPoint(screen.x() + (screen.width() - outer.width()) / 2, screen.y() + (screen.height() - outer.height()) / 2));
    // Centring only moves the window and never resizes it, even when it is larger than the screen.
    QCOMPARE(form.size(), size);
}

// A window centred before it is first shown has no frame yet; the frame the platform puts
// around it when shown must not push it off the centre.
void TestWindowHelpers::centredBeforeShowStaysCentredInItsFrame()
{
    QWidget form;
    form.resize(400, 300);
    CenterForm(form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = form.frameGeometry();
    QVERIFY(frame.size() != form.size()); // the platform did add a frame
    // A tolerance of one pixel allows for QRect's integer centre when a frame adds an odd number
    // of pixels.
    QVERIFY(qAbs(frame.center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(frame.center().y() - screen.center().y()) <= 1);
    QCOMPARE(form.size(), QSize(400, 300));
}

void TestWindowHelpers::selectAllText_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("abc") << QStringLiteral("abc");
    QTest::newRow("empty") << QString();
}

void TestWindowHelpers::selectAllText()
{
    QFETCH(QString, text);

    QLineEdit box;
    box.setText(text);
    // The cursor is put mid-text ("abc" gives 1), so a select-all that only kept the cursor where
    // it was would not pass.
    box.setCursorPosition(static_cast<int>(text.size()) / 2);
    SelectAllText(box);

    QCOMPARE(box.selectedText(), text);
    // Empty text has nothing to select, so the check becomes no selection and the cursor at 0.
    QCOMPARE(box.hasSelectedText(), !text.isEmpty());
    if (text.isEmpty())
        QCOMPARE(box.cursorPosition(), 0);
    else
        QCOMPARE(box.selectionStart(), 0);
    // Typing replaces whatever was there.
    QTest::keyClicks(&box, QStringLiteral("7"));
    QCOMPARE(box.text(), QStringLiteral("7"));
}

void TestWindowHelpers::helpGoesToTheExternalViewer()
{
    // With no help folder set, the help file is looked for beside the running executable.
    QCOMPARE(helpFilePath(), QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kr4470Xhelp.txt")));

    QStringList opened;
    // The override records each path it is given and returns true, reporting that the viewer
    // opened the file.
    setExternalViewerForTesting([&opened](const QString& path) {
        opened << path;
        return true;
    });
    setHelpFolderForTesting(QStringLiteral(KR4470X_PROGRAM_DIR));
    showHelpTopics(nullptr);

    // Exactly one call, with the shipped file's path. Because the viewer reported success, no
    // fallback window may appear.
    QCOMPARE(opened, QStringList {kShippedHelp});
    QVERIFY(!helpWindow());
}

void TestWindowHelpers::helpFallbackWindow_data()
{
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("systemViewer"); // the real one, which must not start headless
    QTest::addColumn<int>("viewerCalls");

    // The first row has a viewer that fails, so it is called once. The second row uses the real
    // system viewer on the offscreen platform. The third row has no file, so the viewer is never
    // called and the window shows the not-found text.
    QTest::newRow("no viewer starts") << true << false << 1;
    QTest::newRow("headless system viewer") << true << true << 0;
    QTest::newRow("missing file") << false << false << 0;
}

void TestWindowHelpers::helpFallbackWindow()
{
    QFETCH(bool, fileThere);
    QFETCH(bool, systemViewer);
    QFETCH(int, viewerCalls);

    if (systemViewer && QGuiApplication::platformName() != QLatin1String("offscreen"))
        QSKIP("the system's viewer would really start on this display");

    // The temporary folder exists but holds no help file, which gives the missing-file row.
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const QString folder = fileThere ? QStringLiteral(KR4470X_PROGRAM_DIR) : empty.path();
    setHelpFolderForTesting(folder);
    int calls = 0;
    // Without an override, `calls` stays 0, matching the headless row's expected count.
    if (!systemViewer)
        setExternalViewerForTesting([&calls](const QString&) {
            ++calls;
            return false;
        });

    QWidget parent;
    showHelpTopics(&parent);
    QCOMPARE(calls, viewerCalls);

    QDialog* window = helpWindow();
    QVERIFY(window);
    QCOMPARE(window->parentWidget(), &parent);
    auto* text = window->findChild<QPlainTextEdit*>();
    QVERIFY(text);
    QVERIFY(text->isReadOnly());
    // Monospace: narrow and wide letters take the same room (some fonts that are so do not
    // say so to QFontInfo).
    const QFontMetrics metrics(text->font());
    // Ten narrow and ten wide letters have the same width only in a fixed-pitch font.
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("iiiiiiiiii")),
        metrics.horizontalAdvance(QStringLiteral("MMMMMMMMMM")));

    const QString path = QDir(folder).filePath(QStringLiteral("kr4470Xhelp.txt"));
    if (fileThere) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is decoded as UTF-8 and CRLF is turned into LF, so the window text matches
        // whether the file has Windows or Unix line ends.
        QCOMPARE(text->toPlainText(),
            QString::fromUtf8(file.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    } else {
        QCOMPARE(text->toPlainText(),
            QStringLiteral("The help file was not found at %1.").arg(QDir::toNativeSeparators(path)));
    }

    // Close ends the window.
    auto* close = window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
    QVERIFY(close);
    QCOMPARE(close->accessibleName(), QStringLiteral("Close"));
    QTest::mouseClick(close, Qt::LeftButton);
    // Once Close is clicked, no visible help window may remain.
    QVERIFY(!helpWindow());
}

void TestWindowHelpers::shippedHelpTextIsPlainAscii()
{
    QFile file(kShippedHelp);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The size floor keeps an empty or cut-short file from passing the byte loop unchecked.
    QVERIFY(bytes.size() > 1000);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // Only bytes 0x20 to 0x7F, CR and LF pass, so a tab or any byte of 0x80 and above fails,
        // naming its offset.
        QVERIFY2(c < 0x80 && (c >= 0x20 || c == '\n' || c == '\r'), qPrintable(QStringLiteral("byte %1").arg(i)));
    }
}

// QTEST_MAIN builds the QApplication that the widgets and windows here need.
QTEST_MAIN(TestWindowHelpers)
#include "tst_windowhelpers.moc"
