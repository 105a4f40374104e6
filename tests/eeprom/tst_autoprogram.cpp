// The auto-programming windows: the reminder's "Don't show this message again" box, the
// schematic opened from the reminder and from the main window, the texts a person reads,
// and the drawn schematic.
#include "app/EepromState.h"
#include "app/Form2.h"
#include "eeprom/AutoProgramPrompts.h"
#include "eeprom/SchematicPicture.h"
#include "platform/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Lives for one test case; steps still waiting when the case ends die with it, so they never
// touch the locals of a finished case.
QObject* g_caseScope = nullptr;

// Runs `step` on the modal window of type W as soon as it is the one on top; the step runs
// inside that window's own event loop, so it can click and tick like a person.
template <class W> void whenOnTop(std::function<void(W*)> step, int triesLeft = 200)
{
    QTimer::singleShot(10, g_caseScope, [step, triesLeft] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget()))
            step(w);
        else if (triesLeft > 0)
            whenOnTop<W>(step, triesLeft - 1);
    });
}

// Clicks a check box on its indicator, where a click always toggles it.
void clickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

} // namespace

class TestAutoProgram : public QObject {
    Q_OBJECT

    QTemporaryDir iniDir;
    // Closes a modal window that a failing case left open, so the case fails instead of
    // hanging in exec().
    QTimer watchdog;
    bool rescued = false;

private slots:
    void initTestCase()
    {
        QVERIFY(iniDir.isValid());
        qputenv("KR4470X_INI_DIR", iniDir.path().toLocal8Bit());
        watchdog.setInterval(5000);
        connect(&watchdog, &QTimer::timeout, this, [this] {
            if (QWidget* stray = QApplication::activeModalWidget()) {
                rescued = true;
                stray->close();
            }
        });
    }

    void init()
    {
        bShowAutoProgMsg = true;
        rescued = false;
        g_caseScope = new QObject;
        watchdog.start();
    }

    void cleanup()
    {
        watchdog.stop();
        delete g_caseScope;
        g_caseScope = nullptr;
        Form2::unload();
        bShowAutoProgMsg = true;
        QVERIFY2(!rescued, "a modal window was left open");
    }

