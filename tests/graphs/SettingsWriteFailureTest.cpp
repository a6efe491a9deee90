// Saving the current scales, segments or graph format under a name in a
// folder no file may be made in (marked read-only: refused as root too):
// one message names the file and the system's reason, the name is not
// asked for again, and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/ProgramState.h"
#include "graphs/GraphFormatFile.h"
#include "graphs/GraphSettingsFiles.h"
#include "graphs/ScaleSettings.h"
#include "graphs/SegmentLayouts.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

TEST(SettingsFiles, AFailedWriteNamesTheFileAndTheSystemsReason)
{
    const struct {
        const char* folder;
        std::function<void(ProgramState&, test::FakeDialogs&)> save;
    } cases[] = {
        {kScaleSettingsFolder,
         [](ProgramState& s, test::FakeDialogs& d) {
             d.answerText("abc");
             EXPECT_FALSE(SaveScaleSettings(s, d, ScaleTexts{}));
         }},
        {kSegmentLayoutsFolder,
         [](ProgramState& s, test::FakeDialogs& d) {
             d.answerText("abc");
             EXPECT_FALSE(SaveSegmentLayout(s, d));
         }},
        {kGraphFormatsFolder,
         [](ProgramState& s, test::FakeDialogs& d) {
             GraphFormatChoices c;
             c.name = "abc";
             SavingFormats(s, d, kSaveGraphFormat, c);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        test::TempFolder home;
        ProgramState s;
        s.programFolder = home.path();
        test::FakeDialogs d;
        const std::string folder = home.file(c.folder);
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        d.autoOk = true;   // the failure is expected
        c.save(s, d);
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
        const std::vector<std::string> said = d.texts();
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.back(), "Could not write the file:\r\r    " + folder + "/abc\r\rPermission denied\r\rError number: 70");
        EXPECT_EQ(d.pendingAnswers(), 0u);
        EXPECT_TRUE(fs::is_empty(folder));
    }
}

} // namespace
} // namespace zl
