// Tests named as Save As and a download name them (".CFG", ".DAT", ".LAP"),
// in lower and in mixed case, in folders and under names that hold
// Windows-1252 letters and characters beyond it, with notes that hold both
// and bytes that only look like UTF-8 ("C3 B1"), through every output: each
// of their files is found whatever the case of its name, and every text is
// shown, printed and saved as it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <filesystem>
#include <functional>
#include <map>

#include <QLabel>
#include <QPainter>

#include "core/Cp1252.h"
#include "core/DiskSpace.h"
#include "core/Drives.h"
#include "core/InputFile.h"
#include "core/PrintJobs.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/SpecLayout.h"
#include "core/VbText.h"
#include "calc/LapFile.h"
#include "calc/SplitTest.h"
#include "calc/TrimDat.h"
#include "graphs/GraphLegend.h"
#include "graphs/GraphSettingsFiles.h"
#include "graphs/GraphPrint.h"
#include "graphs/GraphTitles.h"
#include "graphs/TextReportPrint.h"
#include "graphs/ui/GraphLegendPane.h"
#include "graphs/ui/GraphPictures.h"
#include "graphs/GraphWork.h"
#include "library/Backup.h"
#include "library/DataFile.h"
#include "library/HistoryLog.h"
#include "library/HistoryPrint.h"
#include "library/HistoryView.h"
#include "library/MediaCopy.h"
#include "library/NewTest.h"
#include "library/PathHelpers.h"
#include "shell/MainScreenPrint.h"
#include "library/Restore.h"
#include "library/SpecFile.h"
#include "output/AsciiExport.h"
#include "output/Emailing.h"
#include "output/PrintOptions.h"
#include "output/ReportPrint.h"
#include "support/qt/SmallReport.h"
#include "output/SpecSections.h"
#include "shell/ExternalDrive.h"
#include "shell/Startup.h"
#include "specs/SpecPrintout.h"
#include "support/FakeServices.h"
#include "support/TypedNames.h"
#include "platform/QtNetwork.h"
#include "platform/QtPrinter.h"
#include "support/qt/MailServer.h"
#include "support/qt/PdfPrinter.h"

namespace zl {
namespace {

namespace fs = std::filesystem;
using test::readFile;

const std::string kExample = "data/zlgdata/EXAMPLES/1 Inertia Dyno - 3 Pulls";
constexpr int kReadIntoCurrentTest = 3;

// A test of the corpus: its folder and name as this system spells them
// (UTF-8), the spelling of its three extensions, and the customer line and
// legend caption that show them upper- and lower-cased.
struct Named {
    const char* folder;
    const char* stem;
    std::array<const char*, 3> ext;
    const char* customer;
    const char* caption;
};

const Named kCorpus[] = {
    {"M\u00FCller \u2713", "GR\u00DCSSE \u20AC \u2713 \u65E5\u672C \u03A9 #1", {".CFG", ".DAT", ".LAP"},
     "M\u00DCLLER \u2713", "gr\u00FCsse \u20AC \u2713 \u65E5\u672C \u03C9 #1"},
    {"kunde caf\u00E9", "caf\u00E9 \u00C3\u00B1 run", {".cfg", ".dat", ".lap"}, "KUNDE CAF\u00C9",
     "caf\u00E9 \u00E3\u00B1 run"},
    {"Se\u00F1or", "Pr\u00FCfstand \u00D1", {".Cfg", ".dAt", ".LaP"}, "SE\u00D1OR", "pr\u00FCfstand \u00F1"},
};

// Notes in the program's text: Windows-1252 letters, bytes that also form
// UTF-8 for a character Windows-1252 has ("C3 B1", "C3 A9", "C2 B0") and
// characters beyond it, kept as UTF-8.
const std::string kNotes = "Gr\xFC\xDF" "e \xC3\xB1 Caf\xC3\xA9 25\xC2\xB0 \x80 \u2713 \u65E5\u672C";
// The same as a window shows and a printer prints it.
const std::string kNotesShown = "Gr\u00FC\u00DF" "e \u00C3\u00B1 Caf\u00C3\u00A9 25\u00C2\u00B0 \u20AC \u2713 \u65E5\u672C";

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A text as the printouts draw it: the shipped fonts draw all but the
// Japanese characters.
std::string Printable(std::string text)
{
    for (size_t at; (at = text.find("\u65E5\u672C")) != std::string::npos;)
        text.erase(at, 6);
    return text;
}

ReportPrintout report() { return test::SmallReport(kNotes); }

struct NamesAndLetters : ::testing::Test {
    test::TempFolder home, stick;
    test::PdfPrinter pdf;
    test::FakeServices& fake = pdf.fake;
    test::FakeDialogs& d = pdf.fake.dialogs;
    Services& services = pdf.services;
    ProgramState s;

