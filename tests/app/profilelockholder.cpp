// profilelockholder: stands for another copy of the program in the middle of a settings
// write. It takes the lock of the profile file named first on its command line, prints
// "locked", and holds the lock for the milliseconds given second (or until it is killed
// when none are given); then it prints "releasing" and lets go.
#include "platform/ProfileFile.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    ProfileFileLock lock(QString::fromLocal8Bit(argv[1]));
    if (lock.lock(10000) != ProfileFileLock::Result::Locked)
        return 1;
    std::puts("locked");
    std::fflush(stdout);
    if (argc < 3) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(QByteArray(argv[2]).toInt()));
    std::puts("releasing");
    std::fflush(stdout);
    lock.unlock();
    return 0;
}
