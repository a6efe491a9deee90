#include "desktop/XDesktop.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <QWidget>

namespace zl::test {

namespace {

// Starts `argv` with its standard output to `out` (-1: /dev/null), its
// standard input and error on /dev/null and, when `keep` is given, that
// descriptor as its descriptor 3; the process id, or -1. A test process under
// AddressSanitizer is large: posix_spawn starts the tool without copying it,
// as fork would at every xprop or xdotool a walk runs.
int spawn(const std::vector<std::string>& argv, int out = -1, int keep = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (keep >= 0)
        posix_spawn_file_actions_adddup2(&actions, keep, 3);
    posix_spawn_file_actions_addclosefrom_np(&actions, keep >= 0 ? 4 : 3);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

void end(int& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}

// What comes from `fd` until its other end closes; `fd` is closed then.
std::string readToEnd(int fd)
{
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR);)
        if (n > 0) out.append(buf, static_cast<size_t>(n));
    close(fd);
    return out;
}

// Runs a tool to its end: what it printed.
std::string run(const std::vector<std::string>& argv)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    int pid = spawn(argv, fds[1]);
    close(fds[1]);
    const std::string out = readToEnd(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return out;
}

// The window ids of a root window property (xprop -root NAME).
std::vector<unsigned long> rootWindows(const char* property)
{
    const std::string out = run({"xprop", "-root", property});
    std::vector<unsigned long> ids;
    const size_t hash = out.find('#');
    if (hash == std::string::npos)
        return ids;
    std::stringstream list(out.substr(hash + 1));
    for (std::string item; std::getline(list, item, ',');)
        if (const unsigned long id = std::strtoul(item.c_str(), nullptr, 16); id != 0) ids.push_back(id);
    return ids;
}

} // namespace

XServer::~XServer() { end(pid_); }

std::string XServer::start(int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp",
                  "-noreset"},
                 -1, fds[1]);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (pid_ <= 0 || number.empty())
        return "Xvfb did not start (is the xvfb package installed?)";
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return {};
}

std::string WindowManager::start()
{
    if (pid_ > 0)
        return {};
    pid_ = spawn({"openbox", "--sm-disable"});
    if (pid_ <= 0) {
        pid_ = -1;
        return "openbox ended at once (is the openbox package installed?)";
    }
    const auto ended = [this] {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_)
            return false;
        pid_ = -1;
        return true;
    };
    // It names itself on the root window first ...
    bool named = false;
    for (int i = 0; i < 1000 && !named; ++i) {
        if (ended())
            return "openbox ended at once (is the openbox package installed?)";
        named = !rootWindows("_NET_SUPPORTING_WM_CHECK").empty();
        if (!named) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!named)
        return "openbox did not take the screen";
    // ... and takes the windows mapped a moment later: one mapped in between
    // stays unmapped, the more so on a loaded machine. It manages the screen
    // once a window it is shown is on its list of clients; a probe is mapped
    // again until it is.
    for (int attempt = 0; attempt < 30; ++attempt) {
        QWidget probe;
        probe.setGeometry(0, 0, 40, 40);
        probe.show();
        const unsigned long id = probe.winId();
        for (int i = 0; i < 50; ++i) {
            const std::vector<unsigned long> clients = rootWindows("_NET_CLIENT_LIST");
            if (std::find(clients.begin(), clients.end(), id) != clients.end()) {
                probe.hide();
                QTest::qWait(20);
                return {};
            }
            if (ended())
                return "openbox ended while it started";
            QTest::qWait(20);
        }
        probe.hide();
        QTest::qWait(20);
    }
    return "openbox took no window it was shown";
}

void WindowManager::stop()
{
    if (pid_ <= 0)
        return;
    end(pid_);
    // A new one finds the screen free: the old one's mark on the root
    // window goes with it.
    run({"xprop", "-root", "-remove", "_NET_SUPPORTING_WM_CHECK"});
    run({"xprop", "-root", "-remove", "_NET_ACTIVE_WINDOW"});
}

void XClick(QPoint global)
{
    run({"xdotool", "mousemove", std::to_string(global.x()), std::to_string(global.y()), "click", "1"});
}

void XClick(const QWidget& widget, QPoint local) { XClick(widget.mapToGlobal(local)); }

QPoint XCloseBox(const QWidget& window, int ms)
{
    // Not there within `ms`: the click lands in the window, and the window
    // staying open shows it.
    static_cast<void>(QTest::qWaitFor([&] { return window.frameGeometry().top() < window.geometry().top(); }, ms));
    const QRect frame = window.frameGeometry(), inside = window.geometry();
    const int title = inside.top() - frame.top();
    return QPoint(frame.right() - title / 2 - 2, frame.top() + title / 2);
}