    void SetUp() override
    {
        s.programFolder = home.path();
        s.layout = dynoEditionSpecLayout();
        s.prefs.HistoryLogSize = 25;
        fs::create_directories(home.file("zlgdata/EXAMPLES"));
        fs::copy(test::sourcePath("data/TEXT"), home.file("TEXT"), fs::copy_options::recursive);
        fake.drives.drives = AssignDriveLetters(home.path(), {}, ParseDriveMap("E = " + stick.path()));
        // The external drive E is the stick.
        services.drives = &fake.drives;
        s.files.ExternalDriveRoot = "E:\\";
        s.prefs.Pref[kPrefFloppyDrive] = 4;
    }

    std::string file(const Named& t, int k) const
    {
        return home.file(std::string("zlgdata/") + t.folder + "/" + t.stem + t.ext[static_cast<size_t>(k)]);
    }

    bool open(const std::string& path)
    {
        s.files.SpecFileKind = 0;
        s.files.WorkFilePath = path;
        s.files.FileOpFailed = 0;
        OpenFile(s, d, kReadIntoCurrentTest);
        return s.files.FileOpFailed == 0;
    }

    bool saveUnderItsName()
    {
        s.files.SpecFileKind = 0;
        s.files.SaveMode = 2;
        s.files.FileOpFailed = 0;
        d.autoOk = true;   // the first save says which characters an older installation cannot show
        SaveFile(s, d);
        d.autoOk = false;
        return s.files.FileOpFailed == 0;
    }

    // The test copied from a shipped example under its spelling, its notes
    // typed and saved: the current test.
    void make(const Named& t)
    {
        fs::create_directories(home.file(std::string("zlgdata/") + t.folder));
        const char* shipped[] = {".cfg", ".dat", ".lap"};
        for (int k = 0; k < 3; ++k)
            fs::copy_file(test::sourcePath(kExample + shipped[k]), file(t, k), fs::copy_options::overwrite_existing);
        ASSERT_TRUE(open(file(t, 0)));
        s.specs.notes.TestNotes = kNotes + "\r\n";   // as the comment box holds it
        s.test.TestChanged = 1;
        ASSERT_TRUE(saveUnderItsName());
    }

    // The text of the one PDF file `print` printed ("" when it printed
    // none), its questions answered OK.
    std::string printed(const std::function<bool()>& print)
    {
        const size_t before = pdf.files().size();
        d.autoOk = true;
        EXPECT_TRUE(print());
        d.autoOk = false;
        return pdf.files().size() == before + 1 ? test::PdfPrinter::text(pdf.files().back()) : std::string();
    }

    // The names in the test's folder.
    std::vector<std::string> folderNames(const Named& t) const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(home.file(std::string("zlgdata/") + t.folder)))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // How many files of the test's folder have each name before their
    // extension.
    std::map<std::string, int> filesByStem(const Named& t) const
    {
        std::map<std::string, int> files;
        for (const std::string& n : folderNames(t))
            ++files[n.substr(0, n.rfind('.'))];
        return files;
    }

