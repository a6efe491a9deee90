/*
 * Edits the texts that go with a graph printout and chooses which of them are included. refresh()
 * is the centre: it finds the selected graph line and fills the title, the notes and the graph
 * comment from the program-wide state, then enables and colours them by the check boxes. The text
 * handlers write each change straight back to that state, so a refresh loses no typing. Filling a
 * box must not count as an edit, which is what the two flags and the signal blockers are for. The
 * include choices alone wait until the window closes.
 */
#include "graphs/ui/frmGrCom.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "platform/LeaveRule.h"
#include "platform/PaletteColor.h"
#include "platform/ShownText.h"
#include "platform/TextBox.h"
#include "platform/WindowOpening.h"

namespace zl {

namespace {

constexpr int kHelpTopicComments = 567;
// Serves both as the index into InfoTipFlags and as the number of the note to show.
constexpr int kNoteCommentEdit = 19;
// Must equal the size of option3D1_ in the class. Graph lines past the fifteenth have no button
// and can not be selected here.
constexpr int kDataSetButtons = 15;
// Indexes into check1_, in the order of the captions given to the boxes. The first three also
// index captions_ and the boxes array in refresh(), so the orders have to agree.
constexpr int kIncludeSummaries = 0, kIncludeComments = 1, kIncludeGraphComment = 2, kIncludeDataTable = 3;
constexpr int kTextOn = 0, kTextOff = 7, kCaptionOff = 8;   // palette colours

// Notes are kept with CR LF line breaks in Windows-1252.
QString notesText(const std::string& notes) { return QString::fromStdString(cp1252ToUtf8(Replace(notes, "\r\n", "\n"))); }
// The reverse of notesText(): the text goes back to Windows-1252 and each LF becomes CR LF, so
// "a\nb" is kept as "a\r\nb".
std::string notesOf(const QPlainTextEdit& box)
{
    return Replace(utf8ToCp1252(EditorText(box).toStdString()), "\n", "\r\n");
}

// Sets two roles because labels draw with WindowText and edit boxes with Text; one function then
// serves both kinds of widget.
void setTextColor(QWidget* w, int color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, PaletteColor(color));
    p.setColor(QPalette::Text, PaletteColor(color));
    w->setPalette(p);
}

} // namespace

