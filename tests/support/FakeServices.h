// Scripted services for tests. Every dialog the code under test shows is
// recorded; each must be matched by an answer the test scripted beforehand,
// or the test fails ("an unexpected dialog").
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/Services.h"

namespace zl::test {

struct ShownDialog {
    std::string kind;     // "message", "input", "open", "save", "folder", "inform"
    std::string title;
    std::string text;     // message text, prompt, or the info screen's lines joined by '\n'
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
};

class FakeDialogs : public Dialogs {
public:
    // Scripted answers, used in order. A message box with only OK needs no
    // script when `autoOk` is set.
    void answer(MsgAnswer a) { answers_.push_back({a, {}, false}); }
    void answerText(std::string text) { answers_.push_back({MsgAnswer::OK, std::move(text), false}); }
    void answerCancel() { answers_.push_back({MsgAnswer::Cancel, {}, true}); }
    bool autoOk = true;

    std::vector<ShownDialog> shown;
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
};

// A clock the test moves by hand; Delay advances it at once.
class FakeClock : public Clock {
public:
    double seconds = 12 * 3600.0;
    DateTime date{2026, 12, 14, 12, 0, 0};
    int yields = 0;
    double secondsSinceMidnight() override { return seconds; }
    DateTime now() override { return date; }
    void yield() override { ++yields; }
    void Delay(double s, const std::function<bool()>& stop = {}) override;
};

class FakeProcesses : public Processes {
public:
    struct Call { std::string what; std::string target; std::vector<std::string> args; };
    std::vector<Call> calls;
    bool result = true;
    bool openDocument(const std::string& path) override;
    bool openUrl(const std::string& url) override;
    bool startProgram(const std::string& program, const std::vector<std::string>& args) override;
};

// One of each, ready to hand to the code under test.
struct FakeServices {
    FakeDialogs dialogs;
    FakeClock clock;
    FakeProcesses processes;
    Services services{dialogs, clock, processes};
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

// Test files in memory and on disk.
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
// The source tree's folder (fixtures, shipped data).
std::string sourcePath(const std::string& relative);

} // namespace zl::test