    // The current test made from `t` and split into its three runs, the
    // second and third named `typed` + " 2" and " 3" in the input boxes.
    void makeAndSplit(const Named& t, const std::string& typed)
    {
        make(t);
        int runs = 0;
        ReadLapFile(s, d, runs);
        ASSERT_EQ(runs, 3);
        SplitWindows windows;
        windows.buildResultsSummary = [] {};
        d.answer(MsgAnswer::Yes);
        for (const char* n : {" 2", " 3"}) {
            d.answerText(typed + n);
            d.answer(MsgAnswer::OK);
        }
        d.answer(MsgAnswer::OK);
        d.autoOk = true;
        ASSERT_TRUE(OfferSplitTest(s, d, runs, windows));
        d.autoOk = false;
    }
};

TEST_F(NamesAndLetters, EveryOutputFindsEveryFileAndKeepsEveryText)
{
    test::TempFolder mailFolder;
    test::MailServer server(mailFolder.path());
    ASSERT_TRUE(server.ready()) << "aiosmtpd did not start (scripts/deps.sh installs python3-aiosmtpd)";
    s.prefs.EmailSettings[1] = "127.0.0.1";
    s.prefs.EmailSettings[2] = "dyno@shop.example";
    s.prefs.EmailSettings[4] = std::to_string(server.port());
    QtNetwork network;
    for (const Named& t : kCorpus) {
        SCOPED_TRACE(std::string(t.folder) + "/" + t.stem + t.ext[0]);
        make(t);
        std::vector<std::string> three;
        for (int k = 0; k < 3; ++k)
            three.push_back(fs::path(file(t, k)).filename().string());
        std::sort(three.begin(), three.end());
        const std::string name = TextOfName(t.stem);   // the test's name as the program's text
        {
            SCOPED_TRACE("save");
            EXPECT_EQ(folderNames(t), three) << "the save wrote its own file, and no other";
            const std::string saved = readFile(file(t, 0));
            EXPECT_TRUE(Holds(saved, "\r\n" + kNotes + "\r\n\r\n-9999\r\n"));
            ASSERT_TRUE(open(file(t, 0)));
            EXPECT_EQ(s.specs.notes.TestNotes.substr(0, kNotes.size()), kNotes);
            s.test.TestChanged = 1;
            ASSERT_TRUE(saveUnderItsName());
            EXPECT_EQ(readFile(file(t, 0)), saved) << "saved back byte for byte";
            // As the comment box shows it and hands it back.
            EXPECT_EQ(cp1252ToUtf8(kNotes), kNotesShown);
            EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(kNotes)), kNotes);
        }
        // Sends `files` over SMTP: each arrives under its name, byte for byte.
        const auto mailsWhole = [&](const std::vector<std::string>& files) {
            std::string entry;
            EmailSendRequest request;
            request.addressText = "a@one.example";
            request.messageText = "Run 1";
            request.attachments = files;
            request.network = &network;
            s.prefs.Pref[kPrefEmailProgram] = 0;
            d.autoOk = true;
            EXPECT_EQ(SendEmail(s, services, request, entry), EmailSendResult::Sent);
            d.autoOk = false;
            const auto received = server.messages();
            ASSERT_EQ(received.size(), 1u);
            const std::string out = home.file("decoded");
            const std::string parsed = test::parseWithPython(received[0], out);
            for (const std::string& f : files) {
                const std::string sent = fs::path(f).filename().string();
                EXPECT_EQ(readFile(out + "/" + sent), readFile(f)) << sent << "\n" << parsed;
            }
            fs::remove(received[0]);
            fs::remove_all(out);
        };
        {
            SCOPED_TRACE("e-mail of the test's files");
            const EmailAttachments a = ChooseAttachments(s, home.file("Desktop"), "");
            ASSERT_EQ(a.files.size(), 3u);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(a.files[static_cast<size_t>(k)], file(t, k));
            s.prefs.Pref[kPrefEmailProgram] = 2;
            fake.processes.calls.clear();
            std::string entry;
            EmailSendRequest request;
            request.addressText = "a@one.example";
            request.messageText = "Run 1";
            request.attachments = a.files;
            d.autoOk = true;
            EXPECT_EQ(SendEmail(s, services, request, entry), EmailSendResult::HandedOver);
            d.autoOk = false;
            ASSERT_EQ(fake.processes.calls.size(), 1u);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(std::count(fake.processes.calls[0].args.begin(), fake.processes.calls[0].args.end(),
                                     file(t, k)),
                          1);

            mailsWhole(a.files);
        }
        {
            SCOPED_TRACE("e-mail of the printed report as a PDF file");
            s.config.PrintOptions[kOptionTestComments] = 1;
            fs::create_directories(home.file("Desktop"));
            PrintOptionsWindows windows;
            windows.desktopFolder = [&] { return home.file("Desktop"); };
            windows.showEmailWindow = [] {};
            d.autoOk = true;
            EXPECT_EQ(PrintReportCommand(s, services, report(), true, windows), PrintCommandResult::HandedOver);
            d.autoOk = false;
            const EmailAttachments a = ChooseAttachments(s, home.file("Desktop"), "");
            ASSERT_EQ(a.files.size(), 1u);
            const std::string text = test::PdfPrinter::text(a.files[0]);
            EXPECT_TRUE(Holds(text, Printable(kNotesShown))) << text;
            EXPECT_TRUE(Holds(text, std::string("Customer: ") + t.customer)) << text;
            mailsWhole(a.files);
            ClearEmailFlags(s);
        }
        {
            SCOPED_TRACE("e-mail of the graph picture");
            QLabel graph(QString::fromStdString(cp1252ToUtf8(name)));
            graph.resize(320, 200);
            for (int lowRes : {0, 1}) {
                ASSERT_TRUE(EmailGraphicsFile(s, services, graph, lowRes));
                const EmailAttachments a = ChooseAttachments(s, home.file("Desktop"), "");
                ASSERT_EQ(a.files.size(), 1u);
                EXPECT_EQ(fs::path(a.files[0]).filename().string(), lowRes ? "LGraph.bmp" : "HGraph.bmp");
                mailsWhole(a.files);
                ClearEmailFlags(s);
            }
        }
        {
            SCOPED_TRACE("ASCII export");
            AsciiExportOptions o;
            o.includeComments = true;
            ResultsGrid grid;
            grid.resize(2, 2);
            grid.at(0, 0) = "RPM";
            grid.at(0, 1) = name;
            grid.at(1, 0) = "4000";
            grid.at(1, 1) = "300";
            const std::string typed = home.file(std::string("zlgdata/") + t.folder) + "/" + t.stem + ".txt";
            d.autoOk = true;
            EXPECT_EQ(WriteAsciiFile(s, services, typed, grid, o, true), AsciiWriteResult::Written);
            d.autoOk = false;
            const std::string written = readFile(typed);
            EXPECT_TRUE(Holds(written, kNotes)) << written;
            s.mail.EmailAsciiFile = 1;
            s.mail.EmailAsciiPath = s.files.WorkFilePath;
            const EmailAttachments a = ChooseAttachments(s, home.file("Desktop"), "");
            ASSERT_EQ(a.files.size(), 1u);
            EXPECT_EQ(readFile(a.files[0]), written);
            ClearEmailFlags(s);
            fs::remove(typed);
        }
        {
            SCOPED_TRACE("printed report");
            s.config.PrintOptions[kOptionTestComments] = 1;
            const ReportPrintout r = report();
            const size_t before = pdf.files().size();
            ASSERT_EQ(PrintReport(s, services, r), ReportPrintResult::Printed);
            ASSERT_EQ(pdf.files().size(), before + 1);
            const std::string text = test::PdfPrinter::text(pdf.files().back());
            // The shipped fonts draw all but the Japanese characters.
            EXPECT_TRUE(Holds(text, "Gr\u00FC\u00DF" "e \u00C3\u00B1 Caf\u00C3\u00A9 25\u00C2\u00B0 \u20AC \u2713")) << text;
            EXPECT_TRUE(Holds(text, "Test: " + cp1252ToUtf8(LeftChars(name, 8)))) << text;
            EXPECT_TRUE(Holds(text, std::string("Customer: ") + t.customer)) << text;
        }
        {
            SCOPED_TRACE("History Log and the graph legend");
            AddTestToHistory(s, d, 1);
            EXPECT_EQ(s.history.HistTitle[0], name);
            EXPECT_EQ(s.history.HistRunNo[0], "3") << "its lap file found";
            GraphWork w;
            s.graph.GraphSetCount = 1;
            s.graph.GraphLineCount = 1;
            s.graph.GraphLineCaption = {s.history.HistTitle[0]};
            const LegendDrawing legend =
                DrawLegend(s, w, 3000, 9615, 7230, [](const std::string& x, int) { return 4.0 * CharacterCount(x); });
            const auto caption = std::find_if(legend.items.begin(), legend.items.end(), [&](const LegendItem& it) {
                return it.kind == LegendItem::Text && cp1252ToUtf8(Trim(it.text)) == t.caption;
            });
            EXPECT_NE(caption, legend.items.end()) << t.caption;
        }
        {
            SCOPED_TRACE("graph, History Log and text report printouts");
            const std::string heading = std::string(t.stem) + t.ext[0];
            GraphPrintPictures pictures;
            // The window's graph: a frame filling its place.
            pictures.graph = [](PagePaint& page) {
                auto& qt = static_cast<QtPagePaint&>(page);
                qt.painter.drawRect(qt.rect);
                qt.painter.drawText(qt.rect, Qt::AlignCenter, "RPM");
            };
            // The legend as the graph window prints it, its line named by
            // the History Log's title of the test.
            GraphWork w;
            pictures.legend = [&](PagePaint& page) {
                auto& qt = static_cast<QtPagePaint&>(page);
                const PrintedLegend legend(qt.rect, *qt.painter.device(), qt.painter.font());
                legend.paint(qt.painter, DrawLegend(s, w, legend.twipsWide(), 9615, 7230, [&](const std::string& x, int size) {
                                 return legend.measure(x, size);
                             }));
            };
            s.graph.GraphLineCaption = {s.history.HistTitle[0]};
            d.answerText("Dyno day");
            std::string text = printed([&] { return PrintGraph(s, services, pictures); });
            EXPECT_TRUE(Holds(text, "Test: " + heading)) << text;
            EXPECT_TRUE(Holds(text, t.caption)) << text;
            EXPECT_TRUE(Holds(text, std::string("Customer: ") + t.folder)) << text;

            HistoryGridTexts grid{HistoryHeadings(s, 1), HistoryRowCells(s, 0)};
            d.answerText("Dyno day");
            text = printed([&] { return PrintHistoryLog(s, services, grid) == HistoryPrintResult::Printed; });
            // The heading's third of the page holds the name's first characters.
            EXPECT_TRUE(Holds(text, "Eng: " + QString::fromStdString(heading).left(10).toStdString())) << text;
            // The log's row: the test's path in lower case, as far as its column holds it.
            const QString path = "/" + QString::fromUtf8(t.folder) + "/" + QString::fromUtf8(t.stem);
            EXPECT_TRUE(Holds(text, path.toLower().left(20).toStdString())) << text;

            text = printed([&] { return PrintTextReport(s, services, kNotes, kTextWindowComments); });
            EXPECT_TRUE(Holds(text, "Test: " + heading)) << text;
            EXPECT_TRUE(Holds(text, Printable(kNotesShown))) << text;
        }
        {
            SCOPED_TRACE("the spec screens' printed notes, the History Log row and the graph titles list");
            EXPECT_TRUE(Holds(cp1252ToUtf8(EnginePrintNotes({"A", "B"}, "C", s.test.CurrentTestName, "now")),
                              "Test: " + std::string(t.caption)));
            EXPECT_TRUE(Holds(cp1252ToUtf8(DynoPrintNotes(s.test.CurrentTestName, "now")),
                              "Vehicle: " + std::string(t.caption)));
            EXPECT_EQ(cp1252ToUtf8(HistoryRowCells(s, 0)[2]), t.stem);
            // The titles list: a caption longer than its column shows its
            // first 16 characters.
            s.graph.GraphLineCaption = {name + " Run 3"};
            const TitleEntry line{TitleKind::Line, 0, "Grp 1:"};
            const QString whole = QString::fromUtf8(t.stem) + " Run 3";
            const QString shown = whole.size() > 18 ? whole.left(16) + "..." : whole;
            const std::string row = cp1252ToUtf8(TitleListRow(line.label, StdTitleName(s.graph, "", line), ""));
            EXPECT_TRUE(row.starts_with("Grp 1:   " + shown.toStdString())) << row;
        }
        {
            SCOPED_TRACE("trim");
            const std::string dat = readFile(file(t, 1));
            ASSERT_TRUE(TrimDatFile(s, d, "", 1, 20, 0));
            EXPECT_EQ(folderNames(t), three) << "the data file trimmed in place";
            EXPECT_NE(readFile(file(t, 1)), dat);
        }
        {
            SCOPED_TRACE("open from the external drive");
            const std::string away = stick.file(t.stem);
            for (int k = 0; k < 3; ++k)
                fs::copy_file(file(t, k), away + t.ext[static_cast<size_t>(k)], fs::copy_options::overwrite_existing);
            LibraryWindows w;
            const std::string into = home.file(std::string("zlgdata/Stick ") + t.folder + "/" + t.stem + t.ext[0]);
            fs::create_directories(fs::path(into).parent_path());
            w.showSaveDialog = [&](bool) {
                s.files.WorkFilePath = into;
                s.files.SaveMode = 3;
                SaveFile(s, d, w);
                s.test.CurrentTestPath = s.files.WorkFilePath;
                SplitCurrentTestPath(s);
            };
            d.answerText(away + t.ext[0]);
            d.autoOk = true;
            ASSERT_TRUE(OpenFromExternalDrive(s, services, w));
            d.autoOk = false;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(readFile(NativeTestFile(s, into, t.ext[static_cast<size_t>(k)])),
                          readFile(away + t.ext[static_cast<size_t>(k)]))
                    << t.ext[static_cast<size_t>(k)];
            EXPECT_EQ(s.specs.notes.TestNotes.substr(0, kNotes.size()), kNotes);
            d.shown.clear();
        }
    }
}

