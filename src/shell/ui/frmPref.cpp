/*
 * Builds the Preferences dialog from PreferenceTable plus a few hand-placed text boxes, and moves
 * values between the widgets and the working copy in_. showInputs writes in_ to the widgets and
 * readInputs takes them back, so a handler that changes in_ reads first, changes, then shows
 * again. clickOk hands in_ to PrefOk, while the buttons for help tips and updating write to
 * s_.config at once. s_.ui.ChildFormOpen is raised before a help or colour window opens and
 * cleared when this dialog is activated again, which keeps it from closing itself in between.
 */
#include "shell/ui/frmPref.h"

#include <map>
#include <stdexcept>

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/ShownPath.h"
#include "core/PrefFiles.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "platform/LeaveRule.h"
#include "platform/CommandWatch.h"
#include "platform/WindowOpening.h"

namespace zl {

namespace {

constexpr char CR = '\r';

// The program's own strings are Windows-1252 while Qt goes through UTF-8, so table and preference
// text is converted here on its way to a widget, and by prefTyped on its way back. Skipping either
// one garbles characters outside ASCII.
QString prefText(const std::string& cp1252) { return QString::fromStdString(cp1252ToUtf8(cp1252)); }
std::string prefTyped(const QString& text) { return utf8ToCp1252(text.toStdString()); }

// These names are both the tab titles and the keys buildTabs uses to find a page, so the tab names
// in PreferenceTable must match them letter for letter.
const char* const kTabs[] = {"Operation",    "Printing", "Main Screen",      "Filing System", "Calculations",
                             "Calculations (cont)", "Emailing", "Graphing", "Performance Est."};

// The position in this list is the index into command1_, and the constructor connects the handlers
// by the same numbers. Reordering the captions would put them on the wrong actions.
const char* const kButtons[] = {"OK", "Cancel", "Help", "Restart Showing Help Tips", "Set Graph Colors",
                                "Turn Off all Help Tips", "Don't Ask About Updating", "Restore Defaults"};

// The order of the lists on their tab: by entry, with "Warn if Run Type
// Not Dyno Run" in the place of the hidden "Warn if Changing Run Numbers".
std::vector<int> listOrder()
{
    // Each entry must come out exactly once, because showInputs and readInputs use every combo_
    // slot without a null check. If the run number entry were 2 and the dyno run entry 4 out of
    // six, the order would be 0, 1, 2, 4, 3, 5.
    std::vector<int> order;
    for (int i = 0; i < kPrefEntries; ++i) {
        if (i == kPrefWarnNotDynoRun)
            continue;
        order.push_back(i);
        if (i == kPrefWarnRunNumbers)
            order.push_back(kPrefWarnNotDynoRun);
    }
    return order;
}

// The system's own description of an unexpected failure.
std::string describe(const std::exception& e) { return e.what(); }

} // namespace

frmPref::frmPref(ProgramState& s, Services& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), s_(s), services_(services)
{
    setObjectName("frmPref");
    setWindowTitle("Preferences");
    // The default opener has no use for the title, since the system's viewer shows the file.
    // setTextDocumentOpener replaces this function.
    openTextDocument_ = [this](const std::string& path, const std::string&) {
        if (!services_.processes.openDocument(path))
            services_.dialogs.message("An appropriate viewer was not found on your system." + std::string(2, CR) +
                                      "    " + ShownPath(path));
    };
    openWebPage_ = [this](const std::string& url) {
        if (!services_.processes.openUrl(url))
            services_.dialogs.message("The web browser could not be started.  Please open this page yourself:" +
                                      std::string(2, CR) + "    " + url);
    };

    // The buttons, lists and text boxes used below are created here, so this must run before they
    // are laid out, connected or filled.
    buildTabs();
    auto* buttons = new QHBoxLayout;
    // Button 4, Set Graph Colors, is left out because buildTabs has already placed it on the
    // Graphing tab; adding it here would take it away from there.
    for (int i : {0, 1, 2, 3, 5, 6, 7}) {
        buttons->addWidget(command1_[i]);
        // Push buttons in a dialog are auto-default, so Enter could press one of them. Turning
        // that off leaves Enter free for moving between inputs.
        command1_[i]->setAutoDefault(false);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);

    connect(command1_[0], &QPushButton::clicked, this, &frmPref::clickOk);
    connect(command1_[1], &QPushButton::clicked, this, &QDialog::reject);
    connect(command1_[2], &QPushButton::clicked, this, &frmPref::clickHelp);
    connect(command1_[3], &QPushButton::clicked, this, &frmPref::clickRestartTips);
    connect(command1_[4], &QPushButton::clicked, this, &frmPref::clickGraphColors);
    connect(command1_[5], &QPushButton::clicked, this, &frmPref::clickTurnOffTips);
    connect(command1_[6], &QPushButton::clicked, this, &frmPref::clickDontAskUpdating);
    connect(command1_[7], &QPushButton::clicked, this, &frmPref::clickRestoreDefaults);
    connect(findIp_, &QPushButton::clicked, this, &frmPref::clickFindIp);
    connect(browse_, &QPushButton::clicked, this, &frmPref::clickBrowseLogo);
    // The button stays disabled until setGraphColorsOpener supplies something to open.
    command1_[4]->setEnabled(false);
    // Leaving for another window of the program closes the window; one of
    // its own (the graph colours) on its way or active keeps it open.
    CloseWhenLeft(s_.steps, *this, [this] {
        // A raised flag covers the time when a child window has been asked for but is not yet the
        // active one.
        if (s_.ui.ChildFormOpen != 0)
            return true;
        // Climbing the parent chain finds this dialog from any window opened over it, however
        // deeply nested, such as a message box.
        for (QWidget* w = QApplication::activeWindow(); w; w = w->parentWidget())
            if (w == this)
                return true;
        return false;
    }, [this] { reject(); });

    // Opening: the first tab, the stored values.
    tabs_->setCurrentIndex(0);
    // The order matters: LoadPref builds in_ from s_.prefs, so the files are read first.
    // showInputs must then run before UpdatePref, which begins with readInputs and would otherwise
    // overwrite the loaded values with the first choices and empty boxes of the fresh widgets.
    LoadSavePrefs(s_, 1);
    in_ = LoadPref(s_.prefs);
    showInputs();
    UpdatePref(0);
    // Width and height are raised to the minimum separately: a size hint of 1000 by 500 gives a
    // window of 1000 by 560.
    setFixedSize(sizeHint().expandedTo(QSize(960, 560)));
}

void frmPref::setGraphColorsOpener(std::function<void()> open)
{
    // Passing an empty function disables the button again.
    openGraphColors_ = std::move(open);
    command1_[4]->setEnabled(static_cast<bool>(openGraphColors_));
}

void frmPref::setTextDocumentOpener(std::function<void(const std::string&, const std::string&)> open)
{
    // The function should not be empty: clickHelp calls it without a test, and the resulting
    // std::bad_function_call would appear as the error message of guarded.
    openTextDocument_ = std::move(open);
}

void frmPref::setWebPageOpener(std::function<void(const std::string&)> open)
{
    openWebPage_ = std::move(open);
}

QWidget* frmPref::addText(int box, const QString& caption, QWidget* page, QFormLayout* form)
{
    // The box number is the index into text_, textCaption_ and in_.text alike. A box that is never
    // added here keeps its null pointer, which showInputs and readInputs skip, so its stored text
    // passes through untouched.
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QString("SpecData_%1").arg(box));
    edit->setMaxLength(PrefTextMaxLength(box));
    // The filter gives the box the Enter and arrow key movement and the selection on focus found
    // in eventFilter.
    edit->installEventFilter(this);
    edit->setMinimumWidth(box == kPrefTextFolderWord || box == kPrefTextSmtpPort ? 120 : 420);
    auto* label = new QLabel(caption, page);
    text_[box] = edit;
    textCaption_[box] = label;
    form->addRow(label, edit);
    return edit;
}

