// A backup set and an older installation whose names and settings are
// arbitrary bytes, restored and imported whole, in a file system root of
// their own: a fresh tmpfs made the root of the process (a private mount
// and user namespace) for each input, so that a name climbing any number
// of folders, or a settings file naming any path at all, lands in it. Where
// no such root can be made, a temporary folder stands for it, and only the
// tree below that folder is watched.
//
// The root holds the program folder /prog (with an example test), the media
// /media in drive E (with its marker) and the files of another program in
// /outside. The first byte: 1 imports the media as an older installation
// (else Restore All), 2 takes the set's settings ("Restore All Program
// Settings?" Yes), 4 then ends the program with its test saved (Quit Yes).
// Each further line:
//   name    a file of the media ('/' separates its folders, every other byte
//           ('\', "..\", "C:" and the like) stays in the name), holding the
//           line
//   @name   a link to /outside there instead
//   =name   a file of the program folder before the run (the user's own)
//   %path   the set's working copy names this as its test
//   &path   a row of the set's History Log names this
// Whatever the input: nothing outside the program folder is changed, the
// media included (the whole tree of the root is compared before and after), and
// every file the user had in the program folder is still there or kept with
// the same bytes under "Replaced Files".
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sched.h>
#include <string>
#include <string_view>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/ConfigFile.h"
#include "core/Drives.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SpecLayout.h"
#include "library/Backup.h"
#include "library/MediaCopy.h"
#include "library/Restore.h"
#include "library/SpecFile.h"
#include "shell/ExitSequence.h"
#include "shell/ProgramImport.h"

#include "FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

// Yes to every question but the ones the first byte decides.
class RestoreDialogs : public fuzz::FuzzDialogs {
public:
    bool settings = false, quit = false;
    zl::MsgAnswer message(const std::string& text, zl::MsgButtons buttons, zl::MsgIcon, const std::string& title,
                          int) override
    {
        if (buttons == zl::MsgButtons::OK) return zl::MsgAnswer::OK;
        if (title == "Restore All Program Settings?") return settings ? zl::MsgAnswer::Yes : zl::MsgAnswer::No;
        if (title == "Copy Additional Files?") return zl::MsgAnswer::No;
        if (text == "Quit Zephlog Data Analyzer ?") return quit ? zl::MsgAnswer::Yes : zl::MsgAnswer::No;
        return zl::MsgAnswer::Yes;
    }
};

class StillClock : public zl::Clock {
public:
    double secondsSinceMidnight() override { return 0; }
    DateTime now() override { return {2026, 1, 2, 3, 4, 5}; }
    void yield() override {}
    void Delay(double, const std::function<bool()>&) override {}
};

class MediaDrives : public zl::Drives {
public:
    explicit MediaDrives(std::vector<zl::Volume> v) : volumes_(std::move(v)) {}
    std::vector<zl::Volume> volumes() override { return volumes_; }

private:
    std::vector<zl::Volume> volumes_;
};

bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// ---- the root ---------------------------------------------------------------

bool writeProcFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

bool enterNamespaces(const std::string& mountPoint)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    writeProcFile("/proc/self/setgroups", "deny");
    if (!writeProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n")) return false;
    if (!writeProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n")) return false;
    // Nothing mounted here is seen outside.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    if (::mount("zl-fuzz", mountPoint.c_str(), "tmpfs", 0, "size=64m") != 0) return false;
    return ::umount2(mountPoint.c_str(), MNT_DETACH) == 0;
}

// The process's own root, where it can have one: a user namespace (the same
// user inside) with a mount namespace of its own, where a tmpfs can be
// mounted and made the root, and the real root found again through
// `realRoot`. Tried first in a child, so that a system that allows the
// namespace but not the mount (or nothing at all) leaves this process as it
// was; the namespace must be entered while the process has one thread.
struct PrivateRoot {
    bool usable = false;
    int realRoot = -1;
    std::string mountPoint = fuzz::FuzzFolder("zl-fuzz-backupnames-root");

    PrivateRoot()
    {
        std::error_code ec;
        fs::create_directories(mountPoint, ec);
        if (ec) return;
        const pid_t child = ::fork();
        if (child == 0) _exit(enterNamespaces(mountPoint) ? 0 : 1);
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            !enterNamespaces(mountPoint)) {
            std::fprintf(stderr, "backupnames: no root of its own here; only %s is watched\n", mountPoint.c_str());
            return;
        }
        realRoot = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        usable = realRoot >= 0;
    }
    ~PrivateRoot() { ::rmdir(mountPoint.c_str()); }
    PrivateRoot(const PrivateRoot&) = delete;
    PrivateRoot& operator=(const PrivateRoot&) = delete;
};