// A test split into one test per run: the new tests are written under
// their typed names as the disk spells them, and the current test's files
// are cut where they are, whatever the case of their names.
TEST_F(NamesAndLetters, SplitWritesEveryNewTestAndCutsTheFilesWhereTheyAre)
{
    for (const Named& t : kCorpus) {
        SCOPED_TRACE(std::string(t.folder) + "/" + t.stem + t.ext[0]);
        // The new tests' names as typed: a Windows-1252 letter and a
        // character beyond it.
        const std::string typed = "L\xE4uf \u2713";
        makeAndSplit(t, typed);
        if (HasFatalFailure())
            return;
        std::map<std::string, int> files = filesByStem(t);
        EXPECT_EQ(files[t.stem], 4) << "its three files cut in place and the whole recording kept beside them";
        for (const char* n : {" 2", " 3"})
            EXPECT_EQ(files["L\u00E4uf \u2713" + std::string(n)], 3) << n;
        // Spelt as the test split is spelt.
        EXPECT_EQ(s.test.CurrentTestName, typed + " 3" + t.ext[0]);
        EXPECT_EQ(readFile(s.test.CurrentTestPath).find(kNotes + "\r\n\r\n-9999\r\n") != std::string::npos, true);
        fs::remove_all(home.file(std::string("zlgdata/") + t.folder));
        d.shown.clear();
    }
}