void frmPref::buildTabs()
{
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("SSTab1");
    for (int i = 0; i < 8; ++i) {
        command1_[i] = new QPushButton(kButtons[i], this);
        command1_[i]->setObjectName(QString("Command1_%1").arg(i));
    }
    // The tabs are made first, in the order of kTabs, then the lists of the table, then the extra
    // inputs. formFor joins the last two by returning the same form for the same tab and frame.
    const auto& table = PreferenceTable();
    std::map<std::string, QVBoxLayout*> pageLayout;
    std::map<std::string, QWidget*> pages;
    std::map<std::string, QFormLayout*> forms;   // tab + "|" + frame
    for (const char* name : kTabs) {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        pages[name] = page;
        pageLayout[name] = v;
        tabs_->addTab(page, name);
    }
    // Returns the form for a frame on a tab and creates it on first use, so frames appear in the
    // order in which they are first asked for. An empty frame name gives a plain holder without a
    // border. A tab missing from kTabs would yield null pointers from the maps and crash at
    // addWidget.
    auto formFor = [&](const std::string& tab, const std::string& frame) {
        const std::string key = tab + "|" + frame;
        auto it = forms.find(key);
        if (it != forms.end())
            return it->second;
        QFormLayout* form = nullptr;
        if (frame.empty()) {
            auto* holder = new QWidget(pages[tab]);
            form = new QFormLayout(holder);
            form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
            pageLayout[tab]->addWidget(holder);
        } else {
            auto* box = new QGroupBox(prefText(frame), pages[tab]);
            box->setObjectName(prefText(frame));
            form = new QFormLayout(box);
            form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
            pageLayout[tab]->addWidget(box);
            // The box is hidden but its lists still exist, so their stored values are shown and
            // read like the others.
            if (frame == "Paths to Suspension Analysis Programs")
                box->hide();
        }
        forms[key] = form;
        return form;
    };

    for (int i : listOrder()) {
        const PrefChoiceList& c = table[static_cast<size_t>(i)];
        QFormLayout* form = formFor(c.tab, c.frame);
        QWidget* page = form->parentWidget();
        if (i == kPrefHighResDynoRpm) {   // the first of the four
            auto* note = new QLabel("Keep the 4 Preference Settings below set to NO unless told otherwise by Vantorell.", page);
            note->setWordWrap(true);
            form->addRow(note);
        }
        auto* combo = new QComboBox(page);
        combo->setObjectName(QString("Combo1_%1").arg(i));
        for (const std::string& choice : c.choices)
            combo->addItem(prefText(choice));
        combo->installEventFilter(this);
        auto* label = new QLabel(prefText(c.caption), page);
        label->setObjectName(QString("SpecName_%1").arg(i));
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combo_[i] = combo;
        caption_[i] = label;
        form->addRow(label, combo);
        // A hidden list is still created and stored in combo_, because the loops over kPrefEntries
        // rely on every slot being filled.
        if (PrefListHidden(i)) {
            label->hide();
            combo->hide();
        }
        // Only these three lists affect other inputs. The activated signal comes from a choice by
        // the user and not from setCurrentIndex, so filling the window does not set off UpdatePref
        // here.
        if (i == kPrefMetric || i == kPrefEmailProgram || i == kPrefDragSimulation)
            connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this, i] {
                if (!filling_)
                    UpdatePref(i);
            });
    }

    // Printing: the printout heading and the logo.
    {
        auto* box = new QGroupBox("Printout Heading", pages["Printing"]);
        auto* form = new QFormLayout(box);
        addText(kPrefTextHeading1, "First", box, form);
        addText(kPrefTextHeading2, "Second", box, form);
        auto* tip = new QLabel("Tip:  Enter text (company name, phone #, etc) which will appear at top of printouts.", box);
        tip->setWordWrap(true);
        form->addRow(tip);
        // The lists of the table are already on the page, so position 0 is needed to put the
        // heading above them.
        pageLayout["Printing"]->insertWidget(0, box);
        QFormLayout* printing = formFor("Printing", "");
        QWidget* page = printing->parentWidget();
        auto* logoRow = new QWidget(page);
        auto* h = new QHBoxLayout(logoRow);
        h->setContentsMargins(0, 0, 0, 0);
        auto* logoForm = new QFormLayout;
        h->addLayout(logoForm, 1);
        addText(kPrefTextLogo, "Logo File", logoRow, logoForm);
        browse_ = new QPushButton("Browse", logoRow);
        browse_->setObjectName("Command3");
        browse_->setAutoDefault(false);
        h->addWidget(browse_);
        printing->addRow(logoRow);
    }
    // Filing System: the word for the test-folder level.
    addText(kPrefTextFolderWord, "Test Folder Name in Program", pages["Filing System"],
            formFor("Filing System", ""));
    // Emailing: the mail settings.
    {
        QFormLayout* form = formFor("Emailing", "Email Settings");
        QWidget* box = form->parentWidget();
        addText(kPrefTextIpAddress, "IP Address", box, form);
        findIp_ = new QPushButton("Find", box);
        findIp_->setObjectName("Command2_2");
        findIp_->setAutoDefault(false);
        form->addRow(QString(), findIp_);
        addText(kPrefTextSmtpServer, "SMTP Server", box, form);
        addText(kPrefTextSmtpPort, "Port", box, form);
        // The placeholder is only a grey hint. While the box is empty, readInputs stores an empty
        // text and not 25.
        text_[kPrefTextSmtpPort]->setPlaceholderText("25");
        addText(kPrefTextSender, "Sender Email Address", box, form);
        addText(kPrefTextPaintPath, "Path to MS Paint", box, form);
        text_[kPrefTextPaintPath]->setEnabled(false);
        textCaption_[kPrefTextPaintPath]->setEnabled(false);
        auto* note = new QLabel("Not used: this program makes the 16-colour graph picture itself.", box);
        note->setObjectName("PaintNote");
        note->setWordWrap(true);
        form->addRow(QString(), note);
        findPaint_ = new QPushButton("Find", box);
        findPaint_->setObjectName("Command2_4");
        findPaint_->hide();
    }
    // Performance Est.: the drag-race inputs.
    {
        QFormLayout* form = formFor("Performance Est.", "Drag Race Simulation for Main Screen");
        QWidget* box = form->parentWidget();
        addText(kPrefTextWeight, "Vehicle Weight, lbs", box, form);
        addText(kPrefTextEfficiency, "Driveline Efficiency, %", box, form);
        addText(kPrefTextStartRpm, "Starting RPM", box, form);
        addText(kPrefTextShiftRpm, "Shift RPM (max RPM)", box, form);
    }
    // Graphing: the colours and the pointer to the other tabs.
    {
        QFormLayout* form = formFor("Graphing", "");
        // Adding the button to this form moves it from the dialog itself to the Graphing page.
        form->addRow(command1_[4]);
        auto* also = new QLabel("Also see settings under the Operation and Main Screen Tabs", form->parentWidget());
        form->addRow(also);
    }
    // The stretch has to come after everything else on a page, so that the spare height collects
    // at the bottom.
    for (auto& [name, v] : pageLayout)
        v->addStretch(1);
}

