/*
 * Puts the program's messages, prompts, file choices and notes to the user in Qt dialogs, or
 * answers them without a window when the options say the run is unattended. A call fills a
 * DialogRecord, takes its answer from the script or from a box that a build function made and
 * exec() ran, logs the record and returns. inform() goes the same way with a fixed answer. Texts
 * come in as Windows-1252 and reach Qt and the log as UTF-8; paths stay file system bytes and are
 * converted only to be shown or logged. The build functions show nothing themselves.
 */
#include "platform/QtDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtGlobal>

#include "core/Cp1252.h"
#include "platform/CommandWatch.h"
#include "platform/LeaveRule.h"
#include "platform/ShownText.h"
#include "platform/WindowOpening.h"

namespace zl {

namespace qtdialogs {

namespace {

// The dynamic property under which buildMessageBox leaves each button's MsgAnswer for answerOf to
// read back.
const char* const answerProperty = "zlAnswer";

// The message screen's design, in twips.
constexpr int screenLeftTwips = 1395;
constexpr int screenWidthTwips = 7155;

// A message, title or prompt: the program's words, with every name or path
// of the file system in them already turned into the program's text
// (ShownPath, TextOfName). So it is read by the program's one rule: "Ã±"
// in a name shows as "Ã±", never as "ñ".
std::string utf8Text(const std::string& cp1252)
{
    return normalizeLineBreaks(cp1252ToUtf8(cp1252));
}

// The return after the switch serves a value outside the enumeration; the cases have no default,
// so a compiler can warn of an enumerator left out.
QMessageBox::StandardButton standardButton(MsgAnswer a)
{
    switch (a) {
    case MsgAnswer::OK: return QMessageBox::Ok;
    case MsgAnswer::Cancel: return QMessageBox::Cancel;
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
    case MsgAnswer::Retry: return QMessageBox::Retry;
    case MsgAnswer::Abort: return QMessageBox::Abort;
    case MsgAnswer::Ignore: return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon boxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Decides two things for a box: whether Escape and the close button work, and which answer stands
// when no button was clicked.
bool hasCancel(MsgButtons buttons)
{
    for (MsgAnswer a : buttonsOf(buttons))
        if (a == MsgAnswer::Cancel)
            return true;
    return false;
}

// A message box that can refuse Escape and the close button: a Yes/No
// question must be answered by one of its buttons.
class MessageBox : public QMessageBox {
public:
    MessageBox(bool escapeAllowed, QWidget* parent) : QMessageBox(parent), escapeAllowed_(escapeAllowed) {}

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // The key is accepted, not passed on, so that neither QMessageBox nor a parent widget acts
        // on it.
        if (!escapeAllowed_ && e->matches(QKeySequence::Cancel)) {
            e->accept();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        // An ignored close event leaves the box on the screen and exec() running.
        if (!escapeAllowed_) {
            e->ignore();
            return;
        }
        QMessageBox::closeEvent(e);
    }

private:
    bool escapeAllowed_;
};

// The informing screen closes itself when another window takes over.
// It is a box: the window it informs about is not left for it.
class InfoDialog : public QDialog {
public:
    explicit InfoDialog(QWidget* parent) : QDialog(parent)
    {
        setProperty("zlBox", true);
        WhenLeft(*this, [this](QWidget*) {
            // The activation may be lost when the screen is already closed; accept() is then
            // skipped. While it shows, accept() ends exec() just as the OK button does.
            if (isVisible()) accept();
        });
    }
};

// May return null when the application has no screen; buildInfoScreen then counts with 96 dots per
// inch and an area of 1024 by 768.
QScreen* screenFor(QWidget* parent)
{
    if (parent && parent->screen())
        return parent->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

QString programText(const std::string& cp1252)
{
    return QString::fromStdString(utf8Text(cp1252));
}

// File system bytes go through asUtf8, not through the Windows-1252 conversion of programText,
// which would turn each byte of a UTF-8 name into a character of its own.
QString pathText(const std::string& bytes)
{
    return QString::fromStdString(asUtf8(bytes));
}

// The way back from pathText: the name in the encoding the file system calls take, with the
// system's own separators.
std::string pathBytes(const QString& path)
{
    return QFile::encodeName(QDir::toNativeSeparators(path)).toStdString();
}

QString nameFilter(const std::string& description, const std::string& patterns)
{
    // A description that already shows its patterns ("Test Files (*.cfg)")
    // loses them: the filter shows the list it really applies.
    QString desc = programText(description).trimmed();
    // Only a group at the very end goes, which is why the text is trimmed first: "Test Files
    // (*.cfg)" becomes "Test Files", while brackets in the middle stay.
    desc.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)$")));

    QStringList list;
    // Patterns may be parted by semicolons, blanks or both; SkipEmptyParts drops the empty piece
    // that a trailing separator would leave.
    const QStringList given =
        programText(patterns).split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
    // Each pattern is listed as given, in lower and in upper case, without repeats: "*.cfg" gives
    // "*.cfg *.CFG", and "*.Cfg" gives three entries.
    for (const QString& p : given)
        for (const QString& variant : {p, p.toLower(), p.toUpper()})
            if (!list.contains(variant))
                list << variant;
    const QString joined = list.join(QLatin1Char(' '));
    // Qt takes the patterns from the brackets at the end. Without a description the pattern list
    // stands in its place too, so the entry is not blank.
    return (desc.isEmpty() ? joined : desc) + QStringLiteral(" (") + joined + QLatin1Char(')');
}

// Makes the box without showing it. The text is cut while it is still Windows-1252, one byte to a
// character, so the cut cannot split a UTF-8 sequence. Only the box is shortened: message() logs
// the whole text.
std::unique_ptr<QMessageBox> buildMessageBox(const QString& title, const std::string& text, MsgButtons buttons,
                                             MsgIcon icon, int defaultButton, QWidget* parent)
{
    const std::vector<MsgAnswer> answers = buttonsOf(buttons);
    // Escape is let through where it has one clear meaning: Cancel, or the only button there is.
    // With Yes and No alone it is refused.
    const bool escape = hasCancel(buttons) || answers.size() == 1;
    auto box = std::make_unique<MessageBox>(escape, parent);
    box->setWindowTitle(title);
    // Plain text: a message such as "press the <space bar>" must not be
    // taken for markup.
    box->setTextFormat(Qt::PlainText);
    // Shown as far as a screen holds it (a message may name a path or a
    // line read from a damaged file).
    box->setText(QString::fromStdString(utf8Text(text.substr(0, static_cast<size_t>(kMaxMessageCharacters)))));
    box->setIcon(boxIcon(icon));
    const MsgAnswer wanted = defaultAnswer(buttons, defaultButton);
    for (MsgAnswer a : answers) {
        QPushButton* b = box->addButton(standardButton(a));
        // Keeps the program's own answer on the button, so that answerOf needs no second table
        // from Qt's buttons back to MsgAnswer.
        b->setProperty(answerProperty, static_cast<int>(a));
        if (a == wanted)
            box->setDefaultButton(b);
        if (a == MsgAnswer::Cancel || answers.size() == 1)
            box->setEscapeButton(b);
    }
    return box;
}

// Reads the answer off the clicked button. When none was clicked, or it bears no answer, the
// result is Cancel if the box offers it, else the default answer; message() falls back in the same
// way for a box that was destroyed.
MsgAnswer answerOf(const QMessageBox& box, MsgButtons buttons, int defaultButton)
{
    if (const QAbstractButton* b = box.clickedButton()) {
        const QVariant v = b->property(answerProperty);
        if (v.isValid())
            return static_cast<MsgAnswer>(v.toInt());
    }
    return hasCancel(buttons) ? MsgAnswer::Cancel : defaultAnswer(buttons, defaultButton);
}

std::unique_ptr<QInputDialog> buildInputBox(const QString& title, const std::string& prompt,
                                            const std::string& defaultText, QWidget* parent)
{
    auto box = std::make_unique<QInputDialog>(parent);
    box->setWindowTitle(title);
    box->setInputMode(QInputDialog::TextInput);
    box->setLabelText(QString::fromStdString(utf8Text(prompt)));
    // QInputDialog gives no access to its label, so it is looked for among the children, after
    // setLabelText has seen to it that it is there. Plain text keeps a prompt with angle brackets
    // from being read as markup.
    for (QLabel* label : box->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    box->setTextValue(QString::fromStdString(normalizeLineBreaks(cp1252ToUtf8(defaultText))));   // read back
    return box;
}

std::unique_ptr<QFileDialog> buildFileDialog(FileChoice kind, const FileDialogRequest& request, QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    // With no title given, Qt's own title for the kind of dialog stays.
    if (!request.title.empty())
        dialog->setWindowTitle(programText(request.title));
    switch (kind) {
    case FileChoice::Open:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        // ExistingFile refuses a name that is not there, whereas AnyFile below lets the user type
        // the name of a new file.
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    case FileChoice::Save:
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        break;
    case FileChoice::Folder:
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        break;
    }
    if (!request.startFolder.empty())
        dialog->setDirectory(pathText(request.startFolder));
    // A folder choice takes neither filters nor a default name, even if the request has them.
    if (kind != FileChoice::Folder) {
        QStringList filters;
        for (const auto& [description, patterns] : request.filters)
            filters << nameFilter(description, patterns);
        if (!filters.isEmpty())
            dialog->setNameFilters(filters);
        if (!request.defaultName.empty())
            dialog->selectFile(pathText(request.defaultName));
    }
    // The list of the files: each column as wide as its heading and its
    // values (as the folder's files come in), the last one taking the room
    // left, so that no name, size, type or date is cut while the list has
    // room, and the list scrolls where it has not.
    if (auto* list = dialog->findChild<QTreeView*>()) {
        // The tree view is the dialog's detailed list; where the dialog has none, the columns are
        // left alone.
        QHeaderView* headings = list->header();
        headings->setSectionResizeMode(QHeaderView::ResizeToContents);
        headings->setStretchLastSection(true);
    }
    // The window frame resizes it; a grip drawn in the corner would lie over
    // the buttons' row.
    dialog->setSizeGripEnabled(false);
    return dialog;
}

// Lays out the note in the design's size, grown to hold its text and held within the screen. The
// label, scroll area and button are made without a parent and get their owner when they are put
// into the scroll area or the layout, so deleting the dialog deletes them.
std::unique_ptr<QDialog> buildInfoScreen(const InfoScreen& screen, const QString& title, QWidget* parent)
{
    auto dialog = std::make_unique<InfoDialog>(parent);
    dialog->setWindowTitle(title);

    QStringList lines;
    for (const std::string& line : screen.lines)
        lines << programText(line);
    auto* body = new QLabel(lines.join(QLatin1Char('\n')));
    body->setObjectName(QStringLiteral("body"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the label follow the width of the view, so that its text wraps there instead of running
    // out sideways.
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);

    auto* ok = new QPushButton(programText(screen.buttonCaption));
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);

    auto* layout = new QVBoxLayout(dialog.get());
    layout->addWidget(scroll, 1);
    layout->addWidget(ok);

    QScreen* s = screenFor(parent);
    const double dpi = s ? s->logicalDotsPerInchY() : 96.0;
    // A twip is 1/1440 inch, and the 0.5 rounds to the nearest pixel: at 96 dots per inch the
    // width of 7155 twips gives 477 pixels and the left edge of 1395 gives 93.
    const auto px = [dpi](int twips) { return static_cast<int>(twips * dpi / 1440.0 + 0.5); };
    const QRect avail = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    const QMargins m = layout->contentsMargins();
    const int width = px(screenWidthTwips);
    const int textWidth = width - m.left() - m.right();
    // The height at which the wrapped text shows whole, so it must be asked for the width left
    // between the margins, not for the dialog's full width.
    const int needed =
        body->heightForWidth(textWidth) + layout->spacing() + ok->sizeHint().height() + m.top() + m.bottom();
    // The larger of design and need, but no more than the screen: a design of 200 pixels with 350
    // needed gives 350. What a capped height cuts off is reached by scrolling.
    const int height = std::min(std::max(px(screen.heightTwips), needed), avail.height());
    dialog->resize(width, height);
    // With neither a top nor a height in the design, the place is left to Qt.
    if (screen.topTwips > 0 || screen.heightTwips > 0) {
        // Moves the dialog up if it would pass the lower edge. The outer max matters at full
        // height: on 768 rows from 0, bottom() is 767, and 767 - 768 = -1 is brought back to 0.
        const int top = std::min(avail.top() + px(screen.topTwips), avail.bottom() - height);
        dialog->move(avail.left() + px(screenLeftTwips), std::max(avail.top(), top));
    }
    ok->setFocus();
    return dialog;
}

} // namespace qtdialogs

using namespace qtdialogs;

namespace {

// A question or note is owned by the window it is about: the window whose
// command or queued work asks it (a window's first opening asks before it
// is active), else the modal window up, else the active one.
QWidget* dialogParent()
{
    // Under an application of another class the cast gives null and the search goes on with the
    // modal window.
    if (auto* app = dynamic_cast<CommandApplication*>(QCoreApplication::instance()))
        if (QWidget* w = app->askingWindow())
            return w;
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    // May be null, when no window of the program is active; the dialog then has no owner.
    return QApplication::activeWindow();
}

// Joins with exactly one added slash where it is missing: "/a" and "b" give "/a/b", and so do
// "/a/" and "b". A name that starts with a slash is a full path and replaces the folder; an empty
// name gives the folder alone.
std::string joinPath(const std::string& folder, const std::string& name)
{
    if (name.empty())
        return folder;
    if (folder.empty() || name.front() == '/')
        return name;
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

} // namespace

QtDialogs::QtDialogs(std::string programTitle, DialogOptions options)
    : programTitle_(std::move(programTitle)), options_(std::move(options))
{
}

std::string QtDialogs::titleFor(const std::string& title) const
{
    return title.empty() ? programTitle_ : title;
}

// Reads the answers file anew for each dialog, so a change to it counts from the next one on.
// `why` is set only on failure, and the caller then passes a null script along with it.
std::optional<DialogScript> QtDialogs::loadScript(std::string& why) const
{
    std::string error;
    std::optional<DialogScript> script = DialogScript::load(options_.answersPath, &error);
    if (!script)
        why = "answers file unreadable: " + error;
    return script;
}

// An empty log path turns the log off. A record that cannot be written does not disturb the
// dialog: the first failure gives a warning, later ones are silent, though writing is still tried
// each time.
void QtDialogs::log(const DialogRecord& record)
{
    if (options_.logPath.empty())
        return;
    std::string error;
    if (!appendRecord(options_.logPath, record, &error) && !logFailureReported_) {
        logFailureReported_ = true;
        qWarning("Dialog log: %s", error.c_str());
    }
}

MsgAnswer QtDialogs::message(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title,
                             int defaultButton)
{
    const std::string shownTitle = titleFor(title);
    // The record holds the title and text in UTF-8, and the script is asked with these same
    // strings, so what the log shows is what an answer is looked up by.
    DialogRecord record{"message", utf8Text(shownTitle), utf8Text(text), buttonsName(buttons), {}, {}, {}};
    MsgAnswer answer;
    if (options_.unattended()) {
        std::string why;
        const std::optional<DialogScript> script = loadScript(why);
        const ScriptedMessage s =
            answerMessage(script ? &*script : nullptr, record.title, record.text, buttons, defaultButton, why);
        answer = s.answer;
        record.by = s.by;
    } else {
        std::unique_ptr<QMessageBox> box =
            buildMessageBox(QString::fromStdString(utf8Text(shownTitle)), text, buttons, icon, defaultButton, dialogParent());
        // exec() runs an event loop, in which the parent window may be destroyed and take the box
        // with it. The QPointer then turns null, and the unique_ptr must let go of its pointer, or
        // the box would be deleted twice. The other dialogs below do the same.
        const QPointer<QMessageBox> alive(box.get());
        // Has to come before exec(), which does not return until the box is answered.
        ShowWindowsBeingOpened();
        box->exec();
        if (!alive) {
            (void)box.release();   // its parent took it down
            answer = hasCancel(buttons) ? MsgAnswer::Cancel : defaultAnswer(buttons, defaultButton);
        } else {
            answer = answerOf(*box, buttons, defaultButton);
        }
        record.by = "user";
    }
    record.answer = answerName(answer);
    log(record);
    return answer;
}

// Returns the text in Windows-1252, or nothing when the user cancels or the box is destroyed. An
// empty text confirmed with OK is an answer, distinct from nothing.
std::optional<std::string> QtDialogs::input(const std::string& prompt, const std::string& title,
                                            const std::string& defaultText)
{
    const std::string shownTitle = titleFor(title);
    DialogRecord record{"input", utf8Text(shownTitle), utf8Text(prompt), "OK/Cancel", {}, {}, {}};
    std::optional<std::string> utf8Answer;
    if (options_.unattended()) {
        std::string why;
        const std::optional<DialogScript> script = loadScript(why);
        // The script works in UTF-8, so the default text is converted before it is offered as the
        // answer.
        const ScriptedChoice s = answerInput(script ? &*script : nullptr, record.title, record.text,
                                             cp1252ToUtf8(defaultText), why);
        utf8Answer = s.value;
        record.by = s.by;
    } else {
        std::unique_ptr<QInputDialog> box = buildInputBox(QString::fromStdString(utf8Text(shownTitle)), prompt, defaultText, dialogParent());
        const QPointer<QInputDialog> alive(box.get());
        ShowWindowsBeingOpened();
        const int result = box->exec();
        if (!alive)
            (void)box.release();
        else if (result == QDialog::Accepted)
            utf8Answer = box->textValue().toStdString();
        record.by = "user";
    }
    // Tests whether there is a value, not whether it is empty: an empty input is logged as "OK"
    // with an empty value.
    record.answer = utf8Answer ? "OK" : "Cancel";
    record.value = utf8Answer;
    log(record);
    if (!utf8Answer)
        return std::nullopt;
    // Converted back only here, after the log has taken the UTF-8 form.
    return utf8ToCp1252(*utf8Answer);
}

// The one path behind openFile, saveFile and chooseFolder. The result is a path in file system
// bytes, or nothing when cancelled.
std::optional<std::string> QtDialogs::choose(Choice kind, const FileDialogRequest& request)
{
    // Indexed by the number of the Choice, so its order must stay that of the enumeration.
    static const char* const kinds[] = {"open", "save", "folder"};
    const std::string defaultPath = joinPath(request.startFolder, request.defaultName);
    DialogRecord record{kinds[static_cast<int>(kind)], utf8Text(request.title), asUtf8(defaultPath), "OK/Cancel",
                        {}, {}, {}};
    std::optional<std::string> path;
    if (options_.unattended()) {
        std::string why;
        const std::optional<DialogScript> script = loadScript(why);
        // The value a plain OK stands for in the script. Opening without a default name has at
        // most a folder to offer, which is no file to open, so the value is empty; the other cases
        // take the joined path.
        const std::string okValue = kind == Choice::Open && request.defaultName.empty() ? std::string() : defaultPath;
        const ScriptedChoice s = answerChoice(script ? &*script : nullptr, record.title, record.text, okValue, why);
        path = s.value;
        record.by = s.by;
    } else {
        const FileChoice fc = kind == Choice::Open ? FileChoice::Open
                              : kind == Choice::Save ? FileChoice::Save
                                                     : FileChoice::Folder;
        std::unique_ptr<QFileDialog> dialog = buildFileDialog(fc, request, dialogParent());
        const QPointer<QFileDialog> alive(dialog.get());
        ShowWindowsBeingOpened();
        // A dialog destroyed by its parent leaves `path` without a value, which reads as Cancel
        // below. Only the first selected file is taken.
        const int result = dialog->exec();
        if (!alive)
            (void)dialog.release();
        else if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            path = pathBytes(dialog->selectedFiles().constFirst());
        record.by = "user";
    }
    record.answer = path ? "OK" : "Cancel";
    // The log gets a readable UTF-8 form, while the caller gets the bytes unchanged, so that a
    // name that is not valid UTF-8 still opens its file.
    if (path)
        record.value = asUtf8(*path);
    log(record);
    return path;
}

std::optional<std::string> QtDialogs::openFile(const FileDialogRequest& request)
{
    return choose(Choice::Open, request);
}

std::optional<std::string> QtDialogs::saveFile(const FileDialogRequest& request)
{
    return choose(Choice::Save, request);
}

// Has no default name to pass, so the start folder itself is the value a scripted OK gives.
std::optional<std::string> QtDialogs::chooseFolder(const std::string& title, const std::string& startFolder)
{
    FileDialogRequest request;
    request.title = title;
    request.startFolder = startFolder;
    return choose(Choice::Folder, request);
}

void QtDialogs::inform(const InfoScreen& screen)
{
    const std::string shownTitle = titleFor(screen.caption);
    std::string body;
    // Puts a line break before each line but the first, so the logged body has none at its end.
    for (size_t i = 0; i < screen.lines.size(); ++i)
        body += (i ? "\n" : "") + utf8Text(screen.lines[i]);
    // The answer is "OK" from the start, as a note can end in no other way, be it by the button,
    // by Escape or by another window taking over.
    DialogRecord record{"inform", utf8Text(shownTitle), body, utf8Text(screen.buttonCaption), "OK", {}, {}};
    // Unattended, no window is made and the answers file is not read; the record alone tells that
    // the note came up.
    if (options_.unattended()) {
        record.by = "script (closed at once)";
    } else {
        std::unique_ptr<QDialog> dialog = buildInfoScreen(screen, programText(shownTitle), dialogParent());
        const QPointer<QDialog> alive(dialog.get());
        ShowWindowsBeingOpened();
        dialog->exec();
        if (!alive)
            (void)dialog.release();
        record.by = "user";
    }
    log(record);
}

} // namespace zl
