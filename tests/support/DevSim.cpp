/*
 * Runs the simulator as a child process with its standard output on a pipe, and takes the first
 * line from that pipe as the device path. The constructor blocks until the line is complete, the
 * output ends or the deadline passes. Afterwards a positive pid_ means there is still a child to
 * signal and reap.
 */
#include "support/DevSim.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace zl::test {

std::string devsimProgram()
{
#ifdef ZL_DEVSIM_PROGRAM
    return ZL_DEVSIM_PROGRAM;
#else
    return "zephlog-devsim";
#endif
}

DevSim::DevSim(const std::vector<std::string>& args)
{
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy made on descriptor 1 lacks
    // that flag, so only its standard output survives.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> all{devsimProgram()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, all[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // With the parent's write end closed, a child that dies early gives end of file here, and
    // device_ stays empty.
    out_ = pipeFds[0];
    if (rc != 0) {
        pid_ = -1;
        return;
    }
    // The first line names the device; a loaded machine may take a while.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char c;
        const ssize_t n = ::read(out_, &c, 1);
        if (n <= 0) break;
        if (c == '\n') {
            device_ = line;
            break;
        }
        line += c;
    }
}

DevSim::~DevSim() { stop(); }

// A successful waitpid reaps the child, so pid_ is cleared: its number may be reused, and stop()
// must not signal a stranger.
bool DevSim::exited()
{
    if (pid_ <= 0) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return true;
    }
    return false;
}

void DevSim::powerOn()
{
    if (pid_ > 0) ::kill(pid_, SIGUSR1);
}

void DevSim::stop()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            // Polling no descriptors is just a 5 ms sleep between checks.
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, 5);
        }
        pid_ = -1;
    }
    if (out_ >= 0) {
        ::close(out_);
        out_ = -1;
    }
}

std::string UsbBoxRecording()
{
    std::string text;
    for (int i = 0; i < 10; ++i) {
        text += "1=1250 2=2500 3=5000 4=" + std::to_string(1000 + i) + " 13=2500";
        for (int row = 5; row <= 24; ++row)
            if (row != 13)
                text += " " + std::to_string(row) + "=" + std::to_string(row >= 18 && row <= 21 ? 300 + row : 100 + row);
        text += " 28=128\n";
    }
    return text;
}

} // namespace zl::test