PrivateRoot& privateRoot()
{
    static PrivateRoot root;
    return root;
}

// The root of one input: a fresh tmpfs made the root ("/"), or a fresh
// temporary folder. The working directory stays where it was, so that
// what the fuzzer writes beside itself stays there.
class InputRoot {
public:
    InputRoot()
    {
        PrivateRoot& p = privateRoot();
        std::error_code ec;
        if (p.usable && ::mount("zl-fuzz", p.mountPoint.c_str(), "tmpfs", 0, "size=64m") == 0) {
            if (::chroot(p.mountPoint.c_str()) == 0) {
                own_ = true;
                top_ = "";
                return;
            }
            ::umount2(p.mountPoint.c_str(), MNT_DETACH);
        }
        top_ = p.mountPoint + "/t";
        fs::remove_all(top_, ec);
        fs::create_directories(top_, ec);
    }
    ~InputRoot() { leave(); }
    // Back to the real root.
    void leave()
    {
        PrivateRoot& p = privateRoot();
        if (own_) {
            own_ = false;
            // The real root through the descriptor kept of it; then the
            // tmpfs goes with everything in it.
            if (::fchdir(p.realRoot) != 0 || ::chroot(".") != 0) std::abort();
            if (::chdir(cwd_.c_str()) != 0) std::abort();
            ::umount2(p.mountPoint.c_str(), MNT_DETACH);
        } else if (!top_.empty()) {
            std::error_code ec;
            fs::remove_all(top_, ec);
            top_.clear();
        }
    }
    // A path of the root as it is seen from here ("/prog" -> "<top>/prog").
    std::string at(std::string_view path) const { return top_ + std::string(path); }
    // The folder whose whole tree is compared.
    std::string watched() const { return top_.empty() ? std::string("/") : top_; }

private:
    bool own_ = false;
    std::string top_;
    std::string cwd_ = fs::current_path().string();
};

// ---- what is watched ---------------------------------------------------------

// Every file and link below `top` but in the folders of `skip`, with its
// contents (a link: where it leads).
std::map<std::string, std::string> treeOf(const std::string& top, const std::vector<std::string>& skip)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string p = it->path().string();
        bool skipped = false;
        for (const std::string& s : skip) skipped = skipped || p == s || p.compare(0, s.size() + 1, s + "/") == 0;
        std::error_code fec;
        if (skipped) {
            if (it->is_directory(fec) && !it->is_symlink(fec)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_symlink(fec)) {
            files[p] = "link to " + fs::read_symlink(it->path(), fec).string();
        } else if (it->is_directory(fec)) {
            files[p + "/"] = "folder";
        } else {
            std::ifstream in(p, std::ios::binary);
            files[p] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    }
    return files;
}

// True when `bytes` is still the file `relative` of the program folder, or is
// kept with these bytes under "Replaced Files".
bool stillThere(const std::string& prog, const std::string& relative, const std::string& bytes)
{
    std::string now;
    std::ifstream in(prog + "/" + relative, std::ios::binary);
    if (in) {
        now.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (now == bytes) return true;
    }
    std::error_code ec;
    for (fs::recursive_directory_iterator it(prog + "/Replaced Files", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        if (!it->is_regular_file(fec) || it->is_symlink(fec)) continue;
        std::ifstream kept(it->path(), std::ios::binary);
        if (std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()) == bytes) return true;
    }
    return false;
}

// ---- the set -------------------------------------------------------------------

// Makes the file or link a line names below `folder`; a line that names
// nothing a folder can hold makes nothing. The relative path made, or "".
std::string makeEntry(const std::string& folder, const std::string& outside, std::string_view line, bool link)
{
    if (line.empty() || line.find('\0') != std::string_view::npos) return {};
    fs::path path = folder;
    std::string relative;
    size_t i = 0;
    while (i <= line.size()) {
        const size_t j = std::min(line.find('/', i), line.size());
        const std::string_view part = line.substr(i, j - i);
        if (part.empty() || part == "." || part == ".." || part.size() > 200) return {};
        path /= std::string(part);
        relative += (relative.empty() ? "" : "/") + std::string(part);
        i = j + 1;
    }
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return {};
    if (link) {
        fs::create_directory_symlink(outside, path, ec);
        return {};
    }
    return writeText(path.string(), std::string(line)) ? relative : std::string();
}

