/*
 * Lets the user state up to three conditions on a test's comments or specs and writes them to the
 * browse state in ProgramState, where the file list and the printed list can use them. The
 * constructor builds the window, loads folders and fields, and restore puts the saved conditions
 * back into the controls. From then on the controls are the source: refresh reads them, stores the
 * conditions and shows only the boxes the chosen field and relation need. Showing and printing run
 * refresh first, so they work on what the window holds. The updating_ flag keeps signals raised by
 * these updates from starting refresh again.
 */
#include "library/ui/frmFilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/PathHelpers.h"
#include "library/TestBrowser.h"
#include "library/ui/UiText.h"
#include "specs/ChoiceLists.h"

namespace zl {

namespace {

constexpr int kHelpTopicFilter = 585;
constexpr int kTextReportFileList = -3;

bool isDateField(const FilterFieldEntry& e)
{
    return e.isDate;
}

} // namespace

frmFilter::frmFilter(ProgramState& s, Services& services, LibraryWindows windows, QWidget* parent)
    : QDialog(parent), s_(s), services_(services), windows_(std::move(windows))
{
    setObjectName("frmFilter");
    setWindowTitle("Filter Files");
    const std::string& W = s_.prefs.TestFolderWord;
    auto* conditions = new QVBoxLayout;
    // The first condition always counts, so it gets no include box and no And/Or pair. The later
    // code must not touch those pointers for index 0; refresh tests andJoin for null before using
    // it.
    for (int c = 0; c < 3; ++c) {
        Condition& k = cond_[c];
        k.frame = new QGroupBox(QString("Condition %1").arg(c + 1), this);
        auto* g = new QGridLayout(k.frame);
        int col = 0;
        if (c > 0) {
            k.include = new QCheckBox("Include this condition also", k.frame);
            k.andJoin = new QRadioButton("And", k.frame);
            k.orJoin = new QRadioButton("Or", k.frame);
            k.andJoin->setChecked(true);
            auto* joins = new QHBoxLayout;
            joins->addWidget(k.include);
            joins->addWidget(k.andJoin);
            joins->addWidget(k.orJoin);
            joins->addStretch();
            g->addLayout(joins, 0, 0, 1, 4);
            connect(k.include, &QCheckBox::toggled, this, &frmFilter::refresh);
            // Watching And alone is enough: the two buttons share a parent and exclude each other,
            // so picking Or also toggles And.
            connect(k.andJoin, &QRadioButton::toggled, this, &frmFilter::refresh);
        }
        g->addWidget(new QLabel("This comment or spec", k.frame), 1, col);
        g->addWidget(new QLabel("Has this relationship", k.frame), 1, col + 1);
        k.valueLabel = new QLabel("To what I entered here", k.frame);
        g->addWidget(k.valueLabel, 1, col + 2, 1, 2);
        k.field = new QComboBox(k.frame);
        k.field->setObjectName(QString("field%1").arg(c));
        k.relation = new QComboBox(k.frame);
        k.relation->setObjectName(QString("relation%1").arg(c));
        k.choice = new QComboBox(k.frame);
        k.value1 = new QLineEdit(k.frame);
        k.value1->setObjectName(QString("value%1a").arg(c));
        k.andLabel = new QLabel("And", k.frame);
        k.value2 = new QLineEdit(k.frame);
        k.value2->setObjectName(QString("value%1b").arg(c));
        g->addWidget(k.field, 2, 0);
        g->addWidget(k.relation, 2, 1);
        auto* values = new QHBoxLayout;
        values->addWidget(k.choice);
        values->addWidget(k.value1);
        values->addWidget(k.andLabel);
        values->addWidget(k.value2);
        g->addLayout(values, 2, 2, 1, 2);
        // Typing alone does not store a value. The event filter runs refresh when a box loses the
        // focus or Enter is pressed.
        for (QLineEdit* e : {k.value1, k.value2})
            e->installEventFilter(this);
        // The activated signal comes only from a user's pick, not from setCurrentIndex. Code that
        // sets these boxes itself, such as choose, must therefore call fieldChanged or refresh on
        // its own.
        connect(k.field, QOverload<int>::of(&QComboBox::activated), this, [this, c] { fieldChanged(c); });
        connect(k.relation, QOverload<int>::of(&QComboBox::activated), this, &frmFilter::refresh);
        connect(k.choice, QOverload<int>::of(&QComboBox::activated), this, &frmFilter::refresh);
        conditions->addWidget(k.frame);
    }

    auto* side = new QVBoxLayout;
    searchAll_ = new QCheckBox(uiText("Search All " + W + "s"), this);
    side->addWidget(searchAll_);
    customers_ = new QListWidget(this);
    customers_->setSelectionMode(QAbstractItemView::MultiSelection);
    customers_->setSortingEnabled(true);
    side->addWidget(customers_, 1);
    selectAll_ = new QPushButton("Select All", this);
    deselectAll_ = new QPushButton("De-select All", this);
    side->addWidget(selectAll_);
    side->addWidget(deselectAll_);
    // Searching all folders only disables the list. The selection made in it stays and is back in
    // use when the box is unticked.
    connect(searchAll_, &QCheckBox::toggled, this, [this](bool on) {
        customers_->setEnabled(!on);
        selectAll_->setEnabled(!on);
        deselectAll_->setEnabled(!on);
    });
    connect(selectAll_, &QPushButton::clicked, customers_, &QListWidget::selectAll);
    connect(deselectAll_, &QPushButton::clicked, customers_, &QListWidget::clearSelection);

    auto* buttons = new QGridLayout;
    auto* show = new QPushButton("Show only files fitting these limits", this);
    auto* off = new QPushButton("Turn Off Filtering (show all files)", this);
    auto* cancel = new QPushButton("Cancel", this);
    print_ = new QPushButton("Print list of all files fitting these limits", this);
    help_ = new QPushButton("Help", this);
    help_->setEnabled(false);
    // Without a report window there is nowhere to show the printed list, so the button stays
    // disabled.
    print_->setEnabled(static_cast<bool>(windows_.showTextReport));
    buttons->addWidget(show, 0, 0);
    buttons->addWidget(off, 0, 1);
    buttons->addWidget(cancel, 0, 2);
    buttons->addWidget(print_, 1, 0, 1, 2);
    buttons->addWidget(help_, 1, 2);
    // In a QDialog an auto-default button is pressed by Enter. Turning this off keeps Enter in a
    // combo or check box from closing the window or starting the print.
    for (QPushButton* b : {show, off, cancel, print_, help_})
        b->setAutoDefault(false);
    connect(show, &QPushButton::clicked, this, &frmFilter::showOnlyFitting);
    connect(off, &QPushButton::clicked, this, &frmFilter::turnOff);
    connect(cancel, &QPushButton::clicked, this, &frmFilter::turnOff);
    connect(print_, &QPushButton::clicked, this, &frmFilter::printList);
    connect(help_, &QPushButton::clicked, this, [this] {
        if (showHelp_)
            showHelp_(kHelpTopicFilter);
    });

    auto* top = new QHBoxLayout;
    top->addLayout(conditions, 3);
    top->addLayout(side, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    resize(900, 520);

    // The window's load.
    SplitCurrentTestPath(s_);
    // Preselects the folder of the current test. The item is created inside the list first,
    // because selection is kept by the list and an item outside one cannot be selected.
    for (const std::string& folder : LibraryFolders(s_)) {
        auto* item = new QListWidgetItem(uiName(folder), customers_);
        item->setSelected(SameNameNoCase(folder, s_.test.CurrentTestFolder));
    }
    std::string problem;
    // The field boxes are filled in the order of fields_, so a box's current index is also the
    // index into fields_. Sorting or skipping entries in the boxes would break every lookup that
    // uses it.
    fields_ = FilterFieldList(s_, &problem);
    for (Condition& k : cond_) {
        for (const FilterFieldEntry& e : fields_)
            k.field->addItem(uiText(e.caption));
        // Qt selects the first item added to an empty combo box. Index -1 undoes that, so a
        // condition starts with no field.
        k.field->setCurrentIndex(-1);
    }
    restore();
    // The problem is reported last, when the window is already filled with whatever fields could
    // be listed.
    if (!problem.empty()) services_.dialogs.message(problem, MsgButtons::OK, MsgIcon::Exclamation, {});
}

void frmFilter::setHelpWindow(std::function<void(int)> show)
{
    showHelp_ = std::move(show);
    help_->setEnabled(static_cast<bool>(showHelp_));
}

// Finds a button by its exact caption and returns null when none matches, so changing a caption
// also changes what callers must pass.
QPushButton* frmFilter::button(const QString& caption) const
{
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// Puts the saved conditions back into the controls. A field is found by section, item and kind
// together, not by its place in the list. When it is no longer listed, the condition stays empty
// and the closing refresh marks it as not set.
void frmFilter::restore()
{
    auto& b = s_.browse;
    const auto enabled = b.FilterCondEnabled;
    const auto join = b.FilterJoin;
    // Ticking the include boxes and joins below fires toggled. Without the flag, refresh would run
    // on a half-restored window and overwrite the saved state.
    updating_ = true;
    for (int c = 0; c < 3; ++c) {
        if (b.FilterCondSet[c] != 1)
            continue;
        Condition& k = cond_[c];
        int found = -1;
        for (size_t i = 0; i < fields_.size() && found < 0; ++i)
            if (fields_[i].section == b.FilterField[c] && fields_[i].item == b.FilterItem[c]
                && fields_[i].kind == b.FilterKind[c])
                found = static_cast<int>(i);
        if (found < 0)
            continue;
        k.field->setCurrentIndex(found);
        // The relations depend on the field's kind, so the list must be filled before the saved
        // index can be selected.
        fillRelations(c);
        k.relation->setCurrentIndex(b.FilterRelation[c]);
        const FilterFieldEntry& e = fields_[found];
        if (e.kind == kFieldChoice) {
            refresh();
            k.choice->setCurrentIndex(static_cast<int>(b.FilterValue1[c]));
        } else if (e.kind == kFieldText) {
            k.value1->setText(uiText(b.FilterText[c]));
        } else if (isDateField(e)) {
            const std::string& t = b.FilterText[c];
            // Both dates of a range share one text, split here at the plus sign: "01/02/24 +
            // 03/04/24" gives "01/02/24" and "03/04/24". Without a plus, find returns npos and the
            // whole text goes to the first box.
            const size_t plus = t.find('+');
            k.value1->setText(uiText(Trim(t.substr(0, plus))));
            if (plus != std::string::npos)
                k.value2->setText(uiText(Trim(t.substr(plus + 1))));
        } else {
            k.value1->setText(uiText(Trim(Str(b.FilterValue1[c]))));
            k.value2->setText(uiText(Trim(Str(b.FilterValue2[c]))));
        }
    }
    // Entry i belongs to the condition at index i + 1, since the first has neither an include flag
    // nor a join: entry 0 is Condition 2, entry 1 is Condition 3.
    for (int i = 0; i < 2; ++i) {
        cond_[i + 1].include->setChecked(enabled[i] == 1);
        (join[i] == 0 ? cond_[i + 1].andJoin : cond_[i + 1].orJoin)->setChecked(true);
    }
    // The flag must be cleared before this refresh, which would otherwise return at once and leave
    // the boxes not matched to the restored fields.
    updating_ = false;
    refresh();
}

// Offers the relations that fit the chosen field and leaves none picked. Emptying the choice list
// matters too: refresh loads it only when it is empty, so old entries would otherwise stay under a
// new field.
void frmFilter::fillRelations(int c)
{
    Condition& k = cond_[c];
    k.relation->clear();
    const int f = k.field->currentIndex();
    if (f < 0)
        return;
    for (const std::string& r : FilterRelations(fields_[f].kind, fields_[f].isDate))
        k.relation->addItem(uiText(r));
    k.relation->setCurrentIndex(-1);
    k.choice->clear();
}

// Values typed for the previous field mean nothing for the new one and are cleared. With no
// relation picked yet, refresh then marks the condition as not set.
void frmFilter::fieldChanged(int c)
{
    fillRelations(c);
    cond_[c].value1->clear();
    cond_[c].value2->clear();
    refresh();
}

// Does in code what a user does by picking a field and then a relation. An unknown caption gives
// index -1 and leaves the condition without field and relation.
void frmFilter::choose(int c, const QString& field, int relation)
{
    Condition& k = cond_[c];
    k.field->setCurrentIndex(k.field->findText(field));
    fieldChanged(c);
    k.relation->setCurrentIndex(relation);
    refresh();
}

// Runs each filled date box through CheckTestDate and writes the resulting text back; a mode of
// -99 empties the box. Empty boxes are left alone.
void frmFilter::checkDates(int c)
{
    Condition& k = cond_[c];
    for (QLineEdit* box : {k.value1, k.value2}) {
        // A hidden second box is not part of the condition. It also counts as hidden until the
        // window is shown, so during loading only the first date is checked.
        if (!box->isVisible() && box == k.value2)
            continue;
        std::string text = Trim(programTextOf(box->text()));
        if (text.empty())
            continue;
        int mode = 0;
        CheckTestDate(s_, &services_.dialogs, "", "", mode, text);
        box->setText(mode == -99 ? QString() : uiText(text));
    }
}

// Carries the controls into the browse state and adjusts the window to them, in one pass over the
// three conditions. It may run any number of times, as it rebuilds the state from the controls.
void frmFilter::refresh()
{
    if (updating_)
        return;
    // Unticking a box below, or a message during the date check that moves the focus, can call
    // refresh again from inside; the flag makes that inner call return.
    updating_ = true;
    auto& b = s_.browse;
    // Condition 3 can only be included along with Condition 2. Unticking 2 therefore unticks and
    // disables 3, and the flags go from {1, 1} to {0, 0}.
    const bool with2 = cond_[1].include->isChecked();
    if (!with2)
        cond_[2].include->setChecked(false);
    cond_[2].include->setEnabled(with2);
    const bool with3 = with2 && cond_[2].include->isChecked();
    b.FilterCondEnabled = {with2 ? 1 : 0, with3 ? 1 : 0};
    // A join is stored as 0 for And and 1 for Or.
    for (int i = 0; i < 2; ++i)
        b.FilterJoin[i] = cond_[i + 1].andJoin->isChecked() ? 0 : 1;

    for (int c = 0; c < 3; ++c) {
        Condition& k = cond_[c];
        const bool included = c == 0 || (c == 1 ? with2 : with3);
        for (QWidget* w : std::initializer_list<QWidget*>{k.field, k.relation, k.choice, k.value1, k.value2})
            w->setEnabled(included);
        if (k.andJoin) {
            k.andJoin->setEnabled(included);
            k.orJoin->setEnabled(included);
        }
        k.valueLabel->setStyleSheet(included ? "color: black;" : "color: gray;");
        const int f = k.field->currentIndex();
        const int r = k.relation->currentIndex();
        // Starts as not set and becomes 1 only when both field and relation are picked. It does
        // not depend on the include box: a filled but excluded condition stays set, and
        // FilterCondEnabled tells that it is off.
        b.FilterCondSet[c] = 0;
        // A condition without a field and relation fits every test.
        b.FilterField[c] = 0;
        if (f < 0) {
            k.relation->setEnabled(false);
            k.value1->setEnabled(false);
            k.value2->hide();
            k.andLabel->hide();
            k.choice->hide();
            k.value1->show();
            continue;
        }
        if (r < 0) {
            k.choice->hide();
            k.value1->show();
            k.value1->setEnabled(false);
            k.value2->hide();
            k.andLabel->hide();
            continue;
        }
        const FilterFieldEntry& e = fields_[f];
        b.FilterKind[c] = e.kind;
        b.FilterField[c] = e.section;
        b.FilterItem[c] = e.item;
        // The relation is stored as its place in the list from FilterRelations, and is compared
        // below with the kRel constants. The order of that list and the constants must agree.
        b.FilterRelation[c] = r;
        b.FilterCondSet[c] = 1;
        if (e.kind == kFieldChoice) {
            k.valueLabel->setText("To what I picked here");
            k.value1->hide();
            k.value2->hide();
            k.andLabel->hide();
            k.choice->show();
            // Loaded once per field, so later refreshes keep the user's pick. The count is the
            // last valid index, not the number of entries: 4 means five entries, and -1 means
            // none.
            if (k.choice->count() == 0) {
                ComboList list{};
                int count = -1;
                if (LoadComboList(s_, services_.dialogs, list, e.section, e.item, count))
                    for (int i = 0; i <= count; ++i)
                        k.choice->addItem(uiText(list[i]));
                k.choice->setCurrentIndex(-1);
            }
            // Stores the place in the choice list, which is -1 until something is picked.
            b.FilterValue1[c] = k.choice->currentIndex();
            continue;
        }
        k.choice->hide();
        if (e.kind == kFieldText) {
            k.valueLabel->setText("To what I entered here");
            // Blank and not blank compare with nothing, so the value box and its label are hidden.
            const bool blank = r == kRelBlank || r == kRelNotBlank;
            k.value1->setVisible(!blank);
            k.valueLabel->setVisible(!blank);
            k.value2->hide();
            k.andLabel->hide();
            b.FilterText[c] = programTextOf(k.value1->text());
            continue;
        }
        k.valueLabel->setVisible(true);
        k.value1->show();
        const bool between = r == kRelBetween;
        k.value2->setVisible(between);
        k.andLabel->setVisible(between);
        if (e.isDate) {
            k.valueLabel->setText("To what I entered here (mm/dd/yy)");
            // Runs after the second box is shown or hidden, because checkDates goes by its
            // visibility, and before the texts are stored, because it may change them.
            checkDates(c);
            b.FilterText[c] = programTextOf(k.value1->text());
            // This is the form that restore splits at the plus sign.
            if (between)
                b.FilterText[c] += " + " + programTextOf(k.value2->text());
        } else {
            k.valueLabel->setText("To what I entered here");
        }
        b.FilterValue1[c] = Val(programTextOf(k.value1->text()));
        b.FilterValue2[c] = Val(programTextOf(k.value2->text()));
    }
    updating_ = false;
}

// Serves the value boxes. Leaving a box stores its value; Enter stores it, moves to the next
// control and is consumed, so the dialog does not act on the key.
bool frmFilter::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut)
        refresh();
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            refresh();
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// The first condition must have a field and a relation, otherwise the window stays open with a
// message. The folder selection plays no part here; printList is what reads it.
void frmFilter::showOnlyFitting()
{
    refresh();
    if (s_.browse.FilterCondSet[0] != 1) {
        services_.dialogs.message("Choose a comment or spec and its relationship in the first condition before "
                                  "showing only the files that fit.",
                                  MsgButtons::OK, MsgIcon::None, "");
        return;
    }
    // FilterActive is switched on only after the check, so a refused attempt leaves the previous
    // setting as it was.
    s_.browse.FilterActive = 1;
    s_.browse.FilterJustClosed = 1;
    accept();
}

void frmFilter::turnOff()
{
    s_.browse.FilterActive = 0;
    s_.browse.FilterJustClosed = 1;
    reject();
}

// Lists the fitting files of the chosen folders in the report window. It leaves FilterActive alone
// and keeps this window open.
void frmFilter::printList()
{
    refresh();
    if (!windows_.showTextReport)
        return;
    std::vector<std::string> folders;
    for (const std::string& folder : LibraryFolders(s_)) {
        bool chosen = searchAll_->isChecked();
        // The list widget is sorted, so its rows need not follow the order of LibraryFolders.
        // Folders are therefore matched by name, ignoring case, and the search stops at the first
        // match.
        for (int i = 0; i < customers_->count() && !chosen; ++i)
            chosen = customers_->item(i)->isSelected() && SameNameNoCase(fileNameOf(customers_->item(i)->text()), folder);
        if (chosen)
            folders.push_back(folder);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<std::string> paths;
    const std::string text = FilteredFileList(s_, services_.dialogs, folders, paths);
    // The normal cursor returns before the report opens, so the report is not shown under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    windows_.showTextReport(text, kTextReportFileList, paths);
}

} // namespace zl
