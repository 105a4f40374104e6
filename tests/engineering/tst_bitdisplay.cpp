// The register bit display: set bits light red, clear bits on the window background, never
// bold, and the charge termination voltage named by bits 6..5 of the pack configuration.
#include "app/Form2.h"
#include "engineering/BitDisplay.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// Every test works on the single Form2 instance, which cleanup unloads so the next test gets a
// fresh window.
class TestBitDisplay : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Form2::unload(); }

    void packConfiguration_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("setBits");
        QTest::addColumn<QString>("label");
        // Labels follow 3968 mV plus 48 mV for each step of bits 6..5: 0x61 has bits 6 and 5 set,
        // value 3, giving 3968 + 144 = 4112, and 0x9E has both clear, giving 3968.
        QTest::newRow("61") << 0x61 << QStringList {"TCFIX", "QV0", "QV1"} << "Chg Term = 4112 mV";
        QTest::newRow("9E") << 0x9E << QStringList {"DCFIX", "EN16S", "FILDIS", "AIFIL", "GPIN"} << "Chg Term = 3968 mV";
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
        // Register 2 paints boxes 16 to 23; a box's text is its bit name, which lets the row's
        // name list pick the expected colour.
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
        // 0x04 sets only bit 2, so box 2 turns red, while the label is written for register 2
        // only.
        BoldRegisterBits(0, 0x04, f);
        QCOMPARE(f.txtBitBold[2]->palette().color(QPalette::Base), platform::vbColor(kSetBitColor));
        QCOMPARE(f.lblChgTermVltg->text(), QStringLiteral("unchanged"));
    }

    void bitsRunFromSevenOnTheLeft()
    {
        // Box 16 holds bit 0 and sits furthest right; each higher bit lies further left, up to bit
        // 7 in box 23.
        Form2& f = Form2::instance();
        for (int bit = 0; bit < 7; ++bit)
            QVERIFY(f.txtBitBold[static_cast<size_t>(16 + bit)]->x() > f.txtBitBold[static_cast<size_t>(17 + bit)]->x());
    }
};

QTEST_MAIN(TestBitDisplay)
#include "tst_bitdisplay.moc"