// A name typed into an input box is the name on the disk, exactly: the
// tests a split makes, a new customer folder, a graph format's file. A
// test's name goes back to the disk as it was: the name the Save dialog
// offers, the test found again in the program's own folder at start-up.
TEST_F(NamesAndLetters, TypedNamesAreTheNamesOnTheDisk)
{
    const Named& t = kCorpus[1];   // its name holds "\u00C3\u00B1" too
    for (const test::TypedName& n : test::kTypedNames) {
        SCOPED_TRACE(n.disk);
        makeAndSplit(t, n.text);
        if (HasFatalFailure())
            return;
        std::map<std::string, int> files = filesByStem(t);
        for (const char* k : {" 2", " 3"})
            EXPECT_EQ(files[n.disk + std::string(k)], 3) << k;
        const std::string folder = home.file(std::string("zlgdata/") + t.folder + "/");
        EXPECT_EQ(s.test.CurrentTestName, n.text + std::string(" 3") + t.ext[0]);
        EXPECT_EQ(s.test.CurrentTestPath, folder + n.disk + " 3" + t.ext[0]);

        d.answerText(n.text);
        ASSERT_TRUE(AddCustomerFolder(s, d));
        EXPECT_TRUE(fs::is_directory(home.file(std::string("zlgdata/") + n.disk)));
        EXPECT_EQ(s.comms.SelectedTestFolder, n.disk);

        d.answerText(n.text);
        ASSERT_TRUE(SaveNamedSettings(s, d, kGraphFormatsFolder, "Graph Format", "format\r\n", kTextFileLimit));
        EXPECT_EQ(readFile(home.file(std::string(kGraphFormatsFolder) + "/" + n.disk)), "format\r\n");

        fs::remove_all(home.file(std::string("zlgdata/") + t.folder));
        fs::remove_all(home.file(std::string("zlgdata/") + n.disk));
        d.shown.clear();
    }

    make(t);
    s.files.SpecFileKind = 0;
    s.files.UseAdvancedDialog = 1;
    s.files.SaveMode = 3;
    d.answerCancel();
    SaveFile(s, d);
    ASSERT_FALSE(d.shown.empty());
    EXPECT_EQ(d.shown.back().kind, "save");
    EXPECT_EQ(d.shown.back().name, std::string(t.stem) + t.ext[0]);

    s.history.HistFile[0] = std::string("/gone/old/") + t.folder + "/" + t.stem + t.ext[0];
    s.test.CurrentTestPath.clear();
    ChooseCurrentTest(s, d);
    EXPECT_EQ(s.test.CurrentTestPath, file(t, 0));
}