// Copies in_ to the widgets, dropping anything typed since the last readInputs. A stored number
// outside its list selects nothing: with two choices and a stored 5 the index becomes -1, the list
// looks blank, and readInputs later leaves the 5 in place.
void frmPref::showInputs()
{
    filling_ = true;
    for (int i = 0; i < kPrefEntries; ++i) {
        const int value = in_.list[static_cast<size_t>(i)];
        combo_[i]->setCurrentIndex(value >= 0 && value < combo_[i]->count() ? value : -1);
    }
    for (int box = 0; box < kPrefTextCount; ++box)
        if (text_[box])
            text_[box]->setText(prefText(in_.text[static_cast<size_t>(box)]));
    filling_ = false;
}

void frmPref::readInputs()
{
    for (int i = 0; i < kPrefEntries; ++i) {
        const int index = combo_[i]->currentIndex();
        if (index >= 0)   // a stored value the list does not hold stays as it is
            in_.list[static_cast<size_t>(i)] = index;
    }
    for (int box = 0; box < kPrefTextCount; ++box)
        if (text_[box])
            in_.text[static_cast<size_t>(box)] = prefTyped(text_[box]->text());
}

const PrefInputs& frmPref::inputs()
{
    // Reading first brings in_ up to date with unsaved edits. The reference is to the member
    // itself, so its contents change with later reads.
    readInputs();
    return in_;
}