QPoint XMinimiseBox(const QWidget& window, int ms)
{
    const QPoint close = XCloseBox(window, ms);
    // Openbox's buttons stand three quarters of the title bar's height apart.
    const int title = window.geometry().top() - window.frameGeometry().top();
    return close - QPoint(2 * (title * 3 / 4), 0);
}

namespace {
std::vector<std::string> words(std::vector<std::string> argv, const std::string& text)
{
    std::istringstream each(text);
    for (std::string word; each >> word;) argv.push_back(word);
    return argv;
}
} // namespace

OtherProgram::~OtherProgram() { end(pid_); }

std::string OtherProgram::start(QPoint at)
{
    at_ = at;
    pid_ = spawn({"xmessage", "-geometry", "320x120+" + std::to_string(at.x()) + "+" + std::to_string(at.y()), "-name",
                  "zlotherprogram", "Another program: the user goes here and comes back."});
    for (int i = 0; i < kWait / 20 && id_ == 0; ++i) {
        id_ = std::strtoul(run({"xdotool", "search", "--onlyvisible", "--classname", "zlotherprogram"}).c_str(), nullptr, 10);
        if (id_ == 0) QTest::qWait(20);
    }
    return id_ != 0 ? "" : "xmessage did not show (is the x11-utils package installed?)";
}

void OtherProgram::visit() const
{
    // Brought to the front first (from a task bar, say): a window of the
    // program may cover it, newer on a bare X server.
    run({"xdotool", "windowraise", std::to_string(id_)});
    XClick(at_ + QPoint(160, 12));
    if (XActive() != id_) run({"xdotool", "windowfocus", "--sync", std::to_string(id_)});
}

namespace {

// The height of the title bar the window manager gave `window`, as the X
// server holds it (0 when it has set none).
int frameTop(const QWidget& window)
{
    const std::string out = run({"xprop", "-id", std::to_string(window.winId()), "_NET_FRAME_EXTENTS"});
    const size_t equals = out.find('=');
    if (equals == std::string::npos)
        return 0;
    std::stringstream list(out.substr(equals + 1));
    int extents[4] = {};
    for (int& e : extents) {
        std::string item;
        if (!std::getline(list, item, ','))
            return 0;
        e = std::atoi(item.c_str());
    }
    return extents[2];   // left, right, top, bottom
}

} // namespace

QPoint XTitleBar(const QWidget& window, int ms)
{
    static_cast<void>(QTest::qWaitFor([&] { return window.frameGeometry().top() < window.geometry().top(); }, ms));
    const QRect frame = window.frameGeometry(), inside = window.geometry();
    if (frame.top() < inside.top())
        return QPoint(frame.center().x(), frame.top() + (inside.top() - frame.top()) / 2);
    // Qt has not heard of the frame (its note of the frame's extents came
    // before Qt watched for it): the X server has it. A click inside the
    // window would be a click on its background, not on its title.
    const int top = frameTop(window);
    EXPECT_GT(top, 0) << "no title bar known for " << window.windowTitle().toStdString();
    return QPoint(inside.center().x(), inside.top() - std::max(1, top / 2));
}

void XKey(const std::string& keys) { run(words({"xdotool", "key", "--clearmodifiers"}, keys)); }

void XDo(const std::string& commands) { run(words({"xdotool"}, commands)); }

unsigned long XFocus()
{
    const std::string out = run({"xdotool", "getwindowfocus"});
    return std::strtoul(out.c_str(), nullptr, 10);
}

unsigned long XActive()
{
    const std::vector<unsigned long> ids = rootWindows("_NET_ACTIVE_WINDOW");
    return ids.empty() ? 0 : ids.front();
}

std::vector<unsigned long> XStacking() { return rootWindows("_NET_CLIENT_LIST_STACKING"); }

void Settle(int ms) { QTest::qWait(ms); }

void CloseEveryWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        w->hide();
        w->deleteLater();
    }
    Settle(50);
}

QSize DesktopScreen()
{
    const char* asked = std::getenv("ZEPHLOG_DESKTOP_SCREEN");
    int width = 0, height = 0;
    if (asked && std::sscanf(asked, "%dx%d", &width, &height) == 2 && width > 0 && height > 0)
        return {width, height};
    return {1280, 1024};
}

std::string RunOnScreenOf(QSize size)
{
    const ::testing::TestInfo* now = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!now)
        return "no test runs";
    const std::string filter = std::string("--gtest_filter=") + now->test_suite_name() + "." + now->name();
    const std::string screen = std::to_string(size.width()) + "x" + std::to_string(size.height());
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        setenv("ZEPHLOG_DESKTOP_SCREEN", screen.c_str(), 1);
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
        execl("/proc/self/exe", "test_desktop", filter.c_str(), "--gtest_brief=1", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    const std::string out = readToEnd(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return "the test could not be run again";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && out.find("[  PASSED  ] 1 test") != std::string::npos)
        return {};
    return "at " + screen + ":\n" + out;
}

} // namespace zl::test
