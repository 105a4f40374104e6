// Help > Topics: the help text in the system's plain-text viewer, with a read-only window
// of our own as the fallback when no viewer can be started.
#include "app/HelpViewer.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kHelpFileName = QStringLiteral("kr4470Xhelp.txt");

HelpViewerLauncher g_launcher;
QString g_helpFolder;
QPointer<QDialog> g_window;

bool systemViewer(const QString& path)
{
    // Headless runs have no desktop to show a viewer on, and must not start programs.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
}

// The text the fallback window shows: the file, or one line saying why it cannot.
QString helpText(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path))
        return QStringLiteral("The help file was not found at %1.").arg(shown);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The help file at %1 could not be read: %2.").arg(shown, file.errorString());
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

void showOwnWindow(QWidget* parent, const QString& path)
{
    // One window at a time: a second Help > Topics refreshes and raises the open one.
    if (!g_window) {
        auto* window = new QDialog(parent);
        window->setObjectName(QStringLiteral("helpWindow"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("kr4470X Help"));
        window->setAccessibleName(window->windowTitle());
        window->setModal(false);
        window->resize(640, 480);

        auto* text = new QPlainTextEdit(window);
        text->setObjectName(QStringLiteral("helpText"));
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        text->setAccessibleName(QStringLiteral("Help text"));

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
        buttons->button(QDialogButtonBox::Close)->setAccessibleName(QStringLiteral("Close"));
        QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);

        auto* layout = new QVBoxLayout(window);
        layout->addWidget(text);
        layout->addWidget(buttons);
        g_window = window;
    }
    g_window->findChild<QPlainTextEdit*>(QStringLiteral("helpText"))->setPlainText(helpText(path));
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
}

} // namespace

QString helpFilePath()
{
    const QString folder = g_helpFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_helpFolder;
    return QDir(folder).filePath(kHelpFileName);
}

void showHelpTopics(QWidget* parent)
{
    const QString path = helpFilePath();
    // A missing file goes straight to our own window, which says where it was looked for;
    // an external viewer could fail on it without a word.
    if (QFileInfo::exists(path)) {
        const bool started = g_launcher ? g_launcher(path) : systemViewer(path);
        if (started)
            return;
    }
    showOwnWindow(parent, path);
}

void setExternalViewerForTesting(HelpViewerLauncher launcher) { g_launcher = std::move(launcher); }

void setHelpFolderForTesting(const QString& folder) { g_helpFolder = folder; }