// Brings the dependent inputs in line with the choices now on screen; index is the list that was
// clicked. It reads the widgets first, so callers that have changed in_ must call showInputs
// before it or lose their change.
void frmPref::UpdatePref(int index)
{
    readInputs();
    if (index == kPrefMetric) {
        PrefUnitsClicked(in_, s_.prefs);
        // The weight left in in_ by the unit change must go back to its box, or the next
        // readInputs would replace it with the old figure.
        text_[kPrefTextWeight]->setText(prefText(in_.text[kPrefTextWeight]));
    }
    const PrefEnabling e = PrefDependentInputs(in_);
    for (int box : {kPrefTextWeight, kPrefTextEfficiency, kPrefTextStartRpm, kPrefTextShiftRpm}) {
        text_[box]->setEnabled(e.dragInputs);
        textCaption_[box]->setEnabled(e.dragInputs);
    }
    for (int box : {kPrefTextIpAddress, kPrefTextSmtpServer, kPrefTextSender, kPrefTextSmtpPort}) {
        text_[box]->setEnabled(e.emailInputs);
        textCaption_[box]->setEnabled(e.emailInputs);
    }
    findIp_->setEnabled(e.emailInputs);
    textCaption_[kPrefTextWeight]->setText(prefText(e.weightCaption));
    combo_[kPrefMetricEngine]->setEnabled(e.engineUnits);
    caption_[kPrefMetricEngine]->setEnabled(e.engineUnits);
}

