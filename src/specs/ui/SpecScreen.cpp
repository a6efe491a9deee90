#include "specs/ui/SpecScreen.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include "core/Cp1252.h"
#include "core/NumberRange.h"
#include "core/PrintJobs.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "library/CurrentTestCopy.h"
#include "library/ExampleCopy.h"
#include "library/SpecFile.h"
#include "platform/FocusSink.h"
#include "platform/LeaveRule.h"
#include "platform/CommandWatch.h"
#include "platform/EscapeKey.h"
#include "platform/ShownText.h"
#include "specs/ChoiceLists.h"
#include "specs/HelpFile.h"
#include "specs/SpecInput.h"
#include "specs/SpecPrintout.h"
#include "platform/WindowPicture.h"

namespace zl {

QString fromProgramText(const std::string& cp1252)
{
    return QString::fromStdString(cp1252ToUtf8(Replace(cp1252, "\r\n", "\n")));
}

std::string toProgramText(const QString& text) { return Replace(utf8ToCp1252(text.toStdString()), "\n", "\r\n"); }

namespace {
constexpr const char* kItemProperty = "zlItem";
constexpr int kSpecHelpTopic = 570;
}

SpecScreen::SpecScreen(ProgramState& s, Services& services, SpecWindows windows, int section, int lastItem,
                       QWidget* parent)
    : QMainWindow(parent), s_(s), services_(services), windows_(std::move(windows)), section_(section),
      lastItem_(lastItem)
{
    baseline_.held = std::make_unique<CurrentTestCopy>(CopyCurrentTest(s));
    baseline_.newTestInProgress = s.ui.NewTestInProgress;
    // The two focus buttons: Cancel (Escape) and the focus sink, off the
    // visible area.
    for (int i = 0; i < 2; ++i) {
        command2_[i] = new FocusSink(this);
        command2_[i]->setObjectName(QString("Command2_%1").arg(i));
        command2_[i]->setGeometry(-400, 0, 10, 10);
    }
    connect(command2_[0], &QPushButton::clicked, this, [this] { escapePressed(); });
}

SpecScreen::~SpecScreen() = default;

// ---- building ---------------------------------------------------------------

QLabel* SpecScreen::addCaption(int item, QGridLayout* grid, int row, int col)
{
    auto* l = new QLabel;
    l->setObjectName(QString("SpecName_%1").arg(item));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setProperty(kItemProperty, item);
    l->installEventFilter(this);
    specName_[item] = l;
    grid->addWidget(l, row, col);
    return l;
}

QLineEdit* SpecScreen::addText(int item, QGridLayout* grid, int row, int col, int maxLength)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString("SpecData_%1").arg(item));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setProperty(kItemProperty, item);
    e->installEventFilter(this);
    connect(e, &QLineEdit::textChanged, this, [this, item] {
        if (loading_)
            return;
        markEdited();
        textEdited(item);
    });
    specData_[item] = e;
    grid->addWidget(e, row, col);
    return e;
}

QComboBox* SpecScreen::addChoice(int item, QGridLayout* grid, int row, int col, bool editable)
{
    auto* c = new QComboBox;
    c->setObjectName(QString("cmbSpecData_%1").arg(item));
    c->setEditable(editable);
    c->setProperty(kItemProperty, item);
    c->installEventFilter(this);
    if (editable) {
        c->lineEdit()->setProperty(kItemProperty, item);
        c->lineEdit()->installEventFilter(this);
        c->setInsertPolicy(QComboBox::NoInsert);
        connect(c, &QComboBox::editTextChanged, this, [this, item] {
            if (loading_)
                return;
            markEdited();
            textEdited(item);
        });
    } else {
        connect(c, &QComboBox::currentIndexChanged, this, [this, item](int index) { choiceIndexChanged(item, index); });
    }
    cmbSpecData_[item] = c;
    grid->addWidget(c, row, col);
    return c;
}

QPushButton* SpecScreen::addCalcButton(int item, int mode, QGridLayout* grid, int row, int col)
{
    auto* b = new QPushButton("...");
    b->setObjectName(QString("ClcBttn_%1").arg(item));
    b->setMaximumWidth(28);
    b->setEnabled(calculatorReady(mode));
    clcBttn_[item] = b;
    grid->addWidget(b, row, col);
    return b;
}

bool SpecScreen::calculatorReady(int mode) const
{
    return windows_.showCalculator && (!windows_.calculatorAvailable || windows_.calculatorAvailable(mode));
}

