#include "calc/SplitTest.h"

#include <algorithm>
#include <filesystem>

#include "calc/LapFile.h"
#include "core/ShownPath.h"
#include "calc/NoiseSpikes.h"
#include "calc/TrimDat.h"
#include "core/AtomicFile.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/TextFile.h"
#include "core/VbText.h"
#include "library/EngineNumbers.h"
#include "library/HistoryLog.h"
#include "library/PathHelpers.h"
#include "library/ExampleCopy.h"
#include "library/SpecFile.h"

namespace zl {

namespace {

std::string numField(double v) { return Str(v) + " "; }
std::string numField(long long v) { return Str(v) + " "; }

std::string WithoutCfg(const std::string& name)
{
    if (name.size() >= 4 && EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".cfg"))
        return name.substr(0, name.size() - 4);
    return name;
}

} // namespace

std::string RunOrdinal(int k)
{
    if (k == 2) return "2nd";
    if (k == 3) return "3rd";
    return std::to_string(k) + "th";
}

std::string SplitLapFileText(double start, double end, int64_t first, int64_t length, int pairs)
{
    std::string line = numField(start) + "," + numField(end) + ",";
    for (int j = 0; j < pairs; ++j) {
        if (j > 0) line += ",";
        line += numField(static_cast<long long>(first + j * length)) + "," + numField(static_cast<long long>(length + j * length));
    }
    TextWriter w;
    w.line(numField(1LL));
    w.line(line + " ");
    return w.bytes();
}