// Runs a handler's work and turns a std::exception into a message, since Qt does not support
// exceptions leaving a slot. Steps after the throw are skipped, so a failed OK never reaches
// accept and the window stays open.
void frmPref::guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        services_.dialogs.message("Err in Preferences. Err " + describe(e));
    }
}

void frmPref::clickOk()
{
    guarded([this] {
        readInputs();
        const PrefOkResult r = PrefOk(s_, services_.dialogs, in_);
        // The widgets are filled again so that they match whatever PrefOk left in in_. On any
        // result but Saved the window stays open with those values.
        showInputs();
        UpdatePref(0);
        if (r == PrefOkResult::Saved)
            accept();
    });
}

void frmPref::clickHelp()
{
    guarded([this] {
        // The flag is raised before the call because the new window may take the activation while
        // it is still opening, and this dialog would then close.
        s_.ui.ChildFormOpen = 1;
        openTextDocument_(s_.path("\\text\\helppf0.txt"), "Help on Preferences");
    });
}

void frmPref::clickRestartTips()
{
    // The flags are set in s_.config and not in in_, so Cancel does not take this back. The same
    // holds for the two other buttons that write there.
    s_.config.InfoTipFlags.fill(0);
    services_.dialogs.message("Info Tips will start being displayed again.");
}

void frmPref::clickTurnOffTips()
{
    s_.config.InfoTipFlags.fill(2);
    services_.dialogs.message("All Info Tips have been turned Off.");
}

void frmPref::clickGraphColors()
{
    // The slot is public and can be called while the button is disabled, so the opener is tested
    // here too.
    if (!openGraphColors_)
        return;
    s_.ui.ChildFormOpen = 1;
    guarded(openGraphColors_);
}

void frmPref::clickDontAskUpdating()
{
    s_.config.ImportOfferCount = 100;
    services_.dialogs.message("You will no longer be asked about Copying Files from Previous Versions of this program.");
}

void frmPref::clickRestoreDefaults()
{
    guarded([this] {
        if (services_.dialogs.message(RestoreDefaultsQuestion(), MsgButtons::YesNo, MsgIcon::None,
                                      "Restore Preferences to Default Settings?", 1) != MsgAnswer::Yes)
            return;
        // Unsaved edits are read first, so that inputs RestoreDefaultInputs leaves alone keep what
        // was typed when showInputs refills the window. The handler stores nothing itself; the new
        // values wait for OK.
        readInputs();
        RestoreDefaultInputs(in_, s_.prefs);
        showInputs();
        UpdatePref(0);
        services_.dialogs.message("If you do not like these new settings, click on 'Cancel' to back out of the "
                                  "Preferences without saving these changes.");
    });
}