frmGrCom::frmGrCom(ProgramState& s, Services& services, GraphToolWindows tools, QWidget* parent)
    : QDialog(parent), s_(s), services_(services), tools_(std::move(tools)),
      activation_(s.steps, *this, "zl::frmGrCom: activation", [this] {
          // This is the work that event() queues when the window becomes active again. loading_
          // marks the refill as no edit of the user's.
          loading_ = true;
          refresh();
          loading_ = false;
      })
{
    setObjectName("frmGrCom");
    setWindowTitle("Printed Graph Comments");
    // Another window of the program taking over closes it, unless one of
    // its own windows is open.
    CloseWhenLeft(s_.steps, *this, [this] { return s_.ui.ChildFormOpen == 1; });
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);

    frame_ = new QGroupBox(this);
    frame_->setObjectName("Frame1");
    auto* sets = new QGridLayout(frame_);
    auto* setGroup = new QButtonGroup(this);
    for (int i = 0; i < kDataSetButtons; ++i) {
        auto* b = new QRadioButton(frame_);
        b->setObjectName(QString("Option3D1_%1").arg(i));
        setGroup->addButton(b, i);
        // Eight buttons to a row: i = 9 goes to row 1, column 1.
        sets->addWidget(b, i / 8, i % 8);
        option3D1_[static_cast<size_t>(i)] = b;
    }
    // idClicked comes from user clicks only, so checking the first button while loading does not
    // run refresh() early. The id is ignored because refresh() looks for the checked button
    // itself.
    connect(setGroup, &QButtonGroup::idClicked, this, [this](int) { refresh(); });
    grid->addWidget(frame_, 0, 0, 1, 2);

    captions_[0] = new QLabel("Test Summary", this);
    summaryNote_ = new QLabel("Test Summaries are created by the program and include valve and port sizes, test times "
                              "and dates, etc.  They can not be changed by the user.",
                              this);
    summaryNote_->setWordWrap(true);
    grid->addWidget(captions_[0], 1, 0);
    grid->addWidget(summaryNote_, 2, 0);

    auto* titleBox = new QWidget(this);
    auto* titleLayout = new QVBoxLayout(titleBox);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addWidget(new QLabel("Graph Title", titleBox));
    label2_ = new QLabel(titleBox);
    label2_->setObjectName("Label2");
    label2_->setFrameShape(QFrame::Panel);
    label2_->setFrameShadow(QFrame::Sunken);
    // A QLabel has no click signal, so the filter catches the mouse press that explains why this
    // title can not be edited.
    label2_->installEventFilter(this);
    text2_ = new QLineEdit(titleBox);
    text2_->setObjectName("Text2");
    // The title box sits where the standard title's label is.
    titleLayout->addWidget(label2_);
    titleLayout->addWidget(text2_);
    connect(text2_, &QLineEdit::textChanged, this, [this](const QString& t) {
        // refresh() may put the built caption in this box. Without the flag that caption, in lower
        // case, would be saved as if the user had typed it.
        if (fillingTitle_) return;
        std::vector<std::string>& edited = s_.graph.EditedLineCaption;
        const size_t i = static_cast<size_t>(selected_);
        if (edited.size() <= i) edited.resize(i + 1);
        edited[i] = utf8ToCp1252(t.toStdString());
    });
    grid->addWidget(titleBox, 3, 0);

    captions_[1] = new QLabel("Test Comment", this);
    grid->addWidget(captions_[1], 4, 0);
    testComment_ = NewTextBox(this);
    testComment_->setObjectName("Text1_1");
    grid->addWidget(testComment_, 5, 0);
    grid->addWidget(new QLabel("  (comments available for each Data Set)", this), 6, 0);
    connect(testComment_, &QPlainTextEdit::textChanged, this, [this] { testCommentChanged(); });

    auto* includes = new QGroupBox("Include on Graph", this);
    auto* includeLayout = new QVBoxLayout(includes);
    const char* const includeCaptions[] = {"Test Summaries", "Test Comments", "Graph Comment", "Data Table"};
    for (int i = 0; i < 4; ++i) {
        auto* c = new QCheckBox(includeCaptions[i], includes);
        c->setObjectName(QString("Check1_%1").arg(i));
        includeLayout->addWidget(c);
        // Only the enabling and colours change, but refresh() also refills the boxes. That is
        // harmless because every edit is already in the state it reads.
        connect(c, &QCheckBox::clicked, this, [this] { refresh(); });
        check1_[static_cast<size_t>(i)] = c;
    }
    // The user can not tick this hidden box, and the value it is loaded from is set to 0 below, so
    // closing the window stores 0 again.
    check1_[kIncludeDataTable]->hide();
    grid->addWidget(includes, 1, 1, 2, 1);

    auto* commentHead = new QWidget(this);
    auto* commentHeadLayout = new QHBoxLayout(commentHead);
    commentHeadLayout->setContentsMargins(0, 0, 0, 0);
    captions_[2] = new QLabel("Graph Comment", commentHead);
    commentHeadLayout->addWidget(captions_[2]);
    commentHeadLayout->addWidget(new QLabel("(1 comment on graph)", commentHead));
    commentHeadLayout->addStretch();
    grid->addWidget(commentHead, 3, 1);
    graphComment_ = NewTextBox(this);
    graphComment_->setObjectName("Text1_2");
    grid->addWidget(graphComment_, 4, 1, 2, 1);
    connect(graphComment_, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_) s_.config.GraphComment = notesOf(*graphComment_);
    });

    auto* titles = new QGroupBox("Titles to Use", this);
    auto* titlesLayout = new QHBoxLayout(titles);
    option3D2_[0] = new QRadioButton("Std Titles", titles);
    option3D2_[1] = new QRadioButton("Alt. Titles", titles);
    for (int i = 0; i < 2; ++i) {
        option3D2_[static_cast<size_t>(i)]->setObjectName(QString("Option3D2_%1").arg(i));
        titlesLayout->addWidget(option3D2_[static_cast<size_t>(i)]);
        connect(option3D2_[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { titlesChoice(i == 1); });
    }
    grid->addWidget(titles, 6, 1);

    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton("OK", this);
    help_ = new QPushButton("Help", this);
    seeTitles_ = new QPushButton("See Titles", this);
    for (QPushButton* b : {ok_, help_, seeTitles_}) {
        // Otherwise Enter in the title box would click one of these buttons, as QDialog does with
        // auto-default ones.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 7, 0, 1, 2);
    help_->setEnabled(static_cast<bool>(tools_.showHelp));
    // OK does nothing of its own: close() sends the close event, where the include choices are
    // stored, so the window's close button has the same effect.
    connect(ok_, &QPushButton::clicked, this, &QDialog::close);
    connect(help_, &QPushButton::clicked, this, [this] {
        if (!tools_.showHelp) return;
        // Must be set before help opens, or the leave rule from the constructor would close this
        // window. It is not cleared here but in event(), when the window is active again.
        s_.ui.ChildFormOpen = 1;
        s_.ui.HelpTopic = kHelpTopicComments;
        s_.ui.HelpPage = 0;
        tools_.showHelp(kHelpTopicComments);
    });
    connect(seeTitles_, &QPushButton::clicked, this, [this] {
        // The titles window is modeless, so this call returns while it is still open. The mark
        // keeps this window from being closed under it.
        s_.ui.ChildFormOpen = 1;
        ShowGraphTitles(s_, services_, tools_, this);
    });

    // Load.
    loading_ = true;
    s_.config.IncludeDataTable = 0;
    const int lines = s_.graph.GraphLineCount;
    frame_->setTitle(QString::fromStdString(" Graph Data Sets  " + Str(static_cast<long long>(lines))));
    for (int i = 0; i < kDataSetButtons; ++i) {
        option3D1_[static_cast<size_t>(i)]->setText(QString::number(i + 1));
        option3D1_[static_cast<size_t>(i)]->setVisible(i < lines);
    }
    option3D1_[0]->setChecked(true);
    const ConfigState& c = s_.config;
    check1_[kIncludeSummaries]->setChecked(c.IncludeTestSummaries != 0);
    check1_[kIncludeComments]->setChecked(c.IncludeTestComments != 0);
    check1_[kIncludeGraphComment]->setChecked(c.IncludeGraphComment != 0);
    check1_[kIncludeDataTable]->setChecked(c.IncludeDataTable != 0);
    const bool alt = s_.graph.UseEditedTitles != 0;
    option3D2_[alt ? 1 : 0]->setChecked(true);
    // The label and the edit box share one place in the layout, so exactly one of them is shown.
    label2_->setVisible(!alt);
    text2_->setVisible(alt);
    refresh();
    loading_ = false;
}

// Refills everything that depends on the selected line or the check boxes. setPlainText also
// resets the cursor and the undo history, so the handlers that run on each keystroke must not call
// this.
void frmGrCom::refresh()
{
    const GraphState& g = s_.graph;
    // If there are no graph lines the loop does not run and selected_ keeps its value. The lookups
    // below therefore check the index against each vector's size and fall back to empty text.
    for (int i = 0; i < std::min(g.GraphLineCount, kDataSetButtons); ++i)
        if (option3D1_[static_cast<size_t>(i)]->isChecked()) selected_ = i;
    const size_t sel = static_cast<size_t>(selected_);
    {
        // Filling the boxes is no edit.
        const QSignalBlocker blockGraph(graphComment_), blockTest(testComment_);
        graphComment_->setPlainText(notesText(s_.config.GraphComment));
        testComment_->setPlainText(notesText(sel < s_.report.GraphLineNotes.size() ? s_.report.GraphLineNotes[sel] : ""));
    }
    // Only the displayed copy is put in lower case; the stored caption is unchanged.
    const std::string caption = sel < g.GraphLineCaption.size() ? LCase(g.GraphLineCaption[sel]) : std::string();
    fillingTitle_ = true;
    if (g.UseEditedTitles != 0) {
        const std::string edited = sel < g.EditedLineCaption.size() ? g.EditedLineCaption[sel] : std::string();
        // An empty edited title means none was given, so the built caption is offered as the
        // starting text.
        text2_->setText(QString::fromStdString(cp1252ToUtf8(edited.empty() ? caption : edited)));
    } else {
        label2_->setText(QString::fromStdString(cp1252ToUtf8(caption)));
    }
    fillingTitle_ = false;
    // Entry 0 is null because the summary has only a fixed note, which is recoloured but never
    // disabled. The index is the same as in check1_ and captions_.
    QWidget* const boxes[3] = {nullptr, testComment_, graphComment_};
    for (int i = 0; i < 3; ++i) {
        const bool on = check1_[static_cast<size_t>(i)]->isChecked();
        if (boxes[i]) {
            // Switching a text off only locks and recolours its box; the text itself stays in the
            // state.
            boxes[i]->setEnabled(on);
            setTextColor(boxes[i], on ? kTextOn : kTextOff);
        } else {
            setTextColor(summaryNote_, on ? kTextOn : kCaptionOff);
        }
        setTextColor(captions_[static_cast<size_t>(i)], on ? kTextOn : kCaptionOff);
    }
}

void frmGrCom::titlesChoice(bool alt)
{
    // Set before refresh(), which uses this flag to decide whether the label or the edit box gets
    // the title. The choice takes effect at once, without waiting for the window to close.
    s_.graph.UseEditedTitles = alt ? 1 : 0;
    text2_->setVisible(alt);
    label2_->setVisible(!alt);
    refresh();
}

// Runs on each change of the test comment and saves the whole text for the selected line.
void frmGrCom::testCommentChanged()
{
    // The note comes at a user's edit while its flag is 0; the flag is only read here. The mark
    // around the modal call keeps the leave rule from closing this window meanwhile.
    if (s_.config.InfoTipFlags[kNoteCommentEdit] == 0 && !loading_ && tools_.showInfoTip) {
        s_.ui.ChildFormOpen = 1;
        s_.ui.InfoNoteId = kNoteCommentEdit;
        tools_.showInfoTip(kNoteCommentEdit);
        s_.ui.ChildFormOpen = 0;
    }
    s_.graph.CommentsEdited = 1;
    const std::string notes = notesOf(*testComment_);
    const size_t sel = static_cast<size_t>(selected_);
    // A line without an entry in GraphLineNotes is skipped and the vector is not grown, unlike the
    // edited titles.
    if (sel < s_.report.GraphLineNotes.size()) s_.report.GraphLineNotes[sel] = notes;
    if (selected_ == 0) {
        s_.specs.notes.TestNotes = notes;
        s_.graph.GraphTestNotesEdited = 1;
        if (tools_.showComment) tools_.showComment(notes);
    }
}

bool frmGrCom::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == label2_ && e->type() == QEvent::MouseButtonPress) {
        services_.dialogs.message("Standard Titles can not be changed.  Choose 'Alt Titles' to change these titles.");
        // Returning true ends the handling of the mouse press at the label.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

bool frmGrCom::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && IsVisit(*this)) {
        s_.ui.ChildFormOpen = 0;
        // Another window, such as the titles window, may have changed the names, so the fields are
        // filled again from the state.
        activation_.queue();
    }
    return QDialog::event(e);
}

// The only place where the include choices reach the configuration; until then it holds the values
// the window was opened with.
void frmGrCom::closeEvent(QCloseEvent* e)
{
    ConfigState& c = s_.config;
    c.IncludeTestSummaries = check1_[kIncludeSummaries]->isChecked() ? 1 : 0;
    c.IncludeTestComments = check1_[kIncludeComments]->isChecked() ? 1 : 0;
    c.IncludeGraphComment = check1_[kIncludeGraphComment]->isChecked() ? 1 : 0;
    c.IncludeDataTable = check1_[kIncludeDataTable]->isChecked() ? 1 : 0;
    QDialog::closeEvent(e);
}

frmGrCom* ShowPrintedComments(ProgramState& s, Services& services, GraphToolWindows tools, QWidget* parent)
{
    // The window deletes itself on closing, so the returned pointer is valid only until then and
    // the caller must not delete it.
    auto* w = new frmGrCom(s, services, std::move(tools), parent);
    ShowOpened(*w);
    return w;
}

} // namespace zl
