/*
 * Lets the user type replacement names for the graph title, the line captions and the set labels,
 * and choose whether the graph uses them. The entries are fixed in the constructor, and the list
 * rows are built from them and the graph state each time. Picking a row loads its new name into
 * the edit box, and store() writes the box back to the graph state and rebuilds the list. Names
 * therefore reach the graph state while the window is still open, and Cancel relies on the copy
 * taken at the first show to undo them.
 */
#include "graphs/ui/frmEdtGraph.h"

#include <algorithm>

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/LeaveRule.h"
#include "platform/CommandWatch.h"
#include "platform/QtDialogs.h"
#include "platform/WindowOpening.h"

namespace zl {

namespace {

constexpr int kHelpTopicTitles = 566;
constexpr char CR = '\r';
constexpr int kListHeadIndent = 4;   // the list's frame and margin, pixels

// The values index both kCaptions and command1_ and are what click() receives, so the enum and the
// captions must keep the same order.
enum Button { kCopyAll, kBlankAll, kUseStd, kUseNew, kCancel, kHelp, kCopyOne, kBlankOne };
const char* const kCaptions[] = {"Copy All Std to New Names", "Blank Out All New Names", "Use Std Titles",
                                 "Use New Titles",            "Cancel",                  "Help",
                                 "Copy Std Name to New",      "Blank Out New Name"};

QString titleText(const std::string& s) { return qtdialogs::programText(s); }

} // namespace

frmEdtGraph::frmEdtGraph(ProgramState& s, Services& services, GraphToolWindows tools, QWidget* parent)
    : QDialog(parent), s_(s), services_(services), tools_(std::move(tools))
{
    setObjectName("frmEdtGraph");
    setWindowTitle("Edit Graph Title and Legend");
    // Another window of the program taking over closes it, unless one of
    // its own windows is open.
    CloseWhenLeft(s_.steps, *this, [this] { return s_.ui.ChildFormOpen != 0; });
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The headings over the list's columns of standard and new names.
    auto* heads = new QLabel(QString(9, ' ') + QString("List of Std Names").leftJustified(21) + "List of New Names",
                             this);
    // The headings are placed by counting characters: 9 blanks and a 21 character column put the
    // second heading after 30 characters. That needs the same fixed-pitch font as the list.
    heads->setFont(fixed);
    heads->setIndent(kListHeadIndent);
    grid->addWidget(heads, 0, 0, 1, 2);
    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    list1_->setFont(fixed);
    list1_->setMinimumSize(QFontMetrics(fixed).horizontalAdvance(QString(54, 'X')), 260);
    grid->addWidget(list1_, 1, 0, 1, 2);
    auto* hint = new QLabel("Click on the item in the list above you want to modify.  Its Std Name and any New name "
                            "appears below.  You can modify the New name. Then use the up and down arrow keys to "
                            "move to the next item.",
                            this);
    hint->setWordWrap(true);
    grid->addWidget(hint, 2, 0, 1, 2);
    grid->addWidget(new QLabel("Std Name Being Replaced", this), 3, 0);
    grid->addWidget(new QLabel("New Name to be Editted", this), 3, 1);
    label3_ = new QLabel(this);
    label3_->setObjectName("Label3");
    label3_->setFrameShape(QFrame::Panel);
    label3_->setFrameShadow(QFrame::Sunken);
    grid->addWidget(label3_, 4, 0);
    text1_ = new QLineEdit(this);
    text1_->setObjectName("Text1");
    // The filter sees the keys and the loss of focus before the edit box does; moving between
    // entries and saving the name both depend on it.
    text1_->installEventFilter(this);
    grid->addWidget(text1_, 4, 1);
    auto* buttons = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        auto* b = new QPushButton(kCaptions[i], this);
        b->setObjectName(QString("Command1_%1").arg(i));
        // Push buttons in a QDialog are auto-default, so Enter pressed in the list would otherwise
        // click one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { click(i); });
        command1_[static_cast<size_t>(i)] = b;
    }
    // The two buttons of one entry beside the name, the rest below.
    grid->addWidget(command1_[kCopyOne], 5, 0);
    grid->addWidget(command1_[kBlankOne], 5, 1);
    const int order[] = {kCopyAll, kBlankAll, kUseStd, kUseNew, kCancel, kHelp};
    // Three buttons to a row: i = 4 is Cancel and lands in row 1, column 1.
    for (int i = 0; i < 6; ++i) buttons->addWidget(command1_[static_cast<size_t>(order[i])], i / 3, i % 3);
    grid->addLayout(buttons, 6, 0, 1, 2);
    command1_[kHelp]->setEnabled(static_cast<bool>(tools_.showHelp));

