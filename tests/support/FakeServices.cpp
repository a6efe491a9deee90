/*
 * Stands in for dialogs, clock and processes with objects a test scripts, and builds files and
 * folders on disk. The FakeDialogs methods that show a dialog go through next(), which tells the
 * EventLoopWatch() function, records the dialog, runs onShow and then takes the oldest scripted
 * answer. The clock moves a counter instead of waiting, and process calls are recorded and given
 * the result the test chose. TempFolder and FileSizeLimit undo in their destructors what their
 * constructors set up.
 */
#include "support/FakeServices.h"

#include "core/ProgramFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace zl::test {

FileSizeLimit::FileSizeLimit(long long bytes)
{
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    // Only the soft limit is changed. The hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    soft_ = r.rlim_cur;
    handler_ = std::signal(SIGXFSZ, SIG_IGN);   // the write fails instead
    r.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &r);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    // The limit goes back before the signal handler: in the other order a write past the limit in
    // between could raise SIGXFSZ with its default action, which ends the process.
    r.rlim_cur = static_cast<rlim_t>(soft_);
    setrlimit(RLIMIT_FSIZE, &r);
    std::signal(SIGXFSZ, handler_);
}

// Reports a failure without throwing, so it can run while the test unwinds. The first answer left
// over is described as Cancel, as its quoted text, or as the number of its MsgAnswer.
FakeDialogs::~FakeDialogs()
{
    if (answers_.empty() || unusedAllowedBecause_)
        return;
    const Scripted& first = answers_.front();
    ADD_FAILURE() << answers_.size() << " scripted dialog answer(s) never asked for; the first: "
                  << (first.cancel ? std::string("Cancel") : !first.text.empty() ? "\"" + first.text + "\""
                                                                                  : "answer " + std::to_string(static_cast<int>(first.answer)))
                  << ".  A question the code no longer asks?";
}

std::vector<std::string> FakeDialogs::texts() const
{
    std::vector<std::string> out;
    for (const auto& d : shown)
        out.push_back(d.text);
    return out;
}

std::function<void(const std::string& what)>& EventLoopWatch()
{
    // One function for the whole test program, made at the first call. It is returned by
    // reference, so a test sets it by assigning to the result; while it is empty, callers skip it.
    static std::function<void(const std::string&)> watch;
    return watch;
}

// The answer is taken from the queue last. If onShow throws, the dialog is already in `shown` but
// its answer is still queued for the next one.
FakeDialogs::Scripted FakeDialogs::next(const ShownDialog& d)
{
    if (EventLoopWatch()) EventLoopWatch()("the " + d.kind + " \"" + (d.title.empty() ? d.text.substr(0, 40) : d.title) + "\"");
    shown.push_back(d);
    if (onShow)
        onShow(d);
    // The defaults apply only when the queue is empty. With answers pending, even an inform screen
    // or an OK message under autoOk uses one up, which shifts the answers meant for later
    // questions.
    if (answers_.empty()) {
        if (autoOk && d.kind == "message" && d.buttons == MsgButtons::OK)
            return {MsgAnswer::OK, {}, false};
        if (d.kind == "inform")
            return {MsgAnswer::OK, {}, false};
        ADD_FAILURE() << "unexpected " << d.kind << " dialog: title \"" << d.title << "\" text \"" << d.text << "\"";
        // ADD_FAILURE does not stop the test, so the caller still needs an answer; Cancel becomes
        // nullopt in the methods that return text.
        return {MsgAnswer::Cancel, {}, true};
    }
    Scripted s = answers_.front();
    answers_.pop_front();
    return s;
}

MsgAnswer FakeDialogs::message(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                               int defaultButton)
{
    return next({"message", title, text, buttons, icon, defaultButton}).answer;
}

std::optional<std::string> FakeDialogs::input(const std::string& prompt, const std::string& title,
                                              const std::string& defaultText)
{
    ShownDialog shown{"input", title, prompt};
    shown.name = defaultText;
    // An answer scripted with answer() has no text and is not a cancel, so it comes back here as
    // an empty string rather than nullopt.
    Scripted s = next(shown);
    if (s.cancel) return std::nullopt;
    return s.text;
}

std::optional<std::string> FakeDialogs::openFile(const FileDialogRequest& r)
{
    ShownDialog shown{"open", r.title, r.startFolder};
    shown.name = r.defaultName;
    Scripted s = next(shown);
    if (s.cancel) return std::nullopt;
    return s.text;
}

std::optional<std::string> FakeDialogs::saveFile(const FileDialogRequest& r)
{
    ShownDialog shown{"save", r.title, r.startFolder};
    shown.name = r.defaultName;
    Scripted s = next(shown);
    if (s.cancel) return std::nullopt;
    return s.text;
}