QAction* SpecScreen::addMenuItem(QMenu* menu, const std::string& name, const QString& caption)
{
    QAction* a = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
    a->setObjectName(QString::fromStdString(name));
    actions_[name] = a;
    return a;
}

void SpecScreen::buildHelpArea(QWidget* parent, QGridLayout* grid, int row, int col, int rowSpan, int colSpan)
{
    frame3D6_ = new QGroupBox(" Help ", parent);
    frame3D6_->setObjectName("Frame3D6");
    auto* lay = new QVBoxLayout(frame3D6_);
    label2_ = new QLabel;
    label2_->setObjectName("Label2");
    label2_->setWordWrap(true);
    label2_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label2_->setMinimumHeight(48);
    lay->addWidget(label2_);
    grid->addWidget(frame3D6_, row, col, rowSpan, colSpan);
}

void SpecScreen::finishMenus()
{
    QAction* help = addMenuItem(nullptr, "mnuHelp", "Help");
    help->setEnabled(static_cast<bool>(windows_.showHelp));
}

void SpecScreen::fillChoice(int item)
{
    QComboBox* c = cmbSpecData(item);
    if (!c)
        return;
    bool was = loading_;
    loading_ = true;
    s_.choices.ComboPreselect = -1;
    int count = -1;
    ComboList list{};
    c->clear();
    if (LoadComboList(s_, services_.dialogs, list, section_, item, count)) {
        unreadLists_.erase(item);
        for (int i = 0; i <= count; ++i)
            c->addItem(ShownText(list[static_cast<size_t>(i)]));
    } else {
        unreadLists_.insert(item);
    }
    c->setCurrentIndex(-1);
    loading_ = was;
}

namespace {
// An entry's code, where a choice shows its entries out of the list file's order.
constexpr int kCodeRole = Qt::UserRole + 7;
} // namespace

int SpecScreen::codeOfRow(const QComboBox* c, int row)
{
    if (!c || row < 0 || row >= c->count())
        return -1;
    const QVariant code = c->itemData(row, kCodeRole);
    return code.isValid() ? code.toInt() : row;
}

int SpecScreen::rowOfCode(const QComboBox* c, int code)
{
    if (!c || code < 0)
        return -1;
    for (int row = 0; row < c->count(); ++row)
        if (codeOfRow(c, row) == code)
            return row;
    return -1;
}

void SpecScreen::orderChoice(int item, const std::vector<int>& order)
{
    QComboBox* c = cmbSpecData(item);
    if (!c)
        return;
    std::vector<std::pair<QString, int>> entries;
    for (int code : order)
        if (const int row = rowOfCode(c, code); row >= 0)
            entries.emplace_back(c->itemText(row), code);
    for (int row = 0; row < c->count(); ++row)   // entries the order leaves out keep their place after it
        if (std::find(order.begin(), order.end(), codeOfRow(c, row)) == order.end())
            entries.emplace_back(c->itemText(row), codeOfRow(c, row));
    const bool was = loading_;
    loading_ = true;
    const int shown = codeOfRow(c, c->currentIndex());
    c->clear();
    for (const auto& [text, code] : entries)
        c->addItem(text, QVariant());
    for (int row = 0; row < c->count(); ++row)
        c->setItemData(row, entries[static_cast<size_t>(row)].second, kCodeRole);
    c->setCurrentIndex(rowOfCode(c, shown));
    loading_ = was;
}

void SpecScreen::addChoiceEntry(int item, const QString& text)
{
    QComboBox* c = cmbSpecData(item);
    if (!c)
        return;
    // A combo box shows the first entry put into an empty list: the
    // choice shows what it showed before.
    const bool was = loading_;
    loading_ = true;
    const int shown = c->currentIndex();
    c->addItem(text);
    c->setCurrentIndex(shown);
    loading_ = was;
}

// ---- values -----------------------------------------------------------------

std::string& SpecScreen::spec(int item) { return s_.specs.SpecStrings[s_.layout.slot(section_, item)]; }
const std::string& SpecScreen::spec(int item) const
{
    return s_.specs.SpecStrings[s_.layout.slot(section_, item)];
}
int SpecScreen::inputKind(int item) const { return s_.layout.SpecInputKind[s_.layout.slot(section_, item)]; }