// Backed up, lost and restored one test at a time: each comes back with its
// three files under their names, byte for byte.
TEST_F(NamesAndLetters, BackupAndRestoreBringBackEveryFileAsItWas)
{
    std::map<std::string, std::string> before;
    for (const Named& t : kCorpus) {
        make(t);
        for (int k = 0; k < 3; ++k)
            before[file(t, k)] = readFile(file(t, k));
    }
    // The stick as a mounted volume in drive E.
    Volume c, e;
    c.letter = 'C';
    c.mountFolder = home.path();
    e.letter = 'E';
    e.mountFolder = stick.path();
    fake.drives.drives = {c, e};
    FileCopier copier;
    BackupFrame frame;
    frame.show = [](bool) {};
    frame.setText = [](const std::string&) {};
    frame.redrawMainScreen = [] {};
    for (MsgAnswer a : {MsgAnswer::Yes, MsgAnswer::OK, MsgAnswer::Yes, MsgAnswer::OK})
        d.answer(a);
    Backup(s, fake.services, frame, copier);
    EXPECT_EQ(d.pendingAnswers(), 0u) << ::testing::PrintToString(d.texts());
    for (const auto& [path, bytes] : before)
        fs::remove(path);
    for (const Named& t : kCorpus) {
        SCOPED_TRACE(std::string(t.folder) + "/" + t.stem + t.ext[0]);
        for (MsgAnswer a : {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::OK})
            d.answer(a);
        d.answerText(stick.file(std::string("ZLG37-Backup/") + t.folder + "/" + t.stem + t.ext[0]));
        d.answer(MsgAnswer::No);
        d.answer(MsgAnswer::OK);
        Restore(s, fake.services, frame, copier, 1);
        EXPECT_EQ(d.pendingAnswers(), 0u) << ::testing::PrintToString(d.texts());
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(readFile(file(t, k)), before[file(t, k)]) << t.ext[static_cast<size_t>(k)];
        d.shown.clear();
    }
}

} // namespace
} // namespace zl