std::optional<std::string> FakeDialogs::chooseFolder(const std::string& title, const std::string& start)
{
    Scripted s = next({"folder", title, start});
    if (s.cancel) return std::nullopt;
    return s.text;
}

void FakeDialogs::inform(const InfoScreen& screen)
{
    std::string body;
    for (size_t i = 0; i < screen.lines.size(); ++i)
        body += (i ? "\n" : "") + screen.lines[i];
    next({"inform", screen.caption, body});
}

// The yield is counted and the watch told even when `stop` ends the wait at once; in that case the
// time stands still. Otherwise Delay(2.5) takes the clock from 43200 to 43202.5. `stop` is asked
// once, before the time moves.
void FakeClock::Delay(double s, const std::function<bool()>& stop)
{
    ++yields;
    if (EventLoopWatch()) EventLoopWatch()("a wait of " + std::to_string(s) + " s");
    if (stop && stop()) return;
    seconds += s;
}

void FakeClock::after(double s, std::function<void()> then)
{
    // The time passes even when `then` is held back, so a held function later runs at whatever
    // time the clock has reached by then.
    seconds += s;
    if (holdLater)
        later.push_back(std::move(then));
    else
        then();
}

bool FakeProcesses::openDocument(const std::string& path)
{
    // The call is recorded before its outcome is decided, so failed attempts show up in `calls`
    // too. `failing` is matched against the exact string.
    calls.push_back({"document", path, {}});
    return result && std::find(failing.begin(), failing.end(), path) == failing.end();
}

bool FakeProcesses::openUrl(const std::string& url)
{
    calls.push_back({"url", url, {}});
    return result && std::find(failing.begin(), failing.end(), url) == failing.end();
}

bool FakeProcesses::startProgram(const std::string& program, const std::vector<std::string>& args)
{
    calls.push_back({"program", program, args});
    return result && std::find(failing.begin(), failing.end(), program) == failing.end();
}

ProgramRun FakeProcesses::runProgram(const std::string& program, const std::vector<std::string>& args,
                                     Cancellation*)
{
    calls.push_back({"run", program, args});
    if (!result || std::find(failing.begin(), failing.end(), program) != failing.end())
        return {};
    return runResult;
}

TempFolder::TempFolder()
{
    static std::atomic<int> counter{0};
    std::random_device rd;
    std::ostringstream name;
    // The process id separates test programs running side by side, the counter separates folders
    // within one process, and the random number guards against leftovers from an earlier process
    // with the same id.
    name << "zephlog-test-" << ::getpid() << "-" << counter++ << "-" << rd();
    path_ = (std::filesystem::temp_directory_path() / name.str()).string();
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder()
{
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::map<std::string, uint64_t> folderHashes(const std::string& folder)
{
    std::map<std::string, uint64_t> out;
    std::error_code ec;
    // An error, such as a folder that does not exist, ends the walk quietly with what was gathered
    // so far.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::string bytes = readFile(it->path().string());
        uint64_t h = 1469598103934665603ull;   // FNV-1a
        // Without the cast, a char above 0x7F could be sign-extended where char is signed and flip
        // the upper bits of the hash.
        for (char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
        out[std::filesystem::relative(it->path(), folder).generic_string()] = h;
    }
    return out;
}

std::string readFile(const std::string& path)
{
    // In one read: the walks read every file of the program's folder at each
    // step, and a character at a time that is most of their time in a
    // sanitized build.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened gives an empty string, the same as an empty file.
    if (in) bytes << in.rdbuf();
    return bytes.str();
}

std::string sourcePath(const std::string& relative)
{
    return std::string(ZL_SOURCE_DIR) + "/" + relative;
}

bool seedTestProgramFolder(const std::string& programFolder)
{
    namespace fs = std::filesystem;
    // Both statics are set up once, at the first call, and the folder must come first because `ok`
    // is computed by seeding into it. It is removed when the test program exits.
    static TempFolder seeded;
    static const bool ok = seedProgramFolder(seeded.file("zephlog"), sourcePath("data"));
    std::error_code ec;
    const bool empty = !fs::exists(programFolder, ec) || fs::is_empty(programFolder, ec);
    // The copy is used only for a missing or empty folder. If the shared seeding failed or the
    // folder could not be examined, the target is seeded directly and that result counts.
    if (!ok || ec || !empty)
        return seedProgramFolder(programFolder, sourcePath("data"));
    fs::create_directories(programFolder, ec);
    fs::copy(seeded.file("zephlog"), programFolder, fs::copy_options::recursive, ec);
    return !ec;
}

} // namespace zl::test