QLabel* SpecScreen::specName(int item) const
{
    auto it = specName_.find(item);
    return it == specName_.end() ? nullptr : it->second;
}
QLineEdit* SpecScreen::specData(int item) const
{
    auto it = specData_.find(item);
    return it == specData_.end() ? nullptr : it->second;
}
QComboBox* SpecScreen::cmbSpecData(int item) const
{
    auto it = cmbSpecData_.find(item);
    return it == cmbSpecData_.end() ? nullptr : it->second;
}
QAction* SpecScreen::menuItem(const std::string& name) const
{
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

std::string SpecScreen::inputValue(int item) const
{
    if (QComboBox* c = cmbSpecData(item))
        return c->isEditable() ? toProgramText(c->currentText()) : CStr(static_cast<double>(choiceIndex(item)));
    if (QLineEdit* e = specData(item))
        return toProgramText(e->text());
    return {};
}

void SpecScreen::setInputText(int item, const std::string& text)
{
    if (QLineEdit* e = specData(item)) {
        rangeErrorShown_ = -1;
        e->setText(fromProgramText(text));
        e->setPlaceholderText(fromProgramText(textUsedWhenBlank(item)));
    } else if (QComboBox* c = cmbSpecData(item); c && c->isEditable()) {
        c->setEditText(fromProgramText(text));
    }
}

void SpecScreen::setChoiceIndex(int item, int index)
{
    if (QComboBox* c = cmbSpecData(item)) {
        rangeErrorShown_ = -1;
        const int row = rowOfCode(c, index);
        // A list that could not be read shows nothing (that was reported);
        // a value no entry holds shows no entry and says so, whatever the
        // program takes it for. Set before the entry: a placeholder cleared
        // while none is shown shows the first entry.
        c->setPlaceholderText(unreadLists_.count(item) ? QString() : QString(kChoiceNotSet));
        c->setCurrentIndex(row);
        if (row < 0)
            shownForUnset_[item] = index;
        else
            shownForUnset_.erase(item);
    }
}

std::optional<int> SpecScreen::unsetCodeShown(int item) const
{
    const auto unset = shownForUnset_.find(item);
    return unset == shownForUnset_.end() ? std::nullopt : std::optional<int>(unset->second);
}

int SpecScreen::choiceIndex(int item) const
{
    QComboBox* c = cmbSpecData(item);
    if (!c)
        return -1;
    if (c->currentIndex() < 0 && unreadLists_.count(item) && !Trim(spec(item)).empty())
        return RoundedWholeNumber(spec(item), 0);
    // A value no entry holds, shown as none: the test's own, until the
    // user picks an entry.
    if (const auto unset = shownForUnset_.find(item); unset != shownForUnset_.end() && c->currentIndex() < 0)
        return unset->second;
    return codeOfRow(c, c->currentIndex());
}

void SpecScreen::fillItem(int item)
{
    const std::string& v = spec(item);
    QComboBox* c = cmbSpecData(item);
    if (c && c->isEditable())
        setInputText(item, v);
    else if (c)
        setChoiceIndex(item, Trim(v).empty() ? -1 : RoundedWholeNumber(v, -1));
    else
        setInputText(item, v);
}

void SpecScreen::storeItem(int item)
{
    QComboBox* c = cmbSpecData(item);
    if (c && !c->isEditable())
        spec(item) = CStr(static_cast<double>(choiceIndex(item)));
    else if (c || specData(item))
        spec(item) = inputValue(item);
}

void SpecScreen::fillInputs()
{
    for (int i = 0; i <= lastItem_; ++i)
        fillItem(i);
}

// ---- activation ---------------------------------------------------------------

void SpecScreen::readHelpFile()
{
    std::string problem;
    auto records = ReadScreenHelp(s_, section_, &problem);
    if (!problem.empty()) services_.dialogs.message(problem, MsgButtons::OK, MsgIcon::Exclamation, {});
    helpRecordsRead(records);
    for (int i = 0; i <= lastItem_ && i < static_cast<int>(records.size()); ++i) {
        const HelpRecord& r = records[static_cast<size_t>(i)];
        if (r.caption && takesHelpCaption(i))
            if (QLabel* l = specName(i))
                l->setText(fromProgramText(*r.caption));
        if (r.help)
            tags_[i] = *r.help;
        const int slot = s_.layout.slot(section_, i);
        if (r.max)
            s_.specs.SpecMax[slot] = *r.max;
        if (r.min)
            s_.specs.SpecMin[slot] = *r.min;
    }
}

void SpecScreen::activateScreen()
{
    if (unloaded_)
        return;
    s_.ui.CurrentSpecScreen = section_;
    s_.test.TestChangedSaved = s_.test.TestChanged;
    keepFlags();
    loading_ = true;
    beforeHelp();
    readHelpFile();
    afterHelp();
    fillInputs();
    afterFill();
    loading_ = false;
    s_.test.TestChanged = s_.test.TestChangedSaved;
    restoreFlags();
    settleLayout();
    if (s_.ui.ChildFormOpen != 2)
        s_.ui.ChildFormOpen = 0;
    offerTips();
    // What the first activation showed, its comparisons and tips included,
    // is where the screen starts from.
    if (!baseline_.noted)
        noteShown();
    else
        settleAfterViewer();
}

// The captions, rows and frames an activation changed take their sizes at
// once: left to settle later, a frame's layout kept the sizes of the texts
// it held before (a caption cut, or run up to its box's edge).
void SpecScreen::settleLayout()
{
    const QList<QLayout*> layouts = findChildren<QLayout*>();
    for (QLayout* l : layouts)
        l->invalidate();
    // The window's own layout first (it sizes the frames), then the layout
    // of each frame, which its frame does not redo while its size stays.
    if (QWidget* c = centralWidget(); c && c->layout())
        c->layout()->activate();
    for (QLayout* l : layouts)
        if (l->parentWidget() && l->parentWidget()->layout() == l)
            l->activate();
}

// ---- focus and the range check ----------------------------------------------

void SpecScreen::showHelp(const std::string& text)
{
    if (label2_)
        label2_->setText(ShownText(text));
}

void SpecScreen::enterInput(int item)
{
    rangeErrorShown_ = 0;
    showHelp(tags_[item]);
    if (QLineEdit* e = specData(item)) {
        editControl_ = toProgramText(e->text());
        focusItem_ = item;
        e->setSelection(0, 30);
    } else if (QComboBox* c = cmbSpecData(item)) {
        comboSavedIndex_ = c->currentIndex();
        comboSavedText_ = toProgramText(c->currentText());
    }
}

bool SpecScreen::rangeChecked(int item) const { return inputKind(item) == SpecNumber; }

std::string SpecScreen::warningName(int item) const
{
    QLabel* l = specName(item);
    return l ? toProgramText(l->text()) : std::string();
}

void SpecScreen::leaveTextInput(int item)
{
    QLineEdit* e = specData(item);
    if (!e)
        return;
    const std::string textAtFocus = editControl_;
    const std::string text = toProgramText(e->text());
    if (!rangeChecked(item) || text.empty() || rangeErrorShown_ == -1 || untouched(item, text)) {
        afterRangeCheck(item, textAtFocus);
        return;
    }
    showHelp({});
    const int slot = s_.layout.slot(section_, item);
    RangeCheckRule rule{s_.specs.SpecMax[slot], s_.specs.SpecMin[slot], engineRules()};
    const std::string norm = NormaliseSpecInput(text, rule);
    if (norm != text)
        e->setText(fromProgramText(norm));
    if (!WithinLimits(norm, rule)) {
        rangeErrorShown_ = -1;
        services_.dialogs.message(RangeWarningText(warningName(item), norm, rule), MsgButtons::OK,
                                  MsgIcon::Exclamation, "Warning");
        e->setText(fromProgramText(textAtFocus));
        if (e->isEnabled())
            e->setFocus();
        rangeErrorShown_ = 0;
    }
    afterRangeCheck(item, textAtFocus);
}

bool SpecScreen::untouched(int item, const std::string& text) const
{
    if (item == focusItem_ && text == editControl_)
        return true;
    const auto it = baseline_.shown.find(item);
    return it != baseline_.shown.end() && it->second == text;
}

std::map<int, std::string> SpecScreen::inputValues() const
{
    std::map<int, std::string> values;
    for (const auto& [item, e] : specData_)
        values[item] = inputValue(item);
    for (const auto& [item, c] : cmbSpecData_)
        values[item] = inputValue(item);
    return values;
}

bool SpecScreen::edited() const { return inputsEdited() || testEdited(); }

bool SpecScreen::inputsEdited() const
{
    if (!baseline_.noted)
        return false;
    for (const auto& [item, value] : baseline_.shown)
        if (!derivedDisplay(item) && inputValue(item) != value)
            return true;
    return shownBeyondInputs() != baseline_.shownBeyond;
}

bool SpecScreen::testEdited() const
{
    return baseline_.noted && !SameTestContent(*baseline_.settled, s_, s_.ui.NewTestInProgress == 1);
}

void SpecScreen::noteShown()
{
    baseline_.noted = true;
    baseline_.shown = inputValues();
    baseline_.shownBeyond = shownBeyondInputs();
    baseline_.settled = std::make_unique<CurrentTestCopy>(CopyCurrentTest(s_));
}

void SpecScreen::keepAsBaseline()
{
    baseline_.held = std::make_unique<CurrentTestCopy>(CopyCurrentTest(s_));
    baseline_.writtenSince = false;
    baseline_.viewerSince = false;
    baseline_.newTestInProgress = s_.ui.NewTestInProgress;
    noteShown();
}

void SpecScreen::putBackBaseline()
{
    const CurrentTestCopy& was = *baseline_.held;
    const bool sameTest = s_.ui.NewTestInProgress == baseline_.newTestInProgress &&
                          s_.test.CurrentTestPath == was.test.CurrentTestPath;
    if (sameTest) {
        RestoreCurrentTest(s_, was);
        // A store wrote the changes to the file meanwhile (a child window
        // opening): the file goes back as well, and the test stays as
        // unchanged as it was; not a file the user was told may not be
        // written (it is not tried, nor said, again).
        if (baseline_.writtenSince && !saveRefused_) {
            const int changed = s_.test.TestChanged;
            saveTestUnderItsName();
            s_.test.TestChanged = changed;
        }
    }
    baseline_.writtenSince = false;
    clearChangeMarks();
}

void SpecScreen::setWorkedOutSpec(int item, const std::string& value)
{
    spec(item) = value;
    if (baseline_.settled)
        baseline_.settled->specs.SpecStrings[static_cast<size_t>(s_.layout.slot(section_, item))] = value;
}

const std::string& SpecScreen::baselineSpec(int item) const
{
    return baseline_.held->specs.SpecStrings[static_cast<size_t>(s_.layout.slot(section_, item))];
}

void SpecScreen::storeEdits()
{
    if (edited())
        store();
}

void SpecScreen::choiceIndexChanged(int item, int index)
{
    if (loading_ || index == comboSavedIndex_)
        return;
    shownForUnset_.erase(item);   // picked: the value is the entry's
    markEdited();
    comboSavedIndex_ = index;
    choiceEdited(item);
}

void SpecScreen::markEdited()
{
    s_.test.TestChanged = 1;
    if (setsSpecsEdited())
        s_.test.SpecsEdited = 1;
    onEdited();
}

int SpecScreen::itemOf(QObject* o) const
{
    QVariant v = o->property(kItemProperty);
    return v.isValid() ? v.toInt() : -1;
}

bool SpecScreen::eventFilter(QObject* watched, QEvent* e)
{
    const int item = itemOf(watched);
    if (item < 0)
        return QMainWindow::eventFilter(watched, e);
    auto* label = qobject_cast<QLabel*>(watched);
    if (label && e->type() == QEvent::MouseButtonPress) {
        // A caption click shows the help and moves to the input.
        showHelp(tags_[item]);
        QWidget* input = cmbSpecData(item);
        if (!input)
            input = specData(item);
        if (input && input->isVisible() && input->isEnabled())
            input->setFocus(Qt::MouseFocusReason);
        else
            command2_[1]->setFocus(Qt::MouseFocusReason);
        return true;
    }
    if (label)
        return false;
    const bool isCombo = qobject_cast<QComboBox*>(watched) ||
                         (watched->parent() && qobject_cast<QComboBox*>(watched->parent()));
    switch (e->type()) {
    case QEvent::FocusIn: {
        auto* fe = static_cast<QFocusEvent*>(e);
        if (fe->reason() != Qt::ActiveWindowFocusReason && fe->reason() != Qt::PopupFocusReason)
            enterInput(item);
        break;
    }
    case QEvent::FocusOut: {
        auto* fe = static_cast<QFocusEvent*>(e);
        if (!isCombo && fe->reason() != Qt::ActiveWindowFocusReason && fe->reason() != Qt::PopupFocusReason)
            leaveTextInput(item);
        break;
    }
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(e);
        const int key = ke->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || (key == Qt::Key_Down && ke->modifiers() == 0)) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Up && ke->modifiers() == 0) {
            focusPreviousChild();
            return true;
        }
        break;
    }
    case QEvent::Wheel:
        // A choice changes only by a deliberate pick.
        if (isCombo && !static_cast<QWidget*>(watched)->hasFocus())
            return true;
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, e);
}

