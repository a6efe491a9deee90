// The program's documents and web pages, shown by other programs of the PC:
// text documents and web addresses go to the desktop's own program for
// them, PDF documents to the PDF viewer the user picked (else the
// desktop's). Each is handed over as one argument, never through a shell.
// The desktop's answer is no proof that anything opened, so every message
// after an attempt names the file or address.
#pragma once

#include <string>

#include "core/Maker.h"
#include "library/LibraryWindows.h"

namespace zl {

struct ProgramState;
struct Services;

// The shipped documents.
inline constexpr const char* kSupplementPdf = "DynoSupp";
inline constexpr const char* kInstallationPdf = "ZLGINSTR";
inline constexpr const char* kReadmeFile = "\\readme.doc";
inline constexpr const char* kReadmeCopy = "\\readme1.doc";
inline constexpr const char* kProFeaturesFile = "\\text\\pro-feat.txt";

// A plain-text document (native path) in the desktop's text editor.
void ShowTextDocument(Services& services, const std::string& path, const std::string& title);

// A web address in the desktop's web browser.
void ShowWebPage(Services& services, const std::string& address, const std::string& title);

// "TEXT\<baseName>.pdf" of the program folder in PdfViewerPath, when the
// user picked one, else in the desktop's PDF viewer. A viewer that does not
// start is offered to be picked again in a file dialog.
void ShowPdfDocument(ProgramState& s, Services& services, const std::string& baseName);

// The program-features text in the text report window.
void ShowProFeatures(ProgramState& s, Services& services, const LibraryWindows& windows);

// The Readme: "\readme.doc" is copied to "\readme1.doc" and the copy shown.
void ShowReadme(const ProgramState& s, Services& services, const LibraryWindows& windows);

} // namespace zl
