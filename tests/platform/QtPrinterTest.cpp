// The Qt printer service into PDF files: numbered files, page sizes in
// twips, text measured in the job's font, a discarded job leaves no file;
// and the special folders and running programs of the printing windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include "core/PrintJobs.h"
#include "platform/QtPrinter.h"
#include "platform/QtSystem.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

struct PdfFolder {
    test::TempFolder folder;
    PdfFolder() { setenv("ZEPHLOG_PRINTER_PDF", (folder.path() + "/out").c_str(), 1); }
    ~PdfFolder() { unsetenv("ZEPHLOG_PRINTER_PDF"); }
    std::vector<std::string> files() const
    {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder.path() + "/out", ec))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST(QtPrinter, JobsGoToNumberedPdfFiles)
{
    PdfFolder pdf;
    QtPrinter printer;
    std::string error;
    auto portrait = printer.startJob("", kPortrait, "one", error);
    ASSERT_NE(portrait, nullptr) << error;
    EXPECT_DOUBLE_EQ(portrait->pageWidth(), 12240);
    EXPECT_DOUBLE_EQ(portrait->pageHeight(), 15840);
    portrait->setFontName("Liberation Sans");
    portrait->setFontSize(12);
    // 12-point text is about 12 points high and "Xx" about a point and a
    // half wide per point.
    EXPECT_NEAR(portrait->textHeight(), 12 * 20 * 1.15, 12 * 20 * 0.2);
    EXPECT_GT(portrait->textWidth("Xx"), 12 * 20);
    EXPECT_LT(portrait->textWidth("Xx"), 12 * 20 * 2);
    portrait->printLine("Hello");
    EXPECT_DOUBLE_EQ(portrait->CurrentX, 0);
    EXPECT_DOUBLE_EQ(portrait->CurrentY, portrait->textHeight());
    EXPECT_TRUE(portrait->end());

    auto landscape = printer.startJob("Shop Printer", kLandscape, "two", error);
    ASSERT_NE(landscape, nullptr) << error;
    EXPECT_EQ(landscape->printerName(), "Shop Printer");
    EXPECT_DOUBLE_EQ(landscape->pageWidth(), 15840);
    landscape->printLine("Landscape");
    EXPECT_TRUE(landscape->end());

    auto dropped = printer.startJob("", kPortrait, "three", error);
    ASSERT_NE(dropped, nullptr);
    dropped->printLine("never printed");
    dropped->discard();
    EXPECT_EQ(pdf.files(), (std::vector<std::string>{"print-0001.pdf", "print-0002.pdf"}));

    // A job dropped without end() leaves nothing either.
    printer.startJob("", kPortrait, "four", error).reset();
    EXPECT_EQ(pdf.files().size(), 2u);
}

// Every kind of job, printer or PDF file: while it is open (its questions
// may be up for as long as the user likes, and the program may be ended
// then) its folder holds nothing, a job given up leaves nothing, and the
// file appears whole when the job ends.
TEST(QtPrinter, AFileAppearsOnlyWhenItsJobEnds)
{
    for (const bool pdfJob : {false, true}) {
        SCOPED_TRACE(pdfJob ? "PDF file" : "printer");
        PdfFolder pdf;
        fs::create_directories(pdf.folder.path() + "/out");
        QtPrinter printer;
        std::string error;
        const auto start = [&] {
            return pdfJob ? printer.startPdfJob(pdf.folder.path() + "/out/report.pdf", kPortrait, "x", error)
                          : printer.startJob("", kPortrait, "x", error);
        };
        auto given = start();
        ASSERT_NE(given, nullptr) << error;
        given->printLine("given up");
        given->newPage();
        EXPECT_TRUE(pdf.files().empty());
        given->discard();
        EXPECT_TRUE(pdf.files().empty());

        auto job = start();
        ASSERT_NE(job, nullptr) << error;
        job->printLine("printed");
        EXPECT_TRUE(pdf.files().empty());
        ASSERT_TRUE(job->end()) << job->error();
        const auto files = pdf.files();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0], pdfJob ? "report.pdf" : "print-0001.pdf");
        EXPECT_GT(fs::file_size(pdf.folder.path() + "/out/" + files[0]), 100u);
    }
}

