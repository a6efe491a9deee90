// Scripted services for tests. Every dialog the code under test shows is
// recorded; each must be matched by an answer the test scripted beforehand,
// or the test fails ("an unexpected dialog").
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Drives.h"
#include "core/Printer.h"
#include "core/Services.h"

namespace zl::test {

// Called whenever a fake dialog is shown or the fake clock yields or waits:
// the places where the real services turn the event loop. The window tests
// watch it (support/qt/WindowOpenings.h); empty elsewhere.
std::function<void(const std::string& what)>& EventLoopWatch();

struct ShownDialog {
    std::string kind;     // "message", "input", "open", "save", "folder", "inform"
    std::string title;
    std::string text;     // message text, prompt, or the info screen's lines joined by '\n'
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    int defaultButton = 0;   // message boxes: the default button, from 0
    std::string name{};      // file dialogs: the name offered beforehand; input boxes: the text offered
};

class FakeDialogs : public Dialogs {
public:
    // Fails the test when scripted answers were never asked for: a question
    // the code no longer asks is noticed (unless allowUnusedAnswers said why
    // it may be so).
    ~FakeDialogs() override;
    void allowUnusedAnswers(const char* why) { unusedAllowedBecause_ = why; }
    // Drops the answers not used yet (a test that scripts one case after
    // another and stops a case early).
    void dropUnusedAnswers() { answers_.clear(); }

    // Scripted answers, used in order. A message box with only OK needs no
    // script when `autoOk` is set: a test that expects such messages says so;
    // otherwise any dialog without a scripted answer fails the test.
    void answer(MsgAnswer a) { answers_.push_back({a, {}, false}); }
    void answerText(std::string text) { answers_.push_back({MsgAnswer::OK, std::move(text), false}); }
    void answerCancel() { answers_.push_back({MsgAnswer::Cancel, {}, true}); }
    bool autoOk = false;

    std::vector<ShownDialog> shown;
    // Runs for every dialog once it is recorded (a test may throw from it
    // to stand for a failure inside the code that shows the dialog).
    std::function<void(const ShownDialog&)> onShow;
    // The texts of the dialogs shown, in order.
    std::vector<std::string> texts() const;
    size_t pendingAnswers() const { return answers_.size(); }

    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                      int defaultButton) override;
    std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
    std::optional<std::string> chooseFolder(const std::string& title, const std::string& startFolder) override;
    void inform(const InfoScreen& screen) override;

private:
    struct Scripted { MsgAnswer answer; std::string text; bool cancel; };
    Scripted next(const ShownDialog& d);
    std::deque<Scripted> answers_;
    const char* unusedAllowedBecause_ = nullptr;
};

// Messages are acknowledged; every question is answered the way that
// changes nothing (Cancel where it is offered, else No; no text).
class NoChangeDialogs : public FakeDialogs {
public:
    NoChangeDialogs() { allowUnusedAnswers("no answer is scripted"); }
    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                      int defaultButton) override
    {
        shown.push_back({"message", title, text, buttons, icon, defaultButton});
        switch (buttons) {
        case MsgButtons::OK: return MsgAnswer::OK;
        case MsgButtons::YesNo: return MsgAnswer::No;
        case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
        default: return MsgAnswer::Cancel;
        }
    }
    std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                     const std::string&) override
    {
        shown.push_back({"input", title, prompt});
        return std::nullopt;
    }
};

// A clock the test moves by hand; Delay advances it at once.
class FakeClock : public Clock {
public:
    double seconds = 12 * 3600.0;
    DateTime date{2026, 12, 14, 12, 0, 0};
    int yields = 0;
    // Runs (once) at the next yield: what the event loop would deliver there.
    std::function<void()> atYield;
    double secondsSinceMidnight() override { return seconds; }
    DateTime now() override { return date; }
    void yield() override
    {
        ++yields;
        if (EventLoopWatch()) EventLoopWatch()("a yield to the event loop");
        if (auto f = std::exchange(atYield, nullptr)) f();
    }
    void Delay(double s, const std::function<bool()>& stop = {}) override;
    // Runs `then` at once (the time passes), or keeps it in `later` while
    // `holdLater` is set, for a test to run when it chooses.
    bool holdLater = false;
    std::vector<std::function<void()>> later;
    void after(double s, std::function<void()> then) override;
    void runLater()
    {
        for (auto& f : std::exchange(later, {})) f();
    }
};

