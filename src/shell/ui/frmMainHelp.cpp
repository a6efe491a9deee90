// The main window's Help menu and Preferences command.
#include "shell/ui/frmMain.h"

#include <QAction>
#include <QTimer>

#include "core/ProgramState.h"
#include "graphs/ui/frmGraphColors.h"
#include "shell/Documents.h"
#include "shell/HelpPages.h"
#include "shell/ui/HelpForm.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmCmmdIntro.h"
#include "shell/ui/frmPref.h"

namespace zl {

void frmMain::connectHelpCommands()
{
    auto wire = [this](const char* item, auto handler) {
        built_.insert(item);
        QAction* a = items_.at(item);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, handler);
    };
    wire("mnuHelpHelp", [this] { ShowHelpTopic(s_, kHelpMain, false, this); });
    wire("mnuPreferences", [this] {
        frmPref* prefs = ShowPreferences(s_, services_, this);
        // Closing the Preferences activates the main window, whatever the
        // window system does: the screen is redrawn at once in the units
        // and settings just chosen. Asked from the event loop, after what
        // the closing itself left there (an activation still running lets
        // a new request pass).
        connect(prefs, &QDialog::finished, this,
                [this] { QTimer::singleShot(0, this, [this] { queueActivation(); }); });
        prefs->setTextDocumentOpener([this](const std::string& path, const std::string& title) {
            ShowTextDocument(services_, path, title);
        });
        prefs->setWebPageOpener([this](const std::string& url) { ShowWebPage(services_, url, url); });
        prefs->setGraphColorsOpener([this, prefs] {
            ShowGraphColors(s_, [this](int topic) { ShowHelpTopic(s_, topic, this); }, prefs);
        });
    });
    wire("mnuWindowsCommands", [this] {
        s_.ui.ChildFormOpen = 1;
        frmCmmdIntro intro(this);
        intro.exec();
        s_.ui.ChildFormOpen = 0;
    });
    wire("mnuAbout", [this] { ShowAbout(s_, services_, this); });
    wire("mnuOtherProducts", [this] { ShowAbout(s_, services_, this); });
    wire("mnuDisplaySupplement", [this] { ShowPdfDocument(s_, services_, kSupplementPdf); });
    wire("mnuHardware", [this] { ShowPdfDocument(s_, services_, kInstallationPdf); });
    wire("mnuReadme", [this] { ShowReadme(s_, services_, libraryWindows()); });
    wire("mnuQWNPro", [this] { ShowProFeatures(s_, services_, libraryWindows()); });
    wire("mnuWeb", [this] { ShowWebPage(services_, kMakerWebSite, kMakerWebSite); });
    wire("mnuEmail", [this] { showEmailWindow(); });
    wire("mnuEmailToKVO", [this] { showEmailWindow(); });
    wire("mnuRemoteAssistance2", [this] { ShowWebPage(services_, kRemoteHelpDownload2, kRemoteHelpDownload2); });
}

} // namespace zl
