// The kr4470X Battery Test System program.
#include "startup/Startup.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kr4470X"));
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);
    Main();
    return QApplication::exec();
}