// ---- leaving ------------------------------------------------------------------

void SpecScreen::withChild(const std::function<void()>& open)
{
    s_.ui.ChildFormOpen = 1;
    open();
}

void SpecScreen::withViewer(const std::function<void()>& open)
{
    const bool unedited = !edited();
    withChild(open);
    if (unedited)
        baseline_.viewerSince = true;
}

void SpecScreen::settleAfterViewer()
{
    if (!baseline_.viewerSince || !baseline_.noted)
        return;
    baseline_.viewerSince = false;
    noteShown();
}

bool SpecScreen::testMayBeSaved(int files)
{
    // Left after the user was told (the changes stay in the test, not
    // saved): a store on the way is refused again without a second word.
    if (unloading_ && saveRefused_)
        return false;
    if (OwnTestMayBeWritten(s_, services_.dialogs, windows_.library, kTestSpecFile | files, {},
                            "The changes made on this screen have not been saved."))
        return true;
    saveRefused_ = true;
    s_.files.FileOpFailed = 1;
    return false;
}

bool SpecScreen::saveTestUnderItsName()
{
    // With no test open (none yet, one that did not read whole, or its spec
    // file deleted) the screen's values belong to no file: nothing is
    // written over a damaged file, and no spec file is made without data.
    // While a new test is being set up the store holds the master specs
    // the new test will get, which are no file's either: the test open
    // behind the new-test window is not written with them.
    if (s_.test.TestLoaded != 1 || s_.ui.NewTestInProgress == 1)
        return true;
    // An example the screen leaves exactly as it ships is not put into
    // My-Tests as a copy of itself.
    if (ExampleSavedAsItShips(s_))
        return true;
    if (!testMayBeSaved())
        return false;
    SaveTestUnderItsName(s_, services_.dialogs, windows_.library);
    if (s_.files.FileOpFailed != 0)
        return false;
    baseline_.writtenSince = true;
    return true;
}

