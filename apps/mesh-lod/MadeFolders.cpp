#include "MadeFolders.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <thread>

namespace fs = std::filesystem;

namespace {

sigset_t interruptions()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals, signal);
    return signals;
}

} // namespace

MadeFolders::MadeFolders(const fs::path& innermost)
{
    std::error_code ignored;
    for (fs::path folder = innermost.lexically_normal();
         !folder.empty() && folder != folder.root_path() && !fs::exists(folder, ignored);
         folder = folder.parent_path())
        _outermost = folder;
}

void MadeFolders::removeAll() const noexcept
{
    std::error_code ignored;
    if (any())
        fs::remove_all(_outermost, ignored);
}

void MadeFolders::removeOnInterruption() const
{
    const sigset_t signals = interruptions();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // The folders are taken away while the work may still write into them; the run then ends before it can
    // make them again, as it makes them only once, at its start.
    std::thread([made = *this, signals] {
        int signal = 0;
        sigwait(&signals, &signal);
        made.removeAll();
        std::cerr << "\nmesh-lod: interrupted" << std::endl;
        _exit(128 + signal);
    }).detach();
}
