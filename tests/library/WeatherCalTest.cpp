// The weather station's calibration file: only a missing file means no
// calibration yet; one that is there but cannot be read is named.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/InputFile.h"
#include "core/ProgramState.h"
#include "library/WeatherCal.h"
#include "support/FakeServices.h"
#include "support/FileStates.h"

namespace zl {
namespace {

TEST(WeatherCal, AFileThatIsThereButCannotBeReadIsNamed)
{
    using test::FileKind;
    for (FileKind kind : {FileKind::Missing, FileKind::Pipe, FileKind::Zero, FileKind::Folder, FileKind::Unreadable,
                          FileKind::OverLimit, FileKind::AtLimit}) {
        SCOPED_TRACE(test::FileKindName(kind));
        test::TempFolder folder;
        test::FakeDialogs dialogs;
        dialogs.autoOk = true;   // the messages are looked at
        ProgramState s;
        s.programFolder = folder.path();
        const std::string path = folder.file("WethrCal.kvo");
        test::PlantFile(path, kind, "Calibrated\r\n.5\r\n-1\r\n2\r\n", kSettingsFileLimit, '\n');
        const std::string before = test::FileFingerprint(path);
        LoadWeatherCal(s, dialogs);
        const auto texts = dialogs.texts();
        const bool named = std::any_of(texts.begin(), texts.end(),
                                       [&](const std::string& t) { return t.find(path) != std::string::npos; });
        EXPECT_EQ(named, kind != FileKind::Missing && kind != FileKind::AtLimit) << ::testing::PrintToString(texts);
        EXPECT_EQ(s.weather.WeatherCalMissing, kind == FileKind::AtLimit ? 0 : 1);
        EXPECT_EQ(test::FileFingerprint(path), before);
    }
}

} // namespace
} // namespace zl