bool SpecScreen::saveEditedTest()
{
    return !edited() || saveTestUnderItsName();
}

bool SpecScreen::leavingSavesTest() const { return s_.ui.NewTestInProgress != 1 && s_.test.TestLoaded == 1; }

void SpecScreen::leaveUnedited()
{
    putBackBaseline();
    if (s_.ui.NewTestInProgress == 1 && windows_.showNewTestWindow)
        windows_.showNewTestWindow();
}

void SpecScreen::unloadStoreAndSave()
{
    store();
    if (s_.ui.NewTestInProgress == 1) {
        if (windows_.showNewTestWindow)
            windows_.showNewTestWindow();
    } else {
        saveTestUnderItsName();
    }
}

void SpecScreen::handleDeactivate()
{
    if (unloaded_ || unloading_)
        return;
    if (s_.ui.ChildFormOpen != 0)
        storeEdits();
    else
        unloadScreen();
}

void SpecScreen::unloadScreen()
{
    if (unloaded_ || unloading_)
        return;
    unloading_ = true;
    settleAfterViewer();
    if (!edited()) {
        leaveUnedited();
    } else if (leavingSavesTest() && saveRefused_) {
        // Told already that the changes can not be saved: the screen is
        // left, and they stay in the test as changes not saved (nothing is
        // written), so that the program does not end over them without
        // asking again.
        store();
        s_.test.TestChanged = 1;
        s_.files.SaveRefusedTest = s_.test.CurrentTestPath;
        clearChangeMarks();
    } else {
        // What is in the way of the save is said before any question, and
        // the screen stays open with its values.
        if (leavingSavesTest() && !testMayBeSaved()) {
            unloading_ = false;
            return;
        }
        if (!queryUnload()) {
            unloading_ = false;
            return;
        }
        unloadStoreAndSave();
    }
    unloading_ = false;
    unloaded_ = true;
    emit screenClosed();
    if (isVisible())
        close();
}