// A whole test spec file of this program, naming `testPath` as its own.
std::string specFile(const std::string& programFolder, const std::string& testPath)
{
    const auto s = std::make_unique<zl::ProgramState>();
    s->programFolder = programFolder;
    s->layout = zl::dynoEditionSpecLayout();
    s->test.CurrentTestPath = testPath;
    return zl::SpecFileBytes(*s, 0, 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    privateRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    privateRoot();
    if (size < 1) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    InputRoot root;
    const std::string prog = root.at("/prog"), media = root.at("/media"), outside = root.at("/outside");
    std::error_code ec;
    for (const std::string& f : {prog + "/zlgdata/EXAMPLES", media + "/ZLG37-Backup", outside}) fs::create_directories(f, ec);
    writeText(media + "/ZLGBK1", "ZLG Backup Count\r\n");
    writeText(prog + "/zlgdata/EXAMPLES/Example.cfg", specFile(prog, prog + "/zlgdata/EXAMPLES/Example.cfg"));
    writeText(outside + "/app.cfg", specFile(root.at("/other"), root.at("/other/app.cfg")));
    writeText(outside + "/app.dat", "another program's data");

    std::string workingCopy;
    std::vector<std::string> historyRows;
    std::map<std::string, std::string> users;   // the user's own files, by path in the program folder
    for (size_t i = 0; i <= bytes.size();) {
        const size_t j = std::min(bytes.find('\n', i), bytes.size());
        std::string_view line = bytes.substr(i, j - i);
        i = j + 1;
        const char kind = line.empty() ? 0 : line[0];
        if (kind == '%' || kind == '&') {
            // A path from the root: where the root is a folder, below it.
            std::string path(line.substr(1));
            if (!path.empty() && path[0] == '/') path = root.at(path);
            (kind == '%' ? workingCopy : historyRows.emplace_back()) = path;
        } else if (kind == '=') {
            if (const std::string made = makeEntry(prog, outside, line.substr(1), false); !made.empty())
                users[made] = std::string(line.substr(1));
        } else {
            makeEntry(media, outside, kind == '@' ? line.substr(1) : line, kind == '@');
        }
    }
    if (!workingCopy.empty()) writeText(media + "/ZLG37-Backup/ZGCurDat.kvo", specFile(prog, workingCopy));
    if (!historyRows.empty()) {
        const auto set = std::make_unique<zl::ProgramState>();
        set->programFolder = prog;
        for (size_t r = 0; r < historyRows.size() && r < zl::kHistoryRows; ++r) set->history.HistFile[r] = historyRows[r];
        writeText(media + "/ZLG37-Backup/ZGConFig.kvo", zl::ConfigFileBytes(*set));
    }
    const auto before = treeOf(root.watched(), {prog});

    const auto s = std::make_unique<zl::ProgramState>();
    s->programFolder = prog;
    s->layout = zl::dynoEditionSpecLayout();
    s->files.ExternalDriveRoot = "E:\\";
    s->test.CurrentTestPath = prog + "/zlgdata/EXAMPLES/Example.cfg";
    RestoreDialogs dialogs;
    dialogs.settings = data[0] & 2;
    dialogs.quit = data[0] & 4;
    StillClock clock;
    fuzz::NoProcesses processes;
    fuzz::NoPrinter printer;
    zl::Volume c, e;
    c.letter = 'C';
    c.mountFolder = root.at("/home");
    e.letter = 'E';
    e.mountFolder = media;
    MediaDrives drives({c, e});
    zl::Services services{dialogs, clock, processes, printer};
    services.drives = &drives;
    {
        zl::FileCopier copier;
        const zl::BackupFrame frame;
        if (data[0] & 1)
            zl::ImportAllFiles(*s, services, frame, copier, media);
        else
            zl::Restore(*s, services, frame, copier, 0);
    }
    for (const auto& [relative, bytes] : users)
        if (!stillThere(prog, relative, bytes)) {
            std::fprintf(stderr, "the user's %s is lost\n", relative.c_str());
            root.leave();
            std::abort();
        }
    if (data[0] & 4) zl::RunExitSequence(*s, dialogs, s->specs.notes.TestNotes, {});

    if (treeOf(root.watched(), {prog}) != before) {
        std::fprintf(stderr, "a file outside the program folder was changed\n");
        root.leave();
        std::abort();
    }
    return 0;
}
