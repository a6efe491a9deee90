/*
 * Hands documents and web addresses to other programs and tells the user what to do when that
 * fails. Text and web pages take one attempt through the desktop, after a message on how to come
 * back. A PDF goes first to the viewer stored in the configuration, then to the desktop, then to a
 * newly picked viewer. The features text is the exception: it is read here and passed to the
 * program's own report window. The Readme is copied first, and from there takes the path of a text
 * document.
 */
#include "shell/Documents.h"

#include <filesystem>

#include <unistd.h>

#include "core/AtomicFile.h"
#include "core/ShownPath.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/TextFile.h"

namespace zl {

namespace {

constexpr int kTextWindowFeatures = -2;

const char* const kNoViewer = "An appropriate viewer was not found on your system.";

// Accepts an absolute path to a regular file that this user may execute; a link counts as what it
// points to. The error_code form makes a path that can't be examined a plain false instead of an
// exception.
bool isProgram(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && path[0] == '/' && std::filesystem::is_regular_file(path, ec)
           && ::access(path.c_str(), X_OK) == 0;
}

// The PDF viewer picked in a file dialog; empty when none was picked.
std::string pickPdfViewer(Services& services)
{
    FileDialogRequest request;
    request.title = "Pick Acrobat File to Use";
    request.startFolder = "/usr/bin";
    request.filters = {{"Programs (*)", "*"}};
    const auto picked = services.dialogs.openFile(request);
    if (!picked || picked->empty())
        return {};
    if (!isProgram(*picked)) {
        services.dialogs.message("This file is not a program that can be started:\r\r    " + *picked);
        return {};
    }
    return *picked;
}

} // namespace

void ShowTextDocument(Services& services, const std::string& path, const std::string& title)
{
    services.dialogs.message("When you are finished viewing the " + title
                             + " document, click on the [X] box in the upper right corner to return to the "
                               "Zephlog Analyzer.");
    if (!services.processes.openDocument(path))
        services.dialogs.message(std::string(kNoViewer) + "\r\r    " + ShownPath(path));
}

void ShowWebPage(Services& services, const std::string& address, const std::string& title)
{
    services.dialogs.message("When you are finished viewing the '" + title
                             + "' web site, click on the [X] box in the upper right corner to return to the "
                               "Zephlog Analyzer.");
    if (!services.processes.openUrl(address))
        services.dialogs.message("We could not locate Internet Explorer on your computer.  Use your normal web "
                                 "browser and visit:\r\r    " + address
                                 + "\r\rTo see any info on recent updates on this and other Vantorell products.");
}

void ShowPdfDocument(ProgramState& s, Services& services, const std::string& baseName)
{
    // A reference, so each pick below is written straight into the configuration and is used first
    // next time. A cancelled or refused pick stores an empty path, which clears the earlier
    // choice.
    std::string& viewer = s.config.PdfViewerPath;
    const std::string document = s.path("\\TEXT\\" + baseName + ".pdf");
    bool told = false;
    // Several attempts may follow one another, and told keeps this message to one showing per
    // call.
    auto tell = [&] {
        if (!told)
            services.dialogs.message("When finished viewing the manual in Acrobat, click in the [x] box in the upper "
                                     "right corner of Acrobat to return to the Zephlog Analyzer.");
        told = true;
    };
    // A viewer the user picked opens the document; one that does not
    // start may be picked again.
    while (!viewer.empty()) {
        tell();
        if (services.processes.startProgram(viewer, {document}))
            return;
        const MsgAnswer again = services.dialogs.message(
            "Problem running:\r\r  " + document + "\r\rWith:\r\r" + viewer + " \"" + document
                + "\"\r\rThe program could not be started.  Do you want to try to find Acrobat or Acrobat Reader "
                  "again?",
            MsgButtons::YesNo, MsgIcon::Question, "Try Finding Acrobat or Acrobat Reader Again?");
        // Any answer but Yes ends the call here, without trying the desktop's viewer. Yes followed
        // by no usable pick leaves the loop with an empty path and goes on to the desktop.
        if (again != MsgAnswer::Yes)
            return;
        viewer = pickPdfViewer(services);
        if (viewer.empty())
            break;
    }
    // Without a viewer of its own the desktop's opens it; when there is
    // none, a viewer can be picked.
    tell();
    if (services.processes.openDocument(document))
        return;
    // Reached with viewer empty, so this pick replaces no stored choice. It gets a single attempt;
    // one that fails to start stays stored, and the next call offers to replace it.
    viewer = pickPdfViewer(services);
    if (!viewer.empty() && services.processes.startProgram(viewer, {document}))
        return;
    services.dialogs.message(std::string(kNoViewer) + "\r\r    " + document);
}

void ShowProFeatures(ProgramState& s, Services& services, const LibraryWindows& windows)
{
    const std::string path = s.path(kProFeaturesFile);
    FileLook look;
    auto reader = TextReader::open(path, look);
    if (!reader) {
        // Not found only when it is not there; one that does not read is named.
        services.dialogs.message(UnreadFileText(path, look, "Pro-Feat.txt file not found."));
        return;
    }
    std::string text, line;
    // The break goes before each line, so the text opens with an empty line and has no break at
    // its end; an empty file gives an empty text.
    while (reader->readLine(line))
        text += "\r\n" + line;
    // The report state is set before the window is asked to show, so that it already holds this
    // kind while the callback runs. The callback may be unset, and then only the state changes.
    s.report.TextWindowRefresh = 0;
    s.report.TextWindowKind = kTextWindowFeatures;
    if (windows.showTextReport)
        windows.showTextReport(text, kTextWindowFeatures, {});
}

void ShowReadme(const ProgramState& s, Services& services, const LibraryWindows& windows)
{
    const std::string copy = s.path(kReadmeCopy);
    std::string error;
    // The copy reports one failure for both files, so the source is looked at afterwards to tell
    // them apart: if it reads whole, the copy's own error is shown, otherwise the state of the
    // source is.
    if (!copyFileAtomic(s.path(kReadmeFile), copy, &error)) {
        // Not found only when it is not there: one that does not read is
        // named, and a copy that could not be written says why.
        const FileLook look = LookAtFile(s.path(kReadmeFile), kRecordingFileLimit);
        services.dialogs.message(look.whole() ? "The Readme could not be copied to\r\r    " + ShownPath(copy) +
                                                    "\r\r" + error
                                              : UnreadFileText(s.path(kReadmeFile), look,
                                                               "Readme.doc file not found.\r\r    " +
                                                                   ShownPath(s.path(kReadmeFile))));
        return;
    }
    ShowTextDocument(services, copy, "README.DOC");
}

} // namespace zl
