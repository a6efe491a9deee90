// Message boxes, input boxes, file and folder choices and the informing
// screen, shown with Qt Widgets.
//
// Texts arrive as the program's Windows-1252 bytes; a carriage return (alone
// or before a line feed) breaks a line. Paths (start folders, names chosen)
// are native bytes as the file system spells them. Every dialog can be
// written to a log and answered from a file without showing a window (see
// DialogScript.h).
#pragma once

#include <memory>
#include <string>

#include <QString>

#include "core/Services.h"
#include "platform/DialogScript.h"

class QDialog;
class QFileDialog;
class QInputDialog;
class QMessageBox;
class QWidget;

namespace zl {

class QtDialogs : public Dialogs {
public:
    // `programTitle` is shown by a message or input box given no title.
    explicit QtDialogs(std::string programTitle, DialogOptions options = DialogOptions::fromEnvironment());

    MsgAnswer message(const std::string& text, MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None,
                      const std::string& title = {}, int defaultButton = 0) override;
    std::optional<std::string> input(const std::string& prompt, const std::string& title = {},
                                     const std::string& defaultText = {}) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
    std::optional<std::string> chooseFolder(const std::string& title, const std::string& startFolder) override;
    void inform(const InfoScreen& screen) override;

    const std::string& programTitle() const { return programTitle_; }
    const DialogOptions& options() const { return options_; }

private:
    enum class Choice { Open, Save, Folder };
    std::optional<std::string> choose(Choice kind, const FileDialogRequest& request);
    std::string titleFor(const std::string& title) const;
    // The answers file, read afresh for every dialog so a driving script can
    // change it during a run; nullptr (with `why`) when it cannot be read.
    std::optional<DialogScript> loadScript(std::string& why) const;
    void log(const DialogRecord& record);

    std::string programTitle_;
    DialogOptions options_;
    bool logFailureReported_ = false;
};

// The windows behind the dialogs, built apart from showing them so that
// their contents can be checked.
namespace qtdialogs {

// A program text (Windows-1252, CR line breaks) as Qt shows it.
QString programText(const std::string& cp1252);
// Native path bytes to and from QString (bytes that are not valid UTF-8 are
// read as Windows-1252).
QString pathText(const std::string& bytes);
std::string pathBytes(const QString& path);
// One filter of a file choice: "Test Files (*.cfg)" with "*.cfg" gives
// "Test Files (*.cfg *.CFG)". Patterns are separated by ';' or blanks; each
// is offered in lower and upper case, as names on the disk are matched
// without regard to case.
QString nameFilter(const std::string& description, const std::string& patterns);

// The message box; its buttons carry their MsgAnswer in the property
// "zlAnswer". Escape and the window's close button answer Cancel where the
// box has Cancel, OK on a box with only OK, and do nothing otherwise.
std::unique_ptr<QMessageBox> buildMessageBox(const QString& title, const std::string& text, MsgButtons buttons,
                                             MsgIcon icon, int defaultButton, QWidget* parent = nullptr);
// The button clicked after the box closed; Cancel (or the default) when none.
MsgAnswer answerOf(const QMessageBox& box, MsgButtons buttons, int defaultButton);

std::unique_ptr<QInputDialog> buildInputBox(const QString& title, const std::string& prompt,
                                            const std::string& defaultText, QWidget* parent = nullptr);

enum class FileChoice { Open, Save, Folder };
std::unique_ptr<QFileDialog> buildFileDialog(FileChoice kind, const FileDialogRequest& request,
                                             QWidget* parent = nullptr);

// The informing screen: the body label is named "body", the button "ok".
// Laid out as the message screen: 7155 twips wide, 1395 twips from the
// left, `topTwips` from the top, at least `heightTwips` high (taller when
// the text needs it, never taller than the screen). It closes on its button
// (the space bar, as the button has the focus), Escape, or when another
// window is activated.
std::unique_ptr<QDialog> buildInfoScreen(const InfoScreen& screen, const QString& title, QWidget* parent = nullptr);

} // namespace qtdialogs

} // namespace zl