    // The signal also fires when the code itself clears the list or sets its row, with row -1 for
    // no current entry. Without the flag and the row check, filling the list would start an edit.
    connect(list1_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!ignoreListClick_ && row >= 0) pick(row);
    });
    // List row i shows entries_[i], and pick() and store() index the vector by row, so the two
    // must stay in step.
    entries_ = TitleEntries(s_.graph.GraphLineCount, tools_.seriesPerTest);
}

void frmEdtGraph::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window can get more than one show event. Running the rest again would replace the kept
    // names with edited ones, and Cancel could no longer undo them.
    if (opened_) return;
    opened_ = true;
    // Opening: nothing picked, the list filled, the names kept for Cancel.
    stopEditing();
    fillList();
    kept_ = TakeEditedTitles(s_.graph);
    if (s_.graph.EditTitlesNoteShown == 0) {
        s_.graph.EditTitlesNoteShown = 1;
        // The note about the list comes over the window once it is on the
        // screen: asked while the window is being shown, it would turn the
        // event loop before the window system had the window, which then
        // kept the size the window was made at.
        CommandLater(s_.steps, this, "zl::frmEdtGraph: note about the list", [this] {
            const std::string gap = std::string(1, CR) + CR;
            services_.dialogs.message(
                "In this menu, the mouse does not work reliably at picking items from the list (except for the "
                "first pick)." + gap + "We recommend you use the up and down arrow keys for picking items from the "
                "list." + gap + "(This message only shown once.)");
        });
    }
}

// Rebuilds all the rows and highlights the entry being edited. The previous value of the ignore
// flag is put back at the end, so a caller that had already set it still has it set.
void frmEdtGraph::fillList()
{
    const bool ignoring = ignoreListClick_;
    ignoreListClick_ = true;
    list1_->clear();
    for (const TitleEntry& e : entries_)
        list1_->addItem(titleText(TitleListRow(e.label, StdTitleName(s_.graph, tools_.graphTitle, e),
                                          NewTitleName(s_.graph, e))));
    if (editing_ >= 0)
        list1_->setCurrentRow(editing_);
    else
        // No entry is current: the list taking the focus picks none (a
        // list view makes its first entry current when it first gets the
        // focus while no current entry was ever set).
        list1_->setCurrentIndex(QModelIndex());
    ignoreListClick_ = ignoring;
}

void frmEdtGraph::stopEditing()
{
    label3_->clear();
    text1_->clear();
    text1_->setEnabled(false);
    // With -1 store() writes nothing, move() goes nowhere and the two one-entry buttons return at
    // once.
    editing_ = -1;
}

// Writes the edit box to the picked entry as Windows-1252 and refills the list so that its row
// shows the new name. It is called whenever the box is about to be left or the names changed as a
// whole, and does nothing when no entry is picked.
void frmEdtGraph::store()
{
    if (editing_ < 0 || editing_ >= static_cast<int>(entries_.size())) return;
    SetNewTitleName(s_.graph, entries_[static_cast<size_t>(editing_)], utf8ToCp1252(text1_->text().toStdString()));
    fillList();
}

void frmEdtGraph::pick(int row)
{
    if (row < 0 || row >= static_cast<int>(entries_.size())) return;
    // The box still holds the previous entry's text and editing_ still names that entry, so it has
    // to be saved before either changes.
    store();
    const TitleEntry& e = entries_[static_cast<size_t>(row)];
    label3_->setText(titleText(StdTitleName(s_.graph, tools_.graphTitle, e)));
    text1_->setEnabled(true);
    // QLineEdit cuts its text to a new limit, so the limit is changed only after the old text was
    // stored and before the new name goes in.
    text1_->setMaxLength(e.kind == TitleKind::Title ? kEditedTitleMax : kEditedNameMax);
    text1_->setText(titleText(NewTitleName(s_.graph, e)));
    text1_->setFocus();
    editing_ = row;
    ignoreListClick_ = true;
    // store() has just rebuilt the list with the previous entry highlighted, so the row is set
    // again. The flag around it keeps this from calling pick() a second time.
    list1_->setCurrentRow(row);
    ignoreListClick_ = false;
}

