// koralt-hostd: the host-server emulator that the program and the end-to-end tests talk to.
// It serves until it receives ZYPQuit, SIGINT or SIGTERM.
#include "hostd/HostdOptions.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>
#include <pwd.h>
#include <sys/resource.h>

int main(int argc, char** argv) {
    std::string error;
    auto cl = hostd::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!cl) {
        std::cerr << "koralt-hostd: " << error << "\n" << hostd::kUsage;
        return 2;
    }
    if (cl->help) {
        std::cout << hostd::kUsage;
        return 0;
    }
    if (cl->hashPassword) {
        std::string password;
        std::getline(std::cin, password);
        try {
            std::cout << hostd::Users::hashPassword(password) << "\n";
        } catch (const std::exception& e) {
            std::cerr << "koralt-hostd: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    for (const auto& name : cl->allowedUsers) {
        const passwd* pw = ::getpwnam(name.c_str());
        if (!pw) {
            std::cerr << "koralt-hostd: --allow-user " << name << ": no such user\n";
            return 2;
        }
        cl->server.servedUsers.push_back(pw->pw_uid);
    }
    // Every idle client holds a descriptor: take all the system allows.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }

    // Signals are taken by one thread of our own, so that the server stops in order
    // instead of dying in the middle of a reply.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        std::string storeDir = cl->storeDir.empty() ? hostd::defaultStoreDir() : cl->storeDir;
        cl->server.storeFile = std::filesystem::path(storeDir) / hostd::kStoreFileName;
        hostd::Server server(cl->server);
        if (!cl->dataDir.empty())
            server.loadData(cl->dataDir);
        if (!cl->usersFile.empty()) {
            server.users().clear();
            server.users().loadFile(cl->usersFile);
        }
        if (server.users().empty())
            std::cerr << "koralt-hostd: no users configured; every logon will be rejected\n";
        for (const auto& [word, fault] : cl->faults)
            server.faults().set(word, fault);
        server.start();
        std::fprintf(stderr, "koralt-hostd: store %s\n", server.store().file().c_str());
        std::printf("port %d\n", server.port());
        std::fflush(stdout);
        std::atomic<bool> signalled{false};
        std::thread signals([&server, &signalled, stopSignals] {
            int sig = 0;
            sigwait(&stopSignals, &sig);
            signalled = true;
            server.requestStop();
        });
        server.waitForStop();
        server.stop();
        // After a stop by ZYPQuit the signal thread still waits: wake it with a signal
        // that it takes (every thread blocks it, so it cannot end the process).
        if (!signalled)
            pthread_kill(signals.native_handle(), SIGTERM);
        signals.join();
    } catch (const std::exception& e) {
        std::cerr << "koralt-hostd: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
