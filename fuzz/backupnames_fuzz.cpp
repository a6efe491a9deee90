// A backup set and an older installation whose names are arbitrary bytes,
// restored and imported whole. After the first byte (odd: the import of an
// older installation, else Restore All), each line of the input names a
// file on the media: '/' separates its folders, every other byte ('\',
// "..\", "C:" and the like) stays in the name; a line that begins with '@'
// makes a link to a folder outside instead. Whatever the names, nothing is
// written outside the program folder.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/Drives.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "library/Backup.h"
#include "library/MediaCopy.h"
#include "library/Restore.h"
#include "shell/ProgramImport.h"

#include "FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

// Yes to every question but the two that would read the settings back.
class RestoreDialogs : public fuzz::FuzzDialogs {
public:
    zl::MsgAnswer message(const std::string&, zl::MsgButtons buttons, zl::MsgIcon, const std::string& title,
                          int) override
    {
        if (buttons == zl::MsgButtons::OK) return zl::MsgAnswer::OK;
        if (title == "Restore All Program Settings?" || title == "Copy Additional Files?") return zl::MsgAnswer::No;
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

// Makes the file or link a line names below `media`; a line that names
// nothing a folder can hold makes nothing.
void makeEntry(const std::string& media, const std::string& outside, std::string_view line)
{
    const bool link = !line.empty() && line[0] == '@';
    if (link) line.remove_prefix(1);
    if (line.empty() || line.find('\0') != std::string_view::npos) return;
    fs::path path = media;
    size_t i = 0;
    while (i <= line.size()) {
        const size_t j = std::min(line.find('/', i), line.size());
        const std::string_view part = line.substr(i, j - i);
        if (part.empty() || part == "." || part == ".." || part.size() > 200) return;
        path /= std::string(part);
        i = j + 1;
    }
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return;
    if (link) {
        fs::create_directory_symlink(outside, path, ec);
        return;
    }
    std::ofstream(path, std::ios::binary) << line;
}

// True when every file below `top` lies in one of the `allowed` folders.
bool onlyInside(const std::string& top, const std::vector<std::string>& allowed)
{
    std::error_code ec;
    for (fs::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        if (it->is_directory(fec) && !it->is_symlink(fec)) continue;
        const std::string p = it->path().string();
        bool inside = false;
        for (const std::string& a : allowed) inside = inside || p.compare(0, a.size() + 1, a + "/") == 0;
        if (!inside) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Folders deep enough that a name climbing a few levels still lands
    // below `top`, where it is seen.
    const std::string top = fuzz::FuzzFolder("zl-fuzz-backupnames");
    const std::string deep = top + "/a/b/c/d";
    const std::string prog = deep + "/prog", media = deep + "/ZLG20", outside = top + "/away";
    std::error_code ec;
    fs::remove_all(top, ec);
    for (const std::string& f : {prog, media, outside}) fs::create_directories(f, ec);
    std::ofstream(media + "/ZLGBK1", std::ios::binary) << "ZLG Backup Count\r\n";
    for (size_t i = 0; i <= bytes.size();) {
        const size_t j = std::min(bytes.find('\n', i), bytes.size());
        makeEntry(media, outside, bytes.substr(i, j - i));
        i = j + 1;
    }

    zl::ProgramState s;
    s.programFolder = prog;
    s.files.ExternalDriveRoot = "E:\\";
    RestoreDialogs dialogs;
    StillClock clock;
    fuzz::NoProcesses processes;
    fuzz::NoPrinter printer;
    zl::Volume c, e;
    c.letter = 'C';
    c.mountFolder = top + "/a";
    e.letter = 'E';
    e.mountFolder = media;
    MediaDrives drives({c, e});
    zl::Services services{dialogs, clock, processes, printer};
    services.drives = &drives;
    zl::FileCopier copier;
    const zl::BackupFrame frame;
    if (data[0] & 1)
        zl::ImportAllFiles(s, services, frame, copier, media);
    else
        zl::Restore(s, services, frame, copier, 0);
    if (!onlyInside(top, {prog, media})) std::abort();
    fs::remove_all(top, ec);
    return 0;
}