TEST(QtPrinter, UnwritableFolderFailsWithItsName)
{
    test::TempFolder folder;
    std::FILE* f = std::fopen((folder.path() + "/file").c_str(), "w");
    std::fclose(f);
    setenv("ZEPHLOG_PRINTER_PDF", (folder.path() + "/file/pdf").c_str(), 1);
    QtPrinter printer;
    std::string error;
    EXPECT_EQ(printer.startJob("", kPortrait, "x", error), nullptr);
    EXPECT_NE(error.find("/file/pdf\" could not be made"), std::string::npos) << error;
    unsetenv("ZEPHLOG_PRINTER_PDF");
}

// The desktop: $XDG_DESKTOP_DIR, else the user's directories file, else
// ~/Desktop; named without being made, and made only when asked.
TEST(QtSystem, TheDesktopFolderTheUserNamed)
{
    test::TempFolder home;
    const auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    const auto oldHome = saved("HOME"), oldConfig = saved("XDG_CONFIG_HOME"), oldDesktop = saved("XDG_DESKTOP_DIR");
    setenv("HOME", home.path().c_str(), 1);
    const std::string config = home.file("conf");
    struct Case {
        const char* what;
        const char* variable;     // XDG_DESKTOP_DIR (nullptr: unset)
        const char* configHome;   // XDG_CONFIG_HOME below the home (nullptr: unset)
        const char* dirsFile;     // the user-dirs.dirs file there (nullptr: none)
        std::string expected;
    } cases[] = {
        {"the variable first", "/", "conf", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", ""},
        {"the file below $XDG_CONFIG_HOME", nullptr, "conf",
         "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
         "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n",
         home.file("Schreibtisch")},
        {"an absolute path in ~/.config's file", nullptr, nullptr, "XDG_DESKTOP_DIR=\"ABS/Bureau\"\n",
         home.file("elsewhere/Bureau")},
        {"a relative variable is passed over", "Desk", nullptr, nullptr, home.file("Desktop")},
        {"nothing named", nullptr, "conf", nullptr, home.file("Desktop")},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove_all(home.file(".config"), ec);
        fs::remove_all(config, ec);
        std::string variable;
        if (c.variable) {
            variable = std::string(c.variable) == "/" ? home.file("Bureau du jour") : c.variable;
            setenv("XDG_DESKTOP_DIR", variable.c_str(), 1);
            if (c.expected.empty())
                c.expected = variable;
        } else {
            unsetenv("XDG_DESKTOP_DIR");
        }
        const std::string configFolder = c.configHome ? home.file(c.configHome) : home.file(".config");
        if (c.configHome)
            setenv("XDG_CONFIG_HOME", configFolder.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        if (c.dirsFile) {
            std::string text = c.dirsFile;
            if (const size_t abs = text.find("ABS"); abs != std::string::npos)
                text.replace(abs, 3, home.file("elsewhere"));
            test::writeFile(configFolder + "/user-dirs.dirs", text);
        }
        fs::remove_all(c.expected, ec);
        EXPECT_EQ(GetSpecialFolderPath(kDesktopFolderId), c.expected);
        EXPECT_FALSE(fs::exists(c.expected));
        EXPECT_EQ(MakeSpecialFolder(kDesktopFolderId), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    restore("HOME", oldHome);
    restore("XDG_CONFIG_HOME", oldConfig);
    restore("XDG_DESKTOP_DIR", oldDesktop);
    EXPECT_EQ(GetSpecialFolderPath(5), "");
    EXPECT_EQ(MakeSpecialFolder(5), "");
}

TEST(QtSystem, RunningProgramsAndAcrobat)
{
    const auto names = RunningProgramNames();
    const std::string self = fs::path(QCoreApplication::applicationFilePath().toStdString()).filename().string();
    EXPECT_NE(std::find(names.begin(), names.end(), self), names.end()) << self;

    EXPECT_EQ(FindAcrobatIn({"bash", "evince", "okular"}), "");
    EXPECT_EQ(FindAcrobatIn({"bash", "AcroRd32", "Acrobat.exe", "acrobat2"}), "ACROBAT.EXE");

    // A running program named like the reader is found.
    test::TempFolder dir;
    const std::string reader = dir.file("acrobat-reader");
    fs::copy_file("/bin/sleep", reader);
    QProcess p;
    p.start(QString::fromStdString(reader), {"60"});
    ASSERT_TRUE(p.waitForStarted());
    EXPECT_EQ(FindRunningAcrobat(), "ACROBAT-READER");
    p.kill();
    p.waitForFinished();
}

} // namespace
} // namespace zl
