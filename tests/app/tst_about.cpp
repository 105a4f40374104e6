// Tests of the About box (labels after load, the unreadable program file, layout, OK and
// the lifetime of the global instance) and of the pictures drawn at run time.
#include "app/Pictures.h"
#include "app/frmAbout.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <system_error>

class TestAbout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadShowsNameAndVersion();
    void loadShowsProgramFileDate_data();
    void loadShowsProgramFileDate();
    void layout_data();
    void layout();
    void loadCentresTheBox();
    void okHidesAndShowingAgainDoesNotReload();
    void unloadThenInstanceLoadsAnew();
    void controlsCarryAccessibleNames();
    void pictures_data();
    void pictures();
    void backgroundIsLightEnoughForBlackText();

private:
    QTemporaryDir m_dir;
    QString m_datedFile;
    QString m_missingFile;
};

using DrawPicture = QPixmap (*)();

// The system's description in the process's language, which the application object sets
// from the environment: so asked only once the test runs, not at static initialisation.
static QString noSuchFile()
{
    return QString::fromLocal8Bit(std::make_error_code(std::errc::no_such_file_or_directory).message());
}

void TestAbout::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_datedFile = m_dir.filePath(QStringLiteral("dated.bin"));
    QFile f(m_datedFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    QVERIFY(f.flush()); // a later flush would stamp the file with the current time
    // A single-digit month and day show that both are padded to two digits.
    QVERIFY(f.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(12, 0)), QFileDevice::FileModificationTime));
    f.close();
    m_missingFile = m_dir.filePath(QStringLiteral("gone/kr4470X"));
}

void TestAbout::init()
{
    frmAbout::unload();
    frmAbout::setProgramFileForTesting(QString());
}

void TestAbout::cleanup()
{
    frmAbout::unload();
    frmAbout::setProgramFileForTesting(QString());
}

void TestAbout::loadShowsNameAndVersion()
{
    frmAbout& about = frmAbout::instance();
    QCOMPARE(about.Description->text(), QStringLiteral("kr4470X Test Software"));
    QCOMPARE(about.RevisionLabel->text(), QStringLiteral("Version 1.1.0"));
    QCOMPARE(about.comments->text(), QString());
    QVERIFY(about.Copyright->text().startsWith(QStringLiteral("Copyright")));
    QCOMPARE(about.windowTitle(), QStringLiteral("About kr4470X"));
    QVERIFY(!about.isModal());
}

void TestAbout::loadShowsProgramFileDate_data()
{
    QTest::addColumn<QString>("programFile"); // empty: the running executable
    QTest::addColumn<QString>("updateDate");
    QTest::addColumn<QString>("badPath");

    const QDate exeDate = QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date();
    QTest::newRow("running executable") << QString()
                                        << QStringLiteral("Last Updated ")
            + exeDate.toString(QStringLiteral("MM/dd/yyyy"))
                                        << QString();
    QTest::newRow("file dated 5 March 2024") << m_datedFile << QStringLiteral("Last Updated 03/05/2024") << QString();
    QTest::newRow("missing file") << m_missingFile << QStringLiteral("Last Updated 12/30/1899") << noSuchFile();
}

void TestAbout::loadShowsProgramFileDate()
{
    QFETCH(QString, programFile);
    QFETCH(QString, updateDate);
    QFETCH(QString, badPath);

    frmAbout::setProgramFileForTesting(programFile);
    frmAbout& about = frmAbout::instance();
    QCOMPARE(about.UpdateDate->text(), updateDate);
    QCOMPARE(about.badpathlabel->text(), badPath);
    // The rest of the box is filled in whatever happened to the date.
    QCOMPARE(about.RevisionLabel->text(), QStringLiteral("Version 1.1.0"));
}