class FakeProcesses : public Processes {
public:
    struct Call { std::string what; std::string target; std::vector<std::string> args; };
    std::vector<Call> calls;
    bool result = true;
    // Programs, documents or addresses that fail to start or open.
    std::vector<std::string> failing;
    bool openDocument(const std::string& path) override;
    bool openUrl(const std::string& url) override;
    bool startProgram(const std::string& program, const std::vector<std::string>& args) override;
    // Recorded as "run"; a failing program is NotStarted, any other ends
    // as `runResult` says.
    ProgramRun runResult{ProgramRun::Status::Finished, 0, {}};
    ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                          Cancellation* cancel) override;
};

// A printer that records what each job prints. Texts are measured as
// half an em per character: `width` = characters x points x 10 twips, one
// line = points x 24 twips.
struct PrintedItem {
    std::string kind;     // "text", "line", "box", "image", "paint", "page"
    std::string text;     // text, or the image's path
    double x = 0, y = 0, x2 = 0, y2 = 0;   // text: position; line/box/image/paint: corners
    std::string font;
    double size = 0;
    bool bold = false;
    int page = 1;
};
struct FakeJobRecord {
    std::string printer;
    std::string pdfPath;   // the file of a PDF job ("" on a printer)
    int orientation = 0;
    std::string document;
    std::vector<PrintedItem> items;
    bool ended = false, discarded = false;
    // The texts printed, in order.
    std::vector<std::string> texts() const;
    // The first text item that holds `fragment`, or nullptr.
    const PrintedItem* find(const std::string& fragment) const;
    int pages() const;
};
class FakePrinter : public Printer {
public:
    std::vector<std::string> installed{"Office Laser", "Shop Printer"};
    std::string defaultName = "Office Laser";
    std::vector<std::string> fontList{"Liberation Sans", "Liberation Serif", "Liberation Mono"};
    double shortSide = 12240, longSide = 15840;   // page, twips
    std::string failWith;                         // startJob fails with this error
    std::string endFailsWith;                     // end() fails with this error
    std::map<std::string, PrintImageInfo> images; // readable image files by path
    std::vector<std::shared_ptr<FakeJobRecord>> jobs;
    // The setup dialog's answer (nullopt: Cancel) and what it was preset to.
    std::optional<PrinterSetupChoice> setupAnswer;
    std::optional<PrinterSetupChoice> setupPreset;

    std::vector<std::string> printers() const override { return installed; }
    std::string defaultPrinter() const override { return defaultName; }
    std::unique_ptr<PrintJob> startJob(const std::string& name, int orientation, const std::string& documentName,
                                       std::string& error) override;
    // A PDF job: it prints like a printer's job and, when it ends without
    // failing, leaves a small stand-in file ("%PDF-1.4 ...") at `path`.
    std::unique_ptr<PrintJob> startPdfJob(const std::string& path, int orientation, const std::string& documentName,
                                          std::string& error) override;
    std::optional<PrinterSetupChoice> setup(const std::string& printer, int orientation) override
    {
        setupPreset = PrinterSetupChoice{printer, orientation};
        return setupAnswer;
    }
    // The jobs that were ended (printed), not discarded.
    std::vector<std::shared_ptr<FakeJobRecord>> printed() const;
};

// Drives the test lays out: `drives` is what every look finds.
class FakeDrives : public Drives {
public:
    std::vector<Volume> drives;
    int looks = 0;
    std::vector<Volume> volumes() override
    {
        ++looks;
        return drives;
    }
};

// One of each, ready to hand to the code under test.
struct FakeServices {
    FakeDialogs dialogs;
    FakeClock clock;
    FakeProcesses processes;
    FakePrinter printer;
    FakeDrives drives;
    Services services{dialogs, clock, processes, printer, nullptr, &drives};
};

// A fresh empty folder below the system's temporary folder, removed when the
// object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// While it lives, no file of this process may grow beyond `bytes` (writes
// past it fail as on a full disk, whatever the user's rights).
class FileSizeLimit {
public:
    explicit FileSizeLimit(long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long soft_ = 0;
    void (*handler_)(int) = nullptr;
};

// Test files in memory and on disk.
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
// The source tree's folder (fixtures, shipped data).
std::string sourcePath(const std::string& relative);
// The program folder `programFolder` as the program's first start seeds it
// from the shipped data: seeded once per test program and copied for each
// test, since seeding flushes every file it writes (some hundreds of
// flushes, most of a second on a busy disk). A folder that holds something
// already is seeded as the program seeds it. False when seeding failed.
bool seedTestProgramFolder(const std::string& programFolder);
// Every regular file below `folder` (its path relative to the folder, '/'
// separated) with a hash of its bytes: two snapshots are equal when no file
// was added, removed or changed.
std::map<std::string, uint64_t> folderHashes(const std::string& folder);

} // namespace zl::test
