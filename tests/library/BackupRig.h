// A program folder and two memory sticks (folders under the drive letter
// "E") for the backup and restore tests, with scripted answers and the
// frame "Backup Progress" recorded.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "library/Backup.h"
#include "library/MediaCopy.h"
#include "library/Restore.h"
#include "support/FakeServices.h"

namespace zl::test {

// Every regular file below `folder`, by its path inside it ("A/run1.cfg").
inline std::map<std::string, std::string> filesBelow(const std::string& folder)
{
    std::map<std::string, std::string> files;
    namespace fs = std::filesystem;
    if (!fs::exists(folder))
        return files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && !e.is_symlink())
            files[fs::relative(e.path(), folder).string()] = readFile(e.path().string());
    return files;
}

// The size of a marker file: "ZLG Backup Count", then the run and its part
// ("Run 0123456789abcdef Part 1"), each line ended by CR LF.
constexpr long long kMarkerBytes = 18 + 29;

// True for the text of a marker of part `part` of some backup run.
inline bool isMarkerOfPart(const std::string& text, int part)
{
    const std::string head = "ZLG Backup Count\r\nRun ";
    const std::string tail = " Part " + std::to_string(part) + "\r\n";
    return text.size() == head.size() + 16 + tail.size() && text.compare(0, head.size(), head) == 0
           && text.compare(text.size() - tail.size(), tail.size(), tail) == 0
           && text.find_first_not_of("0123456789abcdef", head.size()) == head.size() + 16;
}

// The marker files below `folder` (in what filesBelow gives) with their
// text replaced by "<part n>" when it is the marker of part n of a run, so
// that sets can be compared whatever run wrote them.
inline std::map<std::string, std::string> withMarkersNamed(std::map<std::string, std::string> files)
{
    for (auto& [path, text] : files) {
        const auto slash = path.rfind('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (name.rfind("ZLGBK", 0) != 0)
            continue;
        for (int n = 1; n < 10; ++n)
            if (isMarkerOfPart(text, n))
                text = "<part " + std::to_string(n) + ">";
    }
    return files;
}

struct BackupRig {
    TempFolder top;
    FakeServices fake;
    FakeDialogs& d = fake.dialogs;
    ProgramState s;
    FileCopier copier;
    BackupFrame frame;
    std::vector<std::string> progress;
    std::vector<bool> frameShown;
    int redraws = 0;
    std::string prog = top.file("prog");
    std::string stick1 = top.file("stick1");
    std::string stick2 = top.file("stick2");

    BackupRig()
    {
        for (const auto& f : {prog, stick1, stick2})
            std::filesystem::create_directories(f);
        s.programFolder = prog;
        s.layout = dynoEditionSpecLayout();
        s.files.ExternalDriveRoot = "E:\\";
        useStick(stick1);
        frame.show = [this](bool shown) { frameShown.push_back(shown); };
        frame.setText = [this](const std::string& t) { progress.push_back(t); };
        frame.redrawMainScreen = [this] { ++redraws; };
    }
    // The stick in drive E (an empty text: no stick, the drive not ready).
    void useStick(const std::string& folder)
    {
        fake.drives.drives = {drive('C', top.path())};
        if (!folder.empty())
            fake.drives.drives.push_back(drive('E', folder));
    }
    static Volume drive(char letter, const std::string& folder)
    {
        Volume v;
        v.letter = letter;
        v.mountFolder = folder;
        return v;
    }
    void put(const std::string& relative, const std::string& bytes)
    {
        const std::string path = prog + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        writeFile(path, bytes);
    }
    static void putIn(const std::string& folder, const std::string& relative, const std::string& bytes)
    {
        const std::string path = folder + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        writeFile(path, bytes);
    }
    void answers(std::initializer_list<MsgAnswer> list)
    {
        for (MsgAnswer a : list)
            d.answer(a);
    }
    // OK to every message and Yes to every question.
    void yesToEverything()
    {
        d.autoOk = true;
        d.onShow = [this](const ShownDialog& x) {
            if (x.buttons != MsgButtons::OK)
                d.answer(MsgAnswer::Yes);
        };
    }
    void backup() { Backup(s, fake.services, frame, copier); }
    void restore(int oneFlag) { Restore(s, fake.services, frame, copier, oneFlag); }
    // The texts of the dialogs titled `title`.
    int countTitled(const std::string& title) const
    {
        int n = 0;
        for (const auto& x : d.shown)
            n += x.title == title;
        return n;
    }
    // The text of the first dialog titled `title` ("" for none).
    std::string textTitled(const std::string& title) const
    {
        for (const auto& x : d.shown)
            if (x.title == title)
                return x.text;
        return {};
    }
    std::string lastText() const { return d.shown.empty() ? std::string() : d.shown.back().text; }
};

// An old backup on the stick: a test the library no longer has, an older
// spec of a test it still has, an engine file and the marker; what the
// stick then holds.
inline std::map<std::string, std::string> putOldSet(const std::string& stick)
{
    BackupRig::putIn(stick, "ZLGBK1", "ZLG Backup Count\r\n");
    BackupRig::putIn(stick, "ZLG37-Backup/Gone/old.cfg", "old test");
    BackupRig::putIn(stick, "ZLG37-Backup/A/run1.cfg", "old spec");
    BackupRig::putIn(stick, "ZLG37-Backup/A/run1.dat", "old data");
    BackupRig::putIn(stick, "ENGINE/old.eng", "old engine");
    return filesBelow(stick);
}

constexpr MsgAnswer OK = MsgAnswer::OK;
constexpr MsgAnswer Yes = MsgAnswer::Yes;
constexpr MsgAnswer No = MsgAnswer::No;
constexpr MsgAnswer Cancel = MsgAnswer::Cancel;

} // namespace zl::test
