// The program closes its serial port when it ends: run against the simulator's
// pseudo-terminal and asked to end as the system asks (SIGTERM), it ends normally, leaves no
// lock file behind, and the port opens again.
#include "PtyBoard.h"
#include "comm/QtSerialLink.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The serial port's lock file held by process `pid` (its first line is the holder's process
// id), searched in the folders serial port locks live in; empty when there is none.
QString lockFileOf(qint64 pid)
{
    const QStringList folders {"/var/lock", "/run/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp",
        "/var/tmp", QDir::tempPath()};
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral("LCK..*")}, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly) && file.readLine().trimmed() == QByteArray::number(pid))
                return file.fileName();
        }
    }
    return {};
}

} // namespace

class TestPortAtExit : public QObject {
    Q_OBJECT

private slots:
    void portIsClosedWhenTheProgramEnds()
    {
        sim::PtyBoard board;
        QString error;
        QVERIFY2(board.start(&error), qPrintable(error));
        QTemporaryDir iniDir;
        QVERIFY(iniDir.isValid());

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KR4470X_COM1"), board.devicePath());
        environment.remove(QStringLiteral("KR4470X_COM2"));
        environment.insert(QStringLiteral("KR4470X_INI_DIR"), iniDir.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(iniDir.path());
        program.start(QStringLiteral(KR_PROGRAM), {});
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));

        // Start-up opens COM1 on the simulator; the open port holds its lock file.
        QString lock;
        QTRY_VERIFY_WITH_TIMEOUT(!(lock = lockFileOf(program.processId())).isEmpty(), 30000);

        program.terminate();
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(!QFile::exists(lock), qPrintable(lock + QStringLiteral(" outlived the program")));

        QtSerialLink again;
        QString description;
        QCOMPARE(again.open(board.devicePath(), description), 0);
        again.close();
    }
};

QTEST_GUILESS_MAIN(TestPortAtExit)
#include "tst_portatexit.moc"
