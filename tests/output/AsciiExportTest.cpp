// The ASCII export of the results grid: the files of the option cases
// against golden files (tests/fixtures/ascii-export; run the test with
// ZL_WRITE_GOLDEN=1 to write them again after a deliberate change), the
// file name, the replace question and a failed write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/ProgramState.h"
#include "output/AsciiExport.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

// Builds a grid whose cells differ in the ways the export must handle: an empty cell, a leading
// blank, a star with and without a blank before it, headings with several blanks and a number of
// many digits. Each row here must have four cells, because the copy loop reads four from every row
// without looking at its length.
ResultsGrid exportGrid()
{
    const std::vector<std::vector<std::string>> rows = {
        {"RPM", "Corr Tq", "Corr HP Peak Value", "Fuel Flow"},
        {"3000", "412.3", " 235.5", ""},
        {"3200", "420.1*", "255.0 *", "95.4"},
        {"Aver", "416.2", "245.2", "123456.78901234567"},
    };
    ResultsGrid g;
    g.resize(static_cast<int>(rows.size()), 4);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < 4; ++c)
            g.at(static_cast<int>(r), static_cast<int>(c)) = rows[r][c];
    return g;
}

// With ZL_WRITE_GOLDEN set to anything, even "0", the golden file is written first and then read
// back, so the comparison passes and proves nothing in that run. The ASSERT leaves only this
// helper, so after a missing file the caller's loop still goes on to the next case.
void expectGolden(const std::string& name, const std::string& actual)
{
    const std::string path = std::string(ZL_SOURCE_DIR) + "/tests/fixtures/ascii-export/" + name;
    if (std::getenv("ZL_WRITE_GOLDEN"))
        test::writeFile(path, actual);
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(actual, test::readFile(path)) << name;
}

TEST(AsciiExport, TheOptionCasesAgainstTheirGoldenFiles)
{
    const ResultsGrid g = exportGrid();
    std::array<std::string, 9> summary{};
    // The entries carry line breaks of both kinds, CR LF in entry 1 and a lone CR in entry 2.
    // Entry 3 and the last three stay empty.
    summary[0] = "Run 2 of run3";
    summary[1] = "Peak Tq 420.1\r\nat 3200 RPM";
    summary[2] = "Peak HP 255.0\rat 3200";
    summary[4] = "Baro 29.92";
    summary[5] = "not written";
    // Options not named in a case keep their defaults. The comment and the summary are passed in
    // every case, but only the last one turns on the options for them.
    const struct {
        const char* name;
        AsciiExportOptions o;
    } cases[] = {
        {"plain.txt", {}},
        {"comma.txt", {.commaSeparated = true}},
        {"text.txt", {.includeText = true}},
        {"comma-text.txt", {.commaSeparated = true, .includeText = true}},
        {"columns.txt", {.includeText = true, .convertToColumns = true}},
        {"comments-summary.txt", {.includeText = true, .includeComments = true, .includeSummary = true}},
    };
    for (const auto& c : cases)
        expectGolden(c.name, AsciiExportText(g, c.o, "Cam B, 36 degrees", summary));
}

TEST(AsciiExport, CellRules)
{
    const AsciiExportOptions off{};
    AsciiExportOptions text;
    text.includeText = true;
    AsciiExportOptions commaText = text;
    commaText.commaSeparated = true;
    // Without commas the first two blanks of the heading become underscores and the third stays.
    // With commas the blanks can stay as they are.
    EXPECT_EQ(AsciiCellText("Corr HP Peak Value", text), "Corr_HP_Peak Value");
    EXPECT_EQ(AsciiCellText("Corr HP Peak Value", commaText), "Corr HP Peak Value");
    // With text off, a heading and an empty cell both come out as "0", so a row keeps its number
    // of fields.
    EXPECT_EQ(AsciiCellText("Corr HP", off), "0");
    EXPECT_EQ(AsciiCellText("", off), "0");
    EXPECT_EQ(AsciiCellText("", text), "");
    // With text off a number loses its leading blank and its star mark, while with text on the
    // star stays.
    EXPECT_EQ(AsciiCellText(" 255.0 *", off), "255.0");
    EXPECT_EQ(AsciiCellText("255.0*", text), "255.0*");
    // This cell keeps its text although the text option is off, unlike "Corr HP" above.
    EXPECT_EQ(AsciiCellText("aver 1", off), "aver 1");
}

struct AsciiWrite : ::testing::Test {
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    void SetUp() override { s.programFolder = folder.path(); }
};

TEST_F(AsciiWrite, NamesGoToTheProgramFolderAndAnExistingFileIsAskedAbout)
{
    const ResultsGrid g = exportGrid();
    // A successful write also shows a dialog, so the fake has to accept it before the first call.
    fake.dialogs.autoOk = true;
    EXPECT_EQ(WriteAsciiFile(s, fake.services, "export.txt", g, {}, false), AsciiWriteResult::Written);
    EXPECT_EQ(s.files.WorkFilePath, folder.file("export.txt"));
    EXPECT_EQ(fake.dialogs.shown.back().text, "ASCII Data File:\r\r    export.txt\r\rWritten");
    // Kept for the two later comparisons: the comma export of the same grid differs from this one,
    // so equal bytes prove that nothing was written and different bytes that the file was
    // replaced.
    const std::string first = test::readFile(folder.file("export.txt"));

    fs::create_directories(folder.file("out"));
    EXPECT_EQ(WriteAsciiFile(s, fake.services, folder.file("out/a.txt"), g, {}, true), AsciiWriteResult::Written);
    EXPECT_TRUE(fs::exists(folder.file("out/a.txt")));

    AsciiExportOptions comma;
    comma.commaSeparated = true;
    // No and Cancel both leave the old file alone but give different results: No only stops the
    // write, while Cancel also tells the caller to close the window.
    fake.dialogs.answer(MsgAnswer::No);
    EXPECT_EQ(WriteAsciiFile(s, fake.services, "export.txt", g, comma, false), AsciiWriteResult::Stopped);
    EXPECT_EQ(fake.dialogs.shown.back().title, "Data File Already Exists");
    EXPECT_EQ(test::readFile(folder.file("export.txt")), first);
    fake.dialogs.answer(MsgAnswer::Cancel);
    EXPECT_EQ(WriteAsciiFile(s, fake.services, "export.txt", g, comma, false), AsciiWriteResult::CloseWindow);
    fake.dialogs.answer(MsgAnswer::Yes);
    EXPECT_EQ(WriteAsciiFile(s, fake.services, "export.txt", g, comma, false), AsciiWriteResult::Written);
    EXPECT_NE(test::readFile(folder.file("export.txt")), first);

    EXPECT_EQ(WriteAsciiFile(s, fake.services, "  ", g, {}, false), AsciiWriteResult::Stopped);
    EXPECT_EQ(fake.dialogs.shown.back().text, "You must enter a valid file name first.");
}

TEST_F(AsciiWrite, AFailedWriteIsReportedAndLeavesNoFile)
{
    fake.dialogs.autoOk = true;
    const std::string full = folder.file("full.txt");
    {
        // The limit of 20 bytes is less than the export needs, so the write fails partway. The
        // inner block ends the limit before the checks below, so that it covers just the one
        // write.
        test::FileSizeLimit limit(20);
        EXPECT_EQ(WriteAsciiFile(s, fake.services, full, exportGrid(), {}, false), AsciiWriteResult::Failed);
    }
    EXPECT_NE(fake.dialogs.shown.back().text.find("could not be written"), std::string::npos);
    EXPECT_FALSE(fs::exists(full));
}

} // namespace
} // namespace zl