void frmEdtGraph::move(int step)
{
    store();
    // Besides having nothing to move from, this keeps std::clamp from getting an upper bound of
    // -1, since a picked entry means the list is not empty.
    if (editing_ < 0) return;
    int to = editing_ + step;
    const int last = static_cast<int>(entries_.size()) - 1;
    // Stops at the ends with a beep. With 5 entries, Down on entry 4 gives 5, which is clamped
    // back to 4 and picked again.
    if (to < 0 || to > last) {
        to = std::clamp(to, 0, last);
        ++beeps_;
        QApplication::beep();
    }
    pick(to);
}

bool frmEdtGraph::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == text1_) {
        // Returning true swallows the key, so Tab does not move the focus to the next control and
        // Enter does not reach the dialog.
        if (e->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(e)->key()) {
            case Qt::Key_Up: move(-1); return true;
            case Qt::Key_Down:
            case Qt::Key_Tab:
            case Qt::Key_Return:
            case Qt::Key_Enter: move(1); return true;
            default: break;
            }
        } else if (e->type() == QEvent::FocusOut) {
            // Clicking the list or another control saves the name this way; the event itself is
            // still passed on.
            store();
        }
    }
    return QDialog::eventFilter(watched, e);
}

void frmEdtGraph::click(int index)
{
    GraphState& g = s_.graph;
    switch (index) {
    case kCopyAll:
        store();
        CopyAllStdTitles(g, tools_.graphTitle);
        // The edit must end here: the box still holds the old text, and a later store() would
        // write it over the copied name.
        stopEditing();
        fillList();
        break;
    case kBlankAll:
        store();
        BlankAllNewTitles(g);
        // Unlike Copy All, the entry stays picked. An empty box matches its blanked name, and the
        // one-entry buttons can still enable the box again.
        label3_->clear();
        text1_->clear();
        text1_->setEnabled(false);
        fillList();
        break;
    case kUseStd:
    case kUseNew:
        store();
        // Both buttons keep the typed names and differ only in this flag.
        g.UseEditedTitles = index == kUseNew ? 1 : 0;
        close();
        break;
    case kCancel:
        // Also undoes the names that store() has already written, so nothing is stored first.
        PutBackEditedTitles(g, kept_);
        close();
        break;
    case kHelp:
        if (!tools_.showHelp) return;
        // Set before help opens, because the leave rule from the constructor closes this window
        // when another takes over while the value is 0.
        s_.ui.ChildFormOpen = 1;
        s_.ui.HelpTopic = kHelpTopicTitles;
        s_.ui.HelpPage = 0;
        tools_.showHelp(kHelpTopicTitles);
        s_.ui.ChildFormOpen = 0;
        break;
    case kCopyOne:
    case kBlankOne:
        if (editing_ < 0) return;
        // Blank All may have disabled the box. Only the box is filled here; the name reaches the
        // graph state at the next store(), such as when the box loses the focus.
        text1_->setEnabled(true);
        text1_->setText(index == kCopyOne ? titleText(StdTitleName(g, tools_.graphTitle,
                                                              entries_[static_cast<size_t>(editing_)]))
                                          : QString());
        text1_->setFocus();
        break;
    default: break;
    }
}

bool frmEdtGraph::event(QEvent* e)
{
    // Once this window is active again it counts as having no window of its own open, so the leave
    // rule applies to it again.
    if (e->type() == QEvent::WindowActivate && IsVisit(*this)) s_.ui.ChildFormOpen = 0;
    return QDialog::event(e);
}

frmEdtGraph* ShowGraphTitles(ProgramState& s, Services& services, GraphToolWindows tools, QWidget* parent)
{
    // The window deletes itself on closing, so the returned pointer must not be deleted by the
    // caller or used after that.
    auto* w = new frmEdtGraph(s, services, std::move(tools), parent);
    ShowOpened(*w);
    return w;
}

} // namespace zl