void SpecScreen::showHelpMenu(bool commandSummaryFirst)
{
    if (commandSummaryFirst && s_.config.BeginnerLevel == 1 && windows_.showCommandIntro)
        withChild([&] { windows_.showCommandIntro(); });
    s_.ui.ChildFormOpen = 1;
    s_.ui.HelpTopic = kSpecHelpTopic;
    s_.ui.HelpPage = 0;
    if (windows_.showHelp)
        windows_.showHelp();
}

void SpecScreen::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        // A return (from another program, a minimise and restore, its own
        // question) refills nothing: the inputs stay as the user left them.
        if (skipNextActivation_)
            skipNextActivation_ = false;
        else if (IsVisit(*this))
            activateScreen();
        return;
    }
    // Another window became active. A dialog of this screen, or a window it
    // opened, is not leaving it; look once the activation has settled.
    // Left, by the one leave rule, for another window of the program (or
    // for a window of its own, which stores what was typed).
    const auto left = [this] {
        return !unloaded_ && !isActiveWindow() &&
               (s_.ui.ChildFormOpen != 0 || (!QApplication::activeModalWidget() && LeftFor(*this)));
    };
    const auto judge = [this, left] {
        if (unloaded_ || isActiveWindow())
            return;
        if (!left()) {
            // Not left: back from a message box the screen carries on as
            // it was.
            if (QApplication::activeWindow())
                skipNextActivation_ = true;
            return;
        }
        // Leaving may ask to save the changes: a command of the screen,
        // never inside another one (the window that took the focus may be
        // running one), and only if the user is still away from it then
        // (not back, nor back and on to another program meanwhile).
        CommandWhenFree(s_.steps, this, "zl::SpecScreen: left for another window", [this, left] {
            if (left())
                handleDeactivate();
        });
    };
    // A click on another window's frame leaves nothing until it is carried
    // out (its minimise button takes that window away).
    WhenFrameClickDone(*this, QApplication::activeWindow(), [this, judge] { QTimer::singleShot(0, this, judge); });
}