void TestAbout::layout_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("spansWindow"); // Width = window width - 220 twips

    QTest::newRow("Image1") << QStringLiteral("Image1") << false;
    for (const char* name : {"Description", "RevisionLabel", "UpdateDate", "Copyright", "comments"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
}

void TestAbout::layout()
{
    QFETCH(QString, control);
    QFETCH(bool, spansWindow);

    frmAbout& about = frmAbout::instance();
    const auto* w = about.findChild<QWidget*>(control);
    QVERIFY(w);
    QVERIFY(w->isVisibleTo(&about));
    // Lengths land on whole pixels of 15 twips, so they are exact to half a pixel.
    const double halfPixel = platform::kTwipsPerPixel / 2.0;
    QVERIFY2(qAbs(platform::leftTwips(w) - 110) <= halfPixel, qPrintable(QString::number(platform::leftTwips(w))));
    if (spansWindow)
        QVERIFY2(qAbs(platform::widthTwips(w) - (platform::widthTwips(&about) - 220)) <= halfPixel,
            qPrintable(QString::number(platform::widthTwips(w))));
}

void TestAbout::loadCentresTheBox()
{
    frmAbout& about = frmAbout::instance();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY(about.width() < screen.width() && about.height() < screen.height());
    const QPoint offCentre = about.frameGeometry().center() - screen.center();
    QVERIFY2(qAbs(offCentre.x()) <= 1 && qAbs(offCentre.y()) <= 1,
        qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
}

void TestAbout::okHidesAndShowingAgainDoesNotReload()
{
    frmAbout& about = frmAbout::instance();
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QString dateShown = about.UpdateDate->text();

    QTest::mouseClick(about.AboutOK, Qt::LeftButton);
    QVERIFY(!about.isVisible());
    QVERIFY(frmAbout::exists());
    QCOMPARE(&frmAbout::instance(), &about);

    // A load now would find no file; the box shown again still has what it first read.
    frmAbout::setProgramFileForTesting(m_missingFile);
    frmAbout::instance().show();
    QVERIFY(about.isVisible());
    QCOMPARE(about.UpdateDate->text(), dateShown);
    QCOMPARE(about.badpathlabel->text(), QString());
}

void TestAbout::unloadThenInstanceLoadsAnew()
{
    frmAbout::instance().show();
    QVERIFY(frmAbout::exists());
    frmAbout::unload();
    QVERIFY(!frmAbout::exists());

    frmAbout::setProgramFileForTesting(m_missingFile);
    frmAbout& again = frmAbout::instance();
    QVERIFY(frmAbout::exists());
    QVERIFY(!again.isVisible());
    QCOMPARE(again.UpdateDate->text(), QStringLiteral("Last Updated 12/30/1899"));
    QCOMPARE(again.badpathlabel->text(), noSuchFile());
}

void TestAbout::controlsCarryAccessibleNames()
{
    frmAbout& about = frmAbout::instance();
    QCOMPARE(about.AboutOK->accessibleName(), QStringLiteral("OK"));
    QCOMPARE(about.RevisionLabel->accessibleName(), QStringLiteral("Version 1.1.0"));
    for (const QLabel* picture : {about.Image1, about.Image2}) {
        QVERIFY(!picture->accessibleName().isEmpty());
        QVERIFY(!picture->pixmap().isNull());
    }
}

void TestAbout::pictures_data()
{
    QTest::addColumn<DrawPicture>("draw");
    QTest::addColumn<QSize>("size");

    QTest::newRow("main background") << &mainBackgroundPicture << QSize(720, 540);
    QTest::newRow("About picture") << &aboutPicture << QSize(64, 64);
    QTest::newRow("main window logo") << &mainWindowLogo << QSize(96, 64);
    QTest::newRow("OK picture") << &aboutOkPicture << QSize(72, 28);
    QTest::newRow("bit marker") << &bitMarkerPicture << QSize(13, 13);
}

void TestAbout::pictures()
{
    QFETCH(DrawPicture, draw);
    QFETCH(QSize, size);

    const QImage first = draw().toImage();
    QCOMPARE(first.size(), size);
    // Something is drawn: far more than a flat fill or a frame.
    QSet<QRgb> colours;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            colours.insert(first.pixel(x, y));
    QVERIFY2(colours.size() > 16, qPrintable(QString::number(colours.size())));
    QCOMPARE(draw().toImage(), first);
}

void TestAbout::backgroundIsLightEnoughForBlackText()
{
    const QImage image = mainBackgroundPicture().toImage();
    int darkest = 255;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            darkest = qMin(darkest, qGray(image.pixel(x, y)));
    // Black text keeps a strong contrast everywhere on the backdrop.
    QVERIFY2(darkest >= 120, qPrintable(QString::number(darkest)));
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