bool OfferSplitTest(ProgramState& s, Dialogs& d, int N, const SplitWindows& w)
{
    if (N <= 1 || s.history.OpenConvertFlag != 0) return false;
    // The current test's data and lap files are cut and the new tests made
    // beside them (an example's in its own copy, made once the user agrees):
    // what is in the way is said before the offer.
    if (!OwnTestMayBeWritten(s, d, w.library, kTestRecordingFiles, {},
                             "The test can not be broken up into one test per run.  The runs found are kept in "
                             "the lap file."))
        return false;
    const std::string n = Str(static_cast<long long>(N));
    const std::string offer =
        "The Zephlog program is easier to run and understand if you download each individual run before making "
        "another.  However, this may not always be easy or possible.\r\r"
        "In that case, do you want the program to break up this test file (which appears to have" + n + " runs) into" +
        n + " different test files, one for each run found?  (recommend answering Yes)";
    if (d.message(offer, MsgButtons::YesNo, MsgIcon::Question, "Break Up Test File into" + n + " Test Files ?") !=
        MsgAnswer::Yes)
        return false;
    // Looked at again: the files may have changed while the question was up.
    if (!OwnCopyBeforeWriting(s, d, w.library, kTestRecordingFiles)) return false;

    // The runs as they were found; the summaries made on the way may load
    // the lap tables again.
    const RunsAndLaps runs = s.runs;
    auto A = [&](int k) -> int64_t { return k < static_cast<int>(runs.LapSegmentsA.size()) ? runs.LapSegmentsA[k][0] : 0; };
    auto B = [&](int k) -> int64_t { return k < static_cast<int>(runs.LapSegmentsB.size()) ? runs.LapSegmentsB[k][0] : 0; };
    auto time = [](const std::vector<double>& v, int k) { return k < static_cast<int>(v.size()) ? v[k] : 0.0; };
    auto write = [&](const std::string& path, const std::string& bytes, std::string* error) {
        return w.writeFile ? w.writeFile(path, bytes, error) : writeFileAtomic(path, bytes, error);
    };

    const std::string testPath = s.test.CurrentTestPath;
    const PathParts parts = SplitPath(testPath);
    const std::string folder = parts.Folder;
    const std::string datPath = TestFileOf(s, testPath, ".DAT");
    s.history.OpenConvertFlag = 1;
    if (s.ui.NewTestInProgress == 1) RunNumberFile(s, d, 1, testPath);

    auto stop = [&]() {
        s.history.OpenConvertFlag = 0;
        return false;
    };
    // One message for a failure: which test, what could not be written
    // (by its real path), and that the current test is as it was.
    auto failed = [&](const std::string& name, const std::string& why) {
        d.message("Problem saving " + name + " .\r\n\r\n" + why +
                      "\r\n\r\nThe test file was not broken up any further.  The current test keeps all its runs, "
                      "and its data and lap files have not been changed.",
                  MsgButtons::OK, MsgIcon::Exclamation);
        return stop();
    };
    auto notWritten = [](const std::string& what, const std::string& path, const std::string& error) {
        return "The " + what + " could not be written:\r\n\r\n    " + ShownPath(path) + "\r\n\r\n" + error + ".";
    };

    // The recording is read once: every new test's data file, the backup
    // and the current test's cut are made from it.
    const std::string datNative = NativePath(s, datPath);
    std::string recordingBytes;
    std::optional<DatFile> recording;
    {
        std::string readError;
        if (!readWholeFile(datNative, recordingBytes, &readError, kDataFileLimit))
            return failed(parts.BaseName,
                          "The test's data file " + datNative + " could not be read (" + readError + ").");
        recording = parseDatFile(recordingBytes, &readError);
        if (!recording)
            return failed(parts.BaseName, "The test's data file " + datNative + " is damaged (" + readError + ").");
    }
    const std::string_view recordingHeader =
        std::string_view(recordingBytes).substr(0, std::min(recordingBytes.size(), kDatHeader2Size));

    // The new tests' files are spelt as the current test's are.
    const std::string cfgExt = TestExtensionOf(s, testPath, ".cfg"), datExt = TestExtensionOf(s, testPath, ".DAT"),
                      lapExt = TestExtensionOf(s, testPath, ".LAP");
    std::string proposal = parts.BaseName, lastName;
    // The tests this split made and the names the user would not have
    // replaced: none is offered again.
    std::vector<std::string> passed;
    for (int k = 2; k <= N; ++k) {
        // Never a test there, nor one this split made (the run before
        // could have been given any name).
        proposal = NextFreeTestName(s, folder, proposal, passed);
        std::string name;
        for (;;) {
            ReadDatHeaderFromBytes(s, d, recordingHeader, datNative);
            const std::optional<std::string> answer =
                InputName(d, "Enter a new File Name for " + RunOrdinal(k) + " Run.", "Enter File Name", proposal);
            std::string text = answer.value_or("");
            if (!text.empty() && !EqualsNoCase(Right(text, 4), ".CFG")) text += ".cfg";
            s.files.EnteredName = Trim(text);
            if (!s.files.EnteredName.empty()) ValidateFileName(s, d, "Test File", 1, w.library);
            if (s.files.EnteredName.empty() || s.files.EnteredName == "-~~~999") {
                if (d.message("Do you want to try again to enter a File Name?\r\r"
                              "Click on No to Stop this process of breaking up this Test File into more than 1 Test "
                              "File.",
                              MsgButtons::YesNo, MsgIcon::Question, "Stop Breaking Up Test File into" + n +
                                                                        " Test Files ?") == MsgAnswer::Yes)
                    continue;
                return stop();
            }
            s.files.WorkFilePath = folder + "\\" + s.files.EnteredName;
            CheckTargetPath(s, d, 1, w.library);
            if (s.files.FileCheckResult == 0) {
                if (AskToReplace(d, NativePath(s, s.files.WorkFilePath),
                                 "This file already exists.  Do you want to replace it with this new file name?",
                                 MsgButtons::YesNo, MsgIcon::Exclamation, "File Already Exists") != MsgAnswer::Yes) {
                    // The next offer moves past the name refused (it may
                    // have been the offer itself, made meanwhile).
                    passed.push_back(WithoutCfg(s.files.EnteredName));
                    proposal = NextFreeTestName(s, folder, passed.back(), passed);
                    continue;
                }
            } else if (s.files.FileCheckResult == 1) {
                continue;
            }
            name = WithoutCfg(s.files.EnteredName);
            break;
        }
        const std::string base = folder + "\\" + name;

        // The new test's data file: the window from the end of the run before
        // to the end of this one.
        const int64_t L = B(k) - B(k - 1);
        std::string error;
        if (!TrimDatFile(s, d, base + datExt, static_cast<double>(B(k - 1)), static_cast<double>(B(k)), 1,
                         w.writeFile, &error, &*recording))
            return failed(name, error);
        const int pairs = LapMarkPairs(s.dat.DatIsV2 == 1, s.dat.DatHeader1.Channels);
        const std::string newLap = NativePath(s, base + lapExt);
        if (!write(newLap,
                   SplitLapFileText(time(runs.LapStartTime, k), time(runs.LapEndTime, k), A(k) - B(k - 1) + 1, L, pairs),
                   &error))
            return failed(name, notWritten("lap file", newLap, error));

        s.runs.CurrentRun = k - 1;
        if (w.buildResultsSummary) w.buildResultsSummary();

        // The spec file, copied from the current test's (a second try after
        // a failed one).
        std::string spec;
        const std::string newSpec = NativePath(s, base + cfgExt);
        bool copied = readWholeFile(NativePath(s, testPath), spec, &error);
        if (copied && !write(newSpec, spec, &error))
            copied = write(newSpec, spec, &error);
        if (!copied) return failed(name, notWritten("spec file", newSpec, error));
        d.message(name + " saved.  Click on OK to continue.");

        s.test.CurrentTestPath = base + cfgExt;
        s.history.AddTestForGraph = 0;
        AddTestToHistory(s, d, 1);
        s.test.CurrentTestPath = testPath;
        SplitCurrentTestPath(s);
        lastName = name;
        passed.push_back(name);
    }

    // Every new test is written: the current test keeps its first run, every
    // sample of it from the start of the recording to the run's last mark.
    // Its lap file is rewritten first and put back when the data file cannot
    // be cut, so the two always agree.
    // The recording is kept whole beside the test before it is cut (an
    // older backup, say from the noise-spike editor, is kept as it is).
    const std::string backup = NoiseBackupPath(datNative);
    {
        std::error_code ec;
        std::string copyError;
        if (!std::filesystem::exists(backup, ec) && !write(backup, recordingBytes, &copyError)) {
            return failed(parts.BaseName, "The data file\r\n\r\n    " + datNative +
                                              "\r\n\r\ncould not be copied to\r\n\r\n    " + backup + "\r\n\r\n(" +
                                              copyError + "), so it has not been cut.");
        }
    }
    ReadDatHeaderFromBytes(s, d, recordingHeader, datNative);
    const int64_t L1 = B(1);
    const int pairs = LapMarkPairs(s.dat.DatIsV2 == 1, s.dat.DatHeader1.Channels);
    const std::string lapPath = NativeTestFile(s, testPath, ".LAP");
    std::string oldLap, error;
    const bool hadLap = readWholeFile(lapPath, oldLap);
    if (!write(lapPath, SplitLapFileText(time(runs.LapStartTime, 1), time(runs.LapEndTime, 1), A(1), L1, pairs),
               &error))
        return failed(parts.BaseName, notWritten("lap file", lapPath, error));
    if (!TrimDatFile(s, d, {}, 0, static_cast<double>(L1), 2, w.writeFile, &error, &*recording)) {
        std::string putBack;
        if (hadLap) write(lapPath, oldLap, &putBack);
        return failed(parts.BaseName, error);
    }
    s.runs.LapSegmentsA = runs.LapSegmentsA;
    s.runs.LapSegmentsB = runs.LapSegmentsB;
    s.runs.CurrentRun = 0;
    if (w.buildResultsSummary) w.buildResultsSummary();
    SaveTestUnderItsName(s, d, w.library);

    // The last new test becomes the current test.
    s.files.FileOpFailed = 0;
    s.test.CurrentTestPath = folder + "\\" + lastName + cfgExt;
    SplitCurrentTestPath(s);
    s.files.WorkFilePath = s.test.CurrentTestFolder + "\\" + lastName + cfgExt;
    OpenFile(s, d, kOpenWorkFile, w.library);
    if (s.files.FileOpFailed == 1) d.message("Problem reading last file saved.");
    s.test.TestLoaded = 1;
    s.flags.DownloadFlagA = 0;
    AddTestToHistory(s, d, 1);
    if (w.library.setMainCaption) w.library.setMainCaption();
    d.message("You should open each of these new files and update Test Conds and Engine settings for these individual "
              "files, like: Weather, Coolant Temp, Oil Temp, etc Engine components and modifications\r\r"
              "The whole recording, as it was before the test was broken up, is kept in:\r\r    " + backup);
    s.history.OpenConvertFlag = 0;
    return true;
}

} // namespace zl