    void closingThePrompt_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("closeBy");
        QTest::addColumn<bool>("flagAfter");
        QTest::newRow("ticked, OK") << true << "OK" << false;
        QTest::newRow("unticked, OK") << false << "OK" << true;
        QTest::newRow("ticked, Esc") << true << "Esc" << true;
        QTest::newRow("ticked, close box") << true << "close box" << true;
    }
    void closingThePrompt()
    {
        QFETCH(bool, tick);
        QFETCH(QString, closeBy);
        QFETCH(bool, flagAfter);
        bool ran = false;
        bool openedTicked = true;
        QPointer<frmAutoProgramMsg> prompt;
        whenOnTop<frmAutoProgramMsg>([&](frmAutoProgramMsg* msg) {
            ran = true;
            prompt = msg;
            openedTicked = msg->Check1->isChecked();
            if (tick)
                clickBox(msg->Check1);
            if (closeBy == QLatin1String("OK"))
                QTest::mouseClick(msg->Command1, Qt::LeftButton);
            else if (closeBy == QLatin1String("Esc"))
                QTest::keyClick(msg->Check1, Qt::Key_Escape);
            else
                msg->close();
        });
        showAutoProgramMsg(nullptr);
        QVERIFY(ran);
        QVERIFY(!openedTicked);
        QCOMPARE(bShowAutoProgMsg, flagAfter);
        QVERIFY2(prompt.isNull(), "the prompt is destroyed when it closes");
    }

    // Tick, look at the schematic, come back, change one's mind: the prompt stays on.
    void schematicFromThePromptThenUntick()
    {
        bool schematicOnTop = false;
        bool backOnPrompt = false;
        bool stillTicked = false;
        QPointer<frmAutoProgramming> schematic;
        whenOnTop<frmAutoProgramMsg>([&](frmAutoProgramMsg* msg) {
            clickBox(msg->Check1);
            whenOnTop<frmAutoProgramming>([&, msg](frmAutoProgramming* w) {
                schematic = w;
                schematicOnTop = w->parentWidget() == msg && w->isModal();
                QTest::mouseClick(w->Command1, Qt::LeftButton);
            });
            QTest::mouseClick(msg->Label2, Qt::LeftButton);
            // Label2's click returns once the schematic is closed.
            backOnPrompt = QApplication::activeModalWidget() == msg;
            stillTicked = msg->Check1->isChecked();
            clickBox(msg->Check1);
            QTest::mouseClick(msg->Command1, Qt::LeftButton);
        });
        showAutoProgramMsg(nullptr);
        QVERIFY(schematicOnTop);
        QVERIFY(schematic.isNull());
        QVERIFY(backOnPrompt);
        QVERIFY(stillTicked);
        QCOMPARE(bShowAutoProgMsg, true);
    }

    void promptTexts()
    {
        QStringList captions;
        QStringList names;
        whenOnTop<frmAutoProgramMsg>([&](frmAutoProgramMsg* msg) {
            captions << msg->windowTitle() << msg->Label1->text() << msg->Label2->text() << msg->Check1->text()
                     << msg->Command1->text();
            names << msg->accessibleName() << msg->Label1->accessibleName() << msg->Label2->accessibleName()
                  << msg->Check1->accessibleName() << msg->Command1->accessibleName();
            msg->close();
        });
        showAutoProgramMsg(nullptr);
        const QStringList expected {"EEPROM Programming",
            "Verify module is in Test Fixture for proper auto-programming.", "Schematic",
            "Don't show this message again", "OK"};
        QCOMPARE(captions, expected);
        QCOMPARE(names, expected);
    }

    void schematicWindow()
    {
        QString title;
        QString note;
        QSize picture;
        QString pictureName;
        bool noteOverPicture = false;
        bool noteOnTop = false;
        QPointer<frmAutoProgramming> window;
        whenOnTop<frmAutoProgramming>([&](frmAutoProgramming* w) {
            window = w;
            title = w->windowTitle();
            note = w->Label1->text();
            picture = w->Image1->pixmap().size();
            pictureName = w->Image1->accessibleName();
            noteOverPicture = w->Image1->geometry().contains(w->Label1->geometry());
            noteOnTop = w->childAt(w->Label1->geometry().center()) == w->Label1;
            QTest::mouseClick(w->Command1, Qt::LeftButton);
        });
        showAutoProgramming(nullptr);
        QCOMPARE(title, QStringLiteral("Auto-Programming Schematic"));
        QCOMPARE(note,
            QStringLiteral("Note: FETs and resistors are already included on the kr51000 Evaluation "
                           "Board. Insure GPIO jumper is in correct position."));
        QCOMPARE(picture, QSize(533, 325));
        QCOMPARE(pictureName, QStringLiteral("Auto-programming schematic"));
        QVERIFY(noteOverPicture);
        QVERIFY(noteOnTop);
        QVERIFY2(window.isNull(), "OK closes and destroys the window");
    }

    void mainWindowSchematicLabel()
    {
        Form2& f = Form2::instance();
        connectAutoProgramHandlers(f);
        QWidget* owner = nullptr;
        bool modal = false;
        whenOnTop<frmAutoProgramming>([&](frmAutoProgramming* w) {
            owner = w->parentWidget();
            modal = w->isModal();
            QTest::mouseClick(w->Command1, Qt::LeftButton);
        });
        QTest::mouseClick(f.lblAutoprogrammingDwg, Qt::LeftButton);
        QCOMPARE(owner, static_cast<QWidget*>(&f));
        QVERIFY(modal);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void schematicPicture()
    {
        const QImage image = autoProgrammingSchematic().toImage();
        QCOMPARE(image.size(), QSize(533, 325));
        QVERIFY(!image.hasAlphaChannel());
        QCOMPARE(image, autoProgrammingSchematic().toImage());
        int black = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                black += image.pixel(x, y) == qRgb(0, 0, 0);
        QVERIFY(black > 1000);
        // The strip the note is laid over holds no drawing.
        const QImage strip = image.copy(0, 283, 533, 325 - 283).convertToFormat(QImage::Format_RGB32);
        QImage white(strip.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        QCOMPARE(strip, white);
    }
};

QTEST_MAIN(TestAutoProgram)
#include "tst_autoprogram.moc"
