// The About box frmAbout: its controls, the load handler that fills in name, version and
// the program file's date, and the OK picture's click.
#include "app/frmAbout.h"

#include "app/Pictures.h"
#include "app/WindowHelpers.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <chrono>
#include <filesystem>
#include <system_error>

namespace {

// The product name appears only in the window title, as "About " followed by this name.
const QString kProductName = QStringLiteral("kr4470X");
const QString kFileDescription = QStringLiteral("kr4470X Test Software");
const QString kCopyright = QStringLiteral("Copyright (C) 2026 kr4470X Test Engineering");
const QString kComments; // this version has no comments text

// The About box is a fixed 5 x 3.5 inch window.
constexpr int kWidthPixels = 480;
constexpr int kHeightPixels = 330;

// QPointer turns null by itself when the dialog is destroyed, so exists() and instance() then see
// no box and the next instance() builds a new one.
QPointer<frmAbout> g_instance;
// An empty value means the running executable; only setProgramFileForTesting changes it.
QString g_programFileOverride;

QString programFilePath()
{
    return g_programFileOverride.isEmpty() ? QCoreApplication::applicationFilePath() : g_programFileOverride;
}

// Sets a label's text and makes it the label's accessible name too, so a screen reader
// announces what a person reads.
void setLabelText(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setAccessibleName(text);
}

// Plain-text format makes characters such as < or & show literally instead of being read as rich
// text. The label is parented to the dialog, which owns and deletes it.
QLabel* makeLabel(QWidget* parent, const char* objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

frmAbout& frmAbout::instance()
{
    // The box has no parent, so nothing but unload() deletes it.
    if (!g_instance)
        g_instance = new frmAbout;
    return *g_instance;
}

bool frmAbout::exists() { return !g_instance.isNull(); }

void frmAbout::unload()
{
    // Deleting a null pointer does nothing, so unload() with no box loaded has no effect.
    delete g_instance.data();
    g_instance.clear();
}

// Only Form_Load reads the path, and Form_Load runs only inside the constructor. The path must
// therefore be set before the first instance(), or after unload(), to take effect.
void frmAbout::setProgramFileForTesting(const QString& path) { g_programFileOverride = path; }

frmAbout::frmAbout()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    // The box is not modal, so showing it as the splash screen leaves the main window usable.
    setModal(false);
    // The size is fixed before Form_Load runs, so CenterForm and the twips layout both work from
    // these dimensions.
    setFixedSize(kWidthPixels, kHeightPixels);
    // Without automatic fill the palette's Window colour would not be painted behind the controls.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF7, 0xF9, 0xFB));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(aboutPicture());
    Image1->setAccessibleName(QStringLiteral("Battery gauge picture"));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(mainWindowLogo());
    Image2->setAccessibleName(QStringLiteral("kr4470X logo"));

    Description = makeLabel(this, "Description");
    QFont titleFont = Description->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    Description->setFont(titleFont);

    RevisionLabel = makeLabel(this, "RevisionLabel");
    UpdateDate = makeLabel(this, "UpdateDate");
    Copyright = makeLabel(this, "Copyright");
    comments = makeLabel(this, "comments");
    comments->setWordWrap(true);

    badpathlabel = makeLabel(this, "badpathlabel");
    badpathlabel->setWordWrap(true);
    badpathlabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Only this label gets its own palette, so only the error text shows in the warning colour.
    QPalette warn = badpathlabel->palette();
    warn.setColor(QPalette::WindowText, QColor(0xA0, 0x20, 0x20));
    badpathlabel->setPalette(warn);

    // The icon size is taken from the picture so the picture shows at its own size instead of
    // being scaled to the default icon size.
    const QPixmap ok = aboutOkPicture();
    AboutOK = new QPushButton(this);
    AboutOK->setObjectName(QStringLiteral("AboutOK"));
    AboutOK->setFlat(true);
    AboutOK->setIcon(QIcon(ok));
    AboutOK->setIconSize(ok.size());
    AboutOK->setAccessibleName(QStringLiteral("OK"));
    // As the default button, OK is triggered by pressing Enter.
    AboutOK->setDefault(true);
    AboutOK->setCursor(Qt::PointingHandCursor);
    connect(AboutOK, &QPushButton::clicked, this, &frmAbout::AboutOK_Click);

    // The texts are set once here and stay as they are until unload() and a new instance().
    Form_Load();
}

void frmAbout::Form_Load()
{
    // The window is not shown yet, so its inside is centred.
    CenterForm(*this);
    setLabelText(badpathlabel, QString());
    setLabelText(Description, kFileDescription);
    // For example, version macros 2, 1 and 0 give "Version 2.1.0".
    setLabelText(RevisionLabel,
        QStringLiteral("Version %1.%2.%3")
            .arg(KR4470X_VERSION_MAJOR)
            .arg(KR4470X_VERSION_MINOR)
            .arg(KR4470X_VERSION_PATCH));

    // The program file's date; when it cannot be read the date stays at the zero date and
    // the system's own description of the failure is shown instead.
    QDate fileDate(1899, 12, 30);
    const QString path = programFilePath();
    // The error_code overload reports a missing or unreadable file through ec instead of throwing.
    std::error_code ec;
    const auto written
        = std::filesystem::last_write_time(std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    // For example, with the override pointing at a missing file, the system message is shown and
    // the date line reads "Last Updated 12/30/1899".
    if (ec) {
        setLabelText(badpathlabel, QString::fromLocal8Bit(ec.message()));
    } else {
        // The file clock's time is converted to the system clock and floored to whole seconds
        // since the Unix epoch. fromSecsSinceEpoch then gives local time, so the date shown is the
        // local date.
        const auto seconds
            = std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(written).time_since_epoch());
        fileDate = QDateTime::fromSecsSinceEpoch(seconds.count()).date();
    }
    setLabelText(UpdateDate, QStringLiteral("Last Updated ") + fileDate.toString(QStringLiteral("MM/dd/yyyy")));

    setLabelText(comments, kComments);
    setLabelText(Copyright, kCopyright);
    setWindowTitle(QStringLiteral("About ") + kProductName);
    setAccessibleName(windowTitle());

    // Layout in twips: pictures on top, the texts below them across the window.
    const double inner = platform::widthTwips(this) - 220;
    // inner is the window width less 110 twips on each side.
    const double pad = 110;
    platform::setGeometryTwips(Image1, pad, 150, 960, 960);
    // Image2 is right-aligned, its right edge 110 twips from the window's right edge.
    platform::setGeometryTwips(Image2, platform::widthTwips(this) - pad - 1440, 150, 1440, 960);
    platform::setGeometryTwips(Description, pad, 1260, inner, 450);
    platform::setGeometryTwips(RevisionLabel, pad, 1770, inner, 300);
    platform::setGeometryTwips(UpdateDate, pad, 2100, inner, 300);
    platform::setGeometryTwips(Copyright, pad, 2430, inner, 300);
    platform::setGeometryTwips(comments, pad, 2760, inner, 300);
    // The 1500 twips taken off make this label end at width − 1610, which is 180 twips left of
    // OK's left edge at width − 1430.
    platform::setGeometryTwips(badpathlabel, pad, 3120, inner - 1500, 750);
    // OK sits in the bottom-right corner, 110 twips from the right edge and 150 twips above the
    // bottom.
    platform::setGeometryTwips(
        AboutOK, platform::widthTwips(this) - pad - 1320, platform::heightTwips(this) - 150 - 540, 1320, 540);
}

void frmAbout::AboutOK_Click()
{
    QApplication::beep();
    // hide() keeps the box loaded, so exists() stays true and the next show reuses the same texts.
    hide();
}
