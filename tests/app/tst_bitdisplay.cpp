// The register bit display: set bits light red, clear bits on the window background, never
// bold, the charge termination voltage named by bits 6..5 of the pack configuration, and
// every bit name whole inside its box.
#include "app/BitDisplay.h"
#include "app/Form2.h"
#include "eeprom/FlashGrids.h"
#include "platform/Controls.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The width a line edit draws its text in: the style's contents rectangle, less the text
// margins and the two pixels the line edit keeps clear on either side.
int textRoom(const QLineEdit& box)
{
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.rect = box.contentsRect();
    option.lineWidth = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (box.isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    const QRect contents = box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box);
    const QMargins margins = box.textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2;
}

} // namespace

class TestBitDisplay : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Form2::unload(); }

    void packConfiguration_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("setBits");
        QTest::addColumn<QString>("label");
        QTest::newRow("61") << 0x61 << QStringList {"TCFIX", "QV0", "QV1"} << "Chg Term = 4112 mV";
        QTest::newRow("9E") << 0x9E << QStringList {"DCFIX", "EN16S", "FILDIS", "AIFIL", "GPIN"}
                            << "Chg Term = 3968 mV";
        QTest::newRow("20") << 0x20 << QStringList {"QV0"} << "Chg Term = 4016 mV";
        QTest::newRow("40") << 0x40 << QStringList {"QV1"} << "Chg Term = 4064 mV";
        QTest::newRow("00") << 0x00 << QStringList {} << "Chg Term = 3968 mV";
    }
    void packConfiguration()
    {
        QFETCH(int, value);
        QFETCH(QStringList, setBits);
        QFETCH(QString, label);
        Form2& f = Form2::instance();
        // Start from the opposite painting so every box must change.
        BoldRegisterBits(2, static_cast<uint8_t>(~value), f);
        BoldRegisterBits(2, static_cast<uint8_t>(value), f);
        const QColor red = platform::vbColor(kSetBitColor);
        const QColor window = QApplication::palette().color(QPalette::Base);
        for (int i = 16; i < 24; ++i) {
            QLineEdit* box = f.txtBitBold[static_cast<size_t>(i)];
            const bool set = setBits.contains(box->text());
            QCOMPARE(box->palette().color(QPalette::Base), set ? red : window);
            QVERIFY(!box->font().bold());
        }
        QCOMPARE(f.lblChgTermVltg->text(), label);
    }

    void modeRegisterLeavesTheLabelAlone()
    {
        Form2& f = Form2::instance();
        f.lblChgTermVltg->setText(QStringLiteral("unchanged"));
        BoldRegisterBits(0, 0x04, f);
        QCOMPARE(f.txtBitBold[2]->palette().color(QPalette::Base), platform::vbColor(kSetBitColor));
        QCOMPARE(f.lblChgTermVltg->text(), QStringLiteral("unchanged"));
    }

    // Each name is drawn whole: wider than its room, a line edit scrolls and cuts off the
    // first letters ("EN16S" showed as "N16S").
    void bitNamesFitTheirBoxes()
    {
        Form2& f = Form2::instance();
        for (int i = 0; i < 24; ++i) {
            QLineEdit* box = f.txtBitBold[static_cast<size_t>(i)];
            const int needed = QFontMetrics(box->font()).horizontalAdvance(box->text());
            const int room = textRoom(*box);
            QVERIFY2(needed <= room,
                qPrintable(QStringLiteral("%1 needs %2 pixels, has %3").arg(box->text()).arg(needed).arg(room)));
            QVERIFY2(box->contentsRect().width() >= needed, qPrintable(box->text()));
        }
    }

    // A picture of the constants panel in either units view, with the pack configuration
    // painted, to look at (saved when KR4470X_SCREENSHOT_DIR names a folder).
    void snapshotOfThePackBits_data()
    {
        QTest::addColumn<bool>("engineering");
        QTest::newRow("engineering units") << true;
        QTest::newRow("raw values") << false;
    }
    void snapshotOfThePackBits()
    {
        QFETCH(bool, engineering);
        QTemporaryDir iniDir;
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
        Form2& f = Form2::instance();
        InitFlashGrids(0);
        AdjustUnitsColumn(engineering);
        f.picFlash->show();
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        BoldRegisterBits(2, 0x9E, f);
        for (int i = 16; i < 24; ++i)
            QVERIFY(f.txtBitBold[static_cast<size_t>(i)]->isVisible());
        const QString out = qEnvironmentVariable("KR4470X_SCREENSHOT_DIR");
        if (!out.isEmpty())
            QVERIFY(f.picFlash->grab().save(out + (engineering ? "/pack-bits-engineering.png" : "/pack-bits-raw.png")));
        qunsetenv("KR4470X_INI_DIR");
    }

    void bitsRunFromSevenOnTheLeft()
    {
        Form2& f = Form2::instance();
        for (int bit = 0; bit < 7; ++bit)
            QVERIFY(
                f.txtBitBold[static_cast<size_t>(16 + bit)]->x() > f.txtBitBold[static_cast<size_t>(17 + bit)]->x());
    }
};

QTEST_MAIN(TestBitDisplay)
#include "tst_bitdisplay.moc"