void frmPref::clickFindIp()
{
    guarded([this] {
        services_.dialogs.message(
            "The program will now open a web page that shows the IP address of this computer: four numbers "
            "separated by periods (such as 203.0.113.7)." +
            std::string(2, CR) + "Copy that address into the 'IP Address' box of these Preferences.");
        // Nothing is read back from the page: the user copies the address into the box by hand.
        s_.config.WebAddress = kIpLookupPage;
        openWebPage_(s_.config.WebAddress);
    });
}

void frmPref::clickBrowseLogo()
{
    guarded([this] {
        const std::string logo = prefTyped(text_[kPrefTextLogo]->text());
        // Either slash counts as a separator. For C:\pics\logo.bmp the cut is at 7, giving the
        // folder C:\pics and the name logo.bmp. A bare name or an empty box has no cut, so the
        // first branch below starts in the program folder and does not use it.
        const size_t cut = logo.find_last_of("\\/");
        FileDialogRequest r;
        r.title = "Pick a Logo File";
        if (logo.find('\\') == std::string::npos && logo.find('/') == std::string::npos) {
            r.startFolder = s_.programFolder;
            r.defaultName = logo;
        } else {
            r.startFolder = resolveStoredPath(s_.programFolder, logo.substr(0, cut));
            r.defaultName = logo.substr(cut + 1);
        }
        r.filters = {{"Graphic Files (*.bmp;*.gif;*.jpg)", "*.bmp;*.gif;*.jpg"}, {"All Files (*.*)", "*.*"}};
        // A cancelled dialog returns nothing and leaves the box as it was.
        if (auto chosen = services_.dialogs.openFile(r))
            text_[kPrefTextLogo]->setText(prefText(*chosen));
    });
}

bool frmPref::event(QEvent* e)
{
    // Once this window is active again the child no longer needs protecting, so the flag is
    // cleared and leaving for another window closes the dialog as usual.
    if (e->type() == QEvent::WindowActivate && IsVisit(*this))
        s_.ui.ChildFormOpen = 0;
    return QDialog::event(e);
}

bool frmPref::eventFilter(QObject* watched, QEvent* e)
{
    auto* combo = qobject_cast<QComboBox*>(watched);
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!combo && !edit)
        return QDialog::eventFilter(watched, e);
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter moves to the next input and is consumed, so it does not reach the dialog, where it
        // could press a default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            if (combo) {
                // The choice must be saved and marked before the focus moves, because moving it
                // delivers the FocusOut handled below, which puts the saved choice back.
                comboSavedIndex_ = combo->currentIndex();
                comboArrowMove_ = true;
            }
            if (key == Qt::Key_Up)
                focusPreviousChild();
            else
                focusNextChild();
            return true;
        }
        // Another key may change the choice on purpose, so the mark is dropped and FocusOut will
        // not undo it. Shift alone changes nothing and leaves the mark.
        if (key != Qt::Key_Shift)
            comboArrowMove_ = false;
    } else if (e->type() == QEvent::FocusIn) {
        if (edit)
            QTimer::singleShot(0, edit, [edit] { edit->setSelection(0, 30); });
        else
            comboArrowMove_ = false;
    } else if (e->type() == QEvent::FocusOut && combo && comboArrowMove_) {
        combo->setCurrentIndex(comboSavedIndex_);
        comboArrowMove_ = false;
    }
    return QDialog::eventFilter(watched, e);
}

frmPref* ShowPreferences(ProgramState& s, Services& services, QWidget* parent)
{
    auto* w = new frmPref(s, services, parent);
    // The finished signal follows both accept and reject. deleteLater waits until the running
    // handler has returned, and the pointer given to the caller is invalid after that.
    QObject::connect(w, &QDialog::finished, w, &QObject::deleteLater);
    ShowOpened(*w);
    return w;
}

} // namespace zl