// Escape reaches the window only when nothing inside it took the key for
// itself: an open list, a popup or an editor closes first, and only then
// does Escape leave the screen (a window-wide shortcut would fire over them).
void SpecScreen::keyPressEvent(QKeyEvent* e)
{
    if (!LeaveOnEscape(this, e, [this] { escapePressed(); }))
        QMainWindow::keyPressEvent(e);
}

void SpecScreen::closeEvent(QCloseEvent* e)
{
    if (!unloaded_)
        unloadScreen();
    if (unloaded_)
        e->accept();
    else
        e->ignore();
}

// ---- printing ------------------------------------------------------------------

std::optional<std::string> SpecScreen::askPrintComment(const std::string& title)
{
    auto comment = services_.dialogs.input(s_.edition.MsgPrintComment, title, " ");
    if (!comment || comment->empty())
        return std::nullopt;
    return comment;
}

SpecScreen::HelpAreaKept SpecScreen::showPrintCaption(const std::string& caption, const std::string& text)
{
    HelpAreaKept kept{frame3D6_->title(), label2_->text(), label2_->styleSheet()};
    label2_->setStyleSheet("background-color: white;");
    frame3D6_->setTitle(fromProgramText(caption));
    label2_->setText(fromProgramText(text));
    return kept;
}

void SpecScreen::restoreHelpArea(const HelpAreaKept& kept)
{
    frame3D6_->setTitle(kept.caption);
    label2_->setStyleSheet(kept.style);
    label2_->setText(kept.text);
}

bool SpecScreen::printWindow(const std::string& what)
{
    // Lay the window out with the printout's texts first (no event pass:
    // a focus change would put the help text back).
    if (layout())
        layout()->activate();
    for (QWidget* w : findChildren<QWidget*>())
        if (w->layout())
            w->layout()->activate();
    const QImage picture = CaptureForm(*this);
    auto job = StartPrintJob(services_, ChoosePrinter(services_.printer, s_.config.PrinterName),
                             PictureOrientation(picture.width(), picture.height()), what);
    if (!job)
        return false;
    PrintPictureToFit(*job, picture);
    return FinishPrintJob(services_, *job, what);
}

std::string SpecScreen::printedStamp() const
{
    const Clock::DateTime d = services_.clock.now();
    return PrintedStamp(d.year, d.month, d.day, d.hour, d.minute);
}

void SpecScreen::printerSetup()
{
    withChild([this] { WindowsPrinterSetup(s_, services_); });
    s_.ui.ChildFormOpen = 0;
}

} // namespace zl