namespace zl {
namespace {

// A message that quotes a path or a typed name shows it as the disk spells
// it, every character whole, as the window that shows the program's text
// draws it.
TEST_F(NamesAndLetters, MessagesShowPathsAndTypedNamesAsTheyStand)
{
    const std::string name = "Gr\u00FC\u00DFe \u20AC \u2713 \u65E5\u672C";
    const std::string path = "/data/M\u00FCller \u2713/" + name + ".CFG";
    const std::pair<const char*, std::string> helpers[] = {
        {"unreadable file", FileProblemText(path, FileLookOf(EACCES))},
        {"damaged file", DamagedFileText(path, "short")},
        {"PDF file", PdfFailedText("The graph", path, "full")},
        {"lap file", LapFileFaultText(path, path)},
        {"disk space", DiskSpaceText(path, DiskSpace{})},
        {"a name pointing outside", OutsideNameText(path, "copied")},
        {"a missing lap file", LapFileUnreadText(path, FileLookOf(ENOENT))},
    };
    for (const auto& [what, text] : helpers)
        EXPECT_TRUE(Holds(cp1252ToUtf8(text), path)) << what << ": " << cp1252ToUtf8(text);

    LibraryWindows w;
    std::vector<std::string> notes;
    w.showInfoTip = [&](int) {
        notes.push_back(s.ui.InfoNoteText);
        return 0;
    };
    {
        SCOPED_TRACE("a typed name given its extension, and one that can not be used");
        s.files.EnteredName = name;
        ValidateFileName(s, d, "Test", 1, w);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_TRUE(Holds(cp1252ToUtf8(notes.back()), name + ".CFG")) << cp1252ToUtf8(notes.back());
        s.files.EnteredName = name + "?";
        d.autoOk = true;
        ValidateFileName(s, d, "Test", 1, w);
        d.autoOk = false;
        ASSERT_FALSE(d.shown.empty());
        EXPECT_TRUE(Holds(cp1252ToUtf8(d.shown.back().text), name + "?")) << cp1252ToUtf8(d.shown.back().text);
    }
    {
        SCOPED_TRACE("the data and lap files copied along with a test saved under a new name");
        const Named& t = kCorpus[0];
        make(t);
        const std::string into = home.file("zlgdata/" + name + "/" + name + ".CFG");
        fs::create_directories(fs::path(into).parent_path());
        notes.clear();
        s.files.SpecFileKind = 0;
        s.files.WorkFilePath = into;
        s.files.SaveMode = 3;
        d.autoOk = true;
        SaveFile(s, d, w);
        d.autoOk = false;
        ASSERT_FALSE(notes.empty());
        const std::string shown = cp1252ToUtf8(notes.back());
        // Each path as the disk writes it, one way through.
        EXPECT_TRUE(Holds(shown, std::string(t.folder) + "/" + t.stem)) << shown;
        EXPECT_TRUE(Holds(shown, name + "/" + name)) << shown;
    }
}

// Every printout that names the test or one of its files names it as the
// windows show it: a name this system wrote in UTF-8 ("Grüße", not
// "GrÃ¼ÃŸe") and a name an older installation wrote in Windows-1252, whose
// bytes "C3 B1" beside a lone "E9" stay "Ã±" ("Ã±y Café", never "ñy Café").
TEST_F(NamesAndLetters, EveryPrintoutNamesTheTestAsTheWindowsShowIt)
{
    const struct {
        std::string onDisk, shown;
    } names[] = {
        {"Gr\u00FC\u00DF" "e \u20AC \u2713 \u65E5\u672C", "Gr\u00FC\u00DF" "e \u20AC \u2713"},
        {"M\u00DCLLER \u00E9", "M\u00DCLLER \u00E9"},
        {"M\xDCLLER \xE9", "M\u00DCLLER \u00E9"},
        {"\xC3\xB1y Caf\xE9", "\u00C3\u00B1y Caf\u00E9"},
    };
    GraphPrintPictures pictures;
    // The window's graph: a frame filling its place.
    const auto graph = [](PagePaint& page) {
        auto& qt = static_cast<QtPagePaint&>(page);
        qt.painter.drawRect(qt.rect);
        qt.painter.drawText(qt.rect, Qt::AlignCenter, "RPM");
    };
    pictures.graph = graph;
    pictures.legend = [](PagePaint&) {};
    MainScreenPrintout screen;
    screen.grid.resize(2, 3);
    screen.grid.set(1, 1, "4000");
    for (size_t i = 0; i < screen.labels.size(); ++i)
        screen.labels[i] = "Label " + std::to_string(i);
    screen.comments = "Timing 32 degrees";
    screen.dataCaption = "Test Data";
    screen.graph = graph;
    const struct {
        const char* printout;
        std::function<bool()> print;
        const char* before;   // the text printed before the name
    } printouts[] = {
        {"main screen (Ctrl+P)", [&] { return PrintMainScreen(s, services, screen); }, ""},
        {"graph", [&] { d.answerText("Dyno day"); return PrintGraph(s, services, pictures); }, "Test: "},
        {"text report", [&] { return PrintTextReport(s, services, kNotes, kTextWindowComments); }, "Test: "},
        {"History Log",
         [&] {
             d.answerText("Dyno day");
             HistoryGridTexts grid{HistoryHeadings(s, 1), {"1", "12-14-26", "run"}};
             return PrintHistoryLog(s, services, grid) == HistoryPrintResult::Printed;
         },
         "Eng: "},
        {"report with the engine specs",
         [&] {
             s.config.PrintOptions = {};
             s.config.PrintOptions[kOptionEngineSpecs] = 1;
             return PrintReport(s, services, report()) == ReportPrintResult::Printed;
         },
         "Engine File: "},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(asUtf8(n.onDisk));
        s.test.CurrentTestPath = home.file("zlgdata/My-Tests/" + n.onDisk + ".cfg");
        SplitCurrentTestPath(s);
        s.test.EngineFilePath = home.file("ENGINE/" + n.onDisk);
        s.test.EngineFileName = SplitPath(s.test.EngineFilePath).FileName;
        for (const auto& p : printouts) {
            SCOPED_TRACE(p.printout);
            const std::string text = printed(p.print);
            EXPECT_TRUE(Holds(text, p.before + n.shown)) << text;
        }
    }
}

} // namespace
} // namespace zl
