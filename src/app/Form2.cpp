// The main window's frame: the single instance, the fixed size, the frame's own handlers
// (File and Help menus, the picture click, the mouse over the background) and the tab lock.
#include "app/Form2.h"

#include "app/BoardBusy.h"
#include "app/HelpViewer.h"
#include "app/Pictures.h"
#include "app/WindowHelpers.h"
#include "app/frmAbout.h"
#include "comm/CommStatus.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/ProgramEnding.h"
#include "platform/Twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

namespace {

Form2* g_form = nullptr;
std::function<void()> g_quit;

// The window's client area: draws the background picture and reports mouse moves over
// the background itself.
class FormClient : public QWidget {
public:
    explicit FormClient(Form2* form)
        : QWidget(form)
        , m_picture(mainBackgroundPicture())
        , m_form(form)
    {
        setMouseTracking(true);
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_picture);
    }
    void mouseMoveEvent(QMouseEvent*) override { m_form->Form_MouseMove(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            emit m_form->Click();
    }

private:
    QPixmap m_picture;
    Form2* m_form;
};

constexpr int kWidthPixels = 800;  // 12000 twips
constexpr int kHeightPixels = 600; // 9000 twips

} // namespace

Form2& Form2::instance()
{
    if (!g_form)
        g_form = new Form2();
    return *g_form;
}

bool Form2::exists() { return g_form != nullptr; }

void Form2::unload()
{
    delete g_form;
    g_form = nullptr;
    platform::setProgramEnding(false);
}

Form2::Form2()
{
    setWindowTitle(QStringLiteral("kr4470X Battery Test System"));
    setAccessibleName(windowTitle());
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    auto* client = new FormClient(this);
    setCentralWidget(client);

    buildMenus();
    buildPageTabs(client);
    buildTestPanel(client);
    buildFlashPanel(client);
    buildRegisterPanel(client);
    buildHiddenPanels(client);
    buildStatusBar();
    sbrPanel1->setText(CommStatusPanel::instance().text());
    connect(&CommStatusPanel::instance(), &CommStatusPanel::textChanged, sbrPanel1, &QLabel::setText);

    Image1 = new platform::ClickLabel(client);
    Image1->setPixmap(mainWindowLogo());
    Image1->setAccessibleName(QStringLiteral("kr4470X"));
    platform::setGeometryTwips(Image1, 120, 120, 1440, 960);
    Image1->setScaledContents(true);
    connect(Image1, &platform::ClickLabel::Click, this, &Form2::Image1_Click);

    tmrScan = new QTimer(this);
    tmrAutotest = new QTimer(this);
    tmrLogging = new QTimer(this);

    resize(kWidthPixels, kHeightPixels);
}

void Form2::SetMenuPattern(int16_t iMode)
{
    if (iMode == 100) {
        for (auto* tab : txtPage)
            tab->setEnabled(true);
        return;
    }
    for (auto* tab : txtPage)
        tab->setEnabled(false);
    // A value that names no tab leaves them all locked rather than reach past the array.
    if (iMode >= 0 && iMode < static_cast<int>(txtPage.size()))
        txtPage[static_cast<size_t>(iMode)]->setEnabled(true);
}

void Form2::Form_MouseMove() { ResetPageTabColors(); }

void Form2::Image1_Click()
{
    ResetPageTabColors();
    txtFlashWrite[0]->hide();
    txtFlashWrite[2]->hide();
}

void Form2::mnuFile_Click() { tmrScan->stop(); }

void Form2::mnuHelp_Click() { tmrScan->stop(); }

void Form2::mnuFileExit_Click() { endProgram(false); }

void Form2::mnuHelpAbout_Click()
{
    frmAbout& about = frmAbout::instance();
    about.show();
    about.raise();
    about.activateWindow();
}

void Form2::mnuHelpIndex_Click() { showHelpTopics(this); }

void Form2::mnuHelpPicVersion_Click()
{
    platform::MsgBox(sPicVersion, platform::MsgButtons::OK, platform::MsgIcon::None, QStringLiteral("PIC VERSION"));
}

void Form2::keepFixedSize()
{
    // The window keeps 800 x 600 in its normal state; minimising and maximising stay free,
    // which a fixed-size window would forbid.
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    if (width() != kWidthPixels || height() != kHeightPixels)
        resize(kWidthPixels, kHeightPixels);
}

void Form2::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    keepFixedSize();
}

void Form2::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        keepFixedSize();
}

void Form2::mouseMoveEvent(QMouseEvent* event)
{
    QMainWindow::mouseMoveEvent(event);
    Form_MouseMove();
}

void Form2::closeEvent(QCloseEvent* event)
{
    // The window goes once every running operation has unwound; the unload handler
    // (which powers the fixture down) runs then.
    event->ignore();
    endProgram(true);
}

void Form2::endProgram(bool unloadFirst)
{
    if (m_ending)
        return;
    m_ending = true;
    platform::setProgramEnding(true);
    QTimer::singleShot(0, this, [this, unloadFirst] { finishEnding(unloadFirst); });
}

void Form2::finishEnding(bool unloadFirst)
{
    // An operation waiting inside Delay runs a nested event loop; wait for it to return
    // (it does at once now) before the unload handler takes the bus. A board command (a
    // production run) may also be unwinding between two of its waits, with no nested loop
    // open: it ends its own way (the run's closing power-down) before the unload handler's.
    if (QThread::currentThread()->loopLevel() > 1 || boardBusy()) {
        QTimer::singleShot(5, this, [this, unloadFirst] { finishEnding(unloadFirst); });
        return;
    }
    platform::setProgramEnding(false);
    if (unloadFirst && onUnload)
        onUnload();
    platform::setProgramEnding(true);
    hide();
    if (g_quit) {
        g_quit();
        return;
    }
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

void Form2::setQuitForTesting(std::function<void()> quit) { g_quit = std::move(quit); }

void ResetPageTabColors()
{
    Form2& form = Form2::instance();
    for (int i = 0; i <= 3; ++i)
        form.txtPage[static_cast<size_t>(i)]->setForeColor(0xE0E0E0);
}
