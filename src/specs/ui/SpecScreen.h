// The common behaviour of the spec screens (logger, engine, test conditions,
// dyno): activation with the help and limit file, filling the inputs from the
// store so that filling never counts as an edit, the range check when a typed
// input is left, the keyboard rules, change tracking, storing on a
// deactivation while a child window is open, and leaving.
//
// Each screen keeps one baseline: what its inputs showed and what the test
// held when it opened, moved forward by a save the user asked for. The
// screen is edited when an input now shows something else (typed, picked,
// or brought in by a calculator), or the test in memory differs from the
// baseline (the channel grid, the notes, an engine file, a master opened):
// an edit that ends where it started is no edit. Only an edited screen
// stores its values and saves the test. A screen left without a save (Back,
// Escape, the close box, another window taking over, or a question about
// keeping the changes answered No) puts the test back to the baseline in
// memory and on disk, change marks included, so the exit asks nothing.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QMainWindow>

#include "specs/HelpFile.h"
#include "specs/SpecWindows.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QMenu;
class QAction;

namespace zl {

struct CurrentTestCopy;
struct ProgramState;
struct Services;

QString fromProgramText(const std::string& cp1252);

// What a choice shows while the test leaves it unset and the program reads
// it as no entry.
inline constexpr const char* kChoiceNotSet = "(not set)";
std::string toProgramText(const QString& text);

class SpecScreen : public QMainWindow {
    Q_OBJECT
public:
    SpecScreen(ProgramState& s, Services& services, SpecWindows windows, int section, int lastItem,
               QWidget* parent = nullptr);
    ~SpecScreen() override;

    // The framework's handlers, public so that tests drive them the way the
    // window system does.
    void activateScreen();
    void handleDeactivate();
    void unloadScreen();
    bool unloaded() const { return unloaded_; }
    // A typed input receives and loses the focus (steps 5 and 6).
    void enterInput(int item);
    virtual void leaveTextInput(int item);

    QLabel* specName(int item) const;
    QLineEdit* specData(int item) const;
    QComboBox* cmbSpecData(int item) const;
    QLabel* helpLabel() const { return label2_; }
    QAction* menuItem(const std::string& name) const;
    // The text an item's input shows, or its list index for a choice.
    std::string inputValue(int item) const;
    int section() const { return section_; }
    // Whether the user changed something on the screen (see above).
    bool edited() const;

signals:
    void screenClosed();

protected:
    // ---- building ----
    QLabel* addCaption(int item, QGridLayout* grid, int row, int col);
    QLineEdit* addText(int item, QGridLayout* grid, int row, int col, int maxLength = 30);
    QComboBox* addChoice(int item, QGridLayout* grid, int row, int col, bool editable = false);
    QPushButton* addCalcButton(int item, int mode, QGridLayout* grid, int row, int col);
    QAction* addMenuItem(QMenu* menu, const std::string& name, const QString& caption);
    void buildHelpArea(QWidget* parent, QGridLayout* grid, int row, int col, int rowSpan = 1, int colSpan = 1);
    void finishMenus();
    // Fills a choice from its list file (ComboPreselect -1). A list file
    // that cannot be read is reported and leaves the choice without its
    // entries: the item then keeps the value the test holds (see
    // choiceIndex), so a damaged list changes nothing the screen stores.
    void fillChoice(int item);
    // Puts one more entry into a choice's list, the choice showing what it
    // showed (no edit of the user's).
    void addChoiceEntry(int item, const QString& text);
    // Shows a choice's entries in another order: `order` lists the codes
    // (the entries' places in the list file, which is what the store
    // holds) in the order they are shown. The choice shows what it showed.
    void orderChoice(int item, const std::vector<int>& order);
    // The code of the entry shown at `row` of a choice (its place in the
    // list file), and the row showing code `code` (-1 for none).
    static int codeOfRow(const QComboBox* c, int row);
    static int rowOfCode(const QComboBox* c, int code);

    // ---- values ----
    std::string& spec(int item);
    const std::string& spec(int item) const;
    int inputKind(int item) const;
    // Shows `text` in a typed input (or an editable choice); an empty text
    // shows, greyed, what the program reads the blank as
    // (textUsedWhenBlank), which is no value of the test's.
    void setInputText(int item, const std::string& text);
    // Shows the entry of code `index`. A code that names no entry (a
    // choice the test leaves unset, -1 or blank, or a value outside its
    // list) shows no entry and says so (kChoiceNotSet): what a list shows
    // is what it stores. Such a choice still reads as the code it was given
    // (choiceIndex) until the user picks an entry, so that storing it
    // writes the test's own value. Every choice of a screen is filled from
    // the test through here.
    void setChoiceIndex(int item, int index);
    // The list index a choice shows; for a choice that shows none (its list
    // could not be read, or no entry holds the test's value), the index the
    // test holds.
    int choiceIndex(int item) const;
    // Step 3 for one item.
    void fillItem(int item);
    // Step 10: the store for the items given, list indexes without blanks.
    void storeItem(int item);

    // ---- hooks of each screen ----
    // Before the help file is read (caption, unit checks) and after the
    // inputs are filled (refreshes, labels); the tips come after the flags
    // are put back.
    virtual void beforeHelp() {}
    // The help file's records, as read, for a screen that names some items
    // by what the test keeps in them.
    virtual void helpRecordsRead(std::vector<HelpRecord>& records) {}
    virtual void afterHelp() {}
    virtual void fillInputs();
    virtual void afterFill() {}
    virtual void offerTips() {}
    // The screen's store (step 10 and what the screen adds).
    virtual void store() = 0;
    // Unload of an edited screen. The default stores and, outside a new
    // test, saves the test under its own name.
    virtual void unloadStoreAndSave();
    // Leaving without an edit: the test goes back to the baseline
    // (putBackBaseline), and a new test being set up gets its window back.
    virtual void leaveUnedited();
    // What the screen shows beyond its inputs (its own check boxes), as one
    // text compared with the baseline's.
    virtual std::string shownBeyondInputs() const { return {}; }
    // An input that shows a figure the screen works out (not the user's
    // value): it counts for no edit.
    virtual bool derivedDisplay(int item) const { return false; }
    // The screen's change marks of its own, cleared when the test goes back.
    virtual void clearChangeMarks() {}
    // The two halves of edited(): what the screen shows differs from the
    // baseline, and the test in memory differs from it.
    bool inputsEdited() const;
    bool testEdited() const;
    // A save the user asked for: the baseline moves to the test and the
    // screen as they are now.
    void keepAsBaseline();
    // The test goes back to the baseline in memory (its change marks
    // included) and, where a store wrote it meanwhile, on disk. Only the
    // test the screen opened on goes back (not one a new test started
    // meanwhile has replaced). The screen's inputs are not refilled.
    void putBackBaseline();
    // Puts a figure the screen works out into the store for a child window
    // to read: no edit of the user's (the baseline takes it too; leaving
    // without a save still puts the test back as it was).
    void setWorkedOutSpec(int item, const std::string& value);
    // The value the test held for `item` of the screen's section at the
    // baseline.
    const std::string& baselineSpec(int item) const;
    // The store of an edited screen, for the openers of child windows and
    // the deactivation: an unedited screen leaves the store as it is.
    void storeEdits();
    // Asked first when an edited screen is to unload: false keeps it open.
    virtual bool queryUnload() { return true; }
    virtual bool rangeChecked(int item) const;
    virtual std::string warningName(int item) const;
    virtual bool engineRules() const { return false; }
    // What the program reads a typed input as while the test leaves it
    // blank (empty: nothing to show).
    virtual std::string textUsedWhenBlank(int item) const { return {}; }
    // The unset code a choice shows an entry for, while the user has not
    // picked one.
    std::optional<int> unsetCodeShown(int item) const;
    virtual void afterRangeCheck(int item, const std::string& textAtFocus) {}
    virtual void choiceEdited(int item) {}
    virtual void textEdited(int item) {}
    // Extra flags kept across an activation (the engine screen's).
    virtual void keepFlags() {}
    virtual void restoreFlags() {}
    virtual void onEdited() {}
    virtual bool setsSpecsEdited() const { return true; }
    // Whether the help file's caption goes on the caption panel.
    virtual bool takesHelpCaption(int item) const { return true; }
    // Escape (Command2(0)).
    virtual void escapePressed() { unloadScreen(); }
    // A child window or a dialog of the screen: ChildFormOpen is 1 around it.
    void withChild(const std::function<void()>& open);
    // A child window that shows the test and edits nothing of it (Current
    // Readings): what it changes in memory on its own (a rate its live
    // readings can not take) counts for no edit of the screen, and leaving
    // the screen without an edit puts the test back as it was.
    void withViewer(const std::function<void()>& open);
    // Saves the test under its own name (a command the user gave, or a
    // question the user answered Yes), through testMayBeSaved. True when it
    // was saved or had nothing to save (no test open, a new test being set
    // up, an example left as it ships); false when it was refused or the
    // write failed (the user was told once, and FileOpFailed is 1): the
    // caller then goes on as if nothing had been saved.
    bool saveTestUnderItsName();
    // The save of a store: only when the user edited the screen.
    bool saveEditedTest();
    // Whether the test's spec file may be written (OwnTestMayBeWritten):
    // when not, one message names the file and ends with what the screen
    // does ("The changes made on this screen have not been saved."),
    // nothing is written, and the screen remembers it was told (see
    // unloadScreen). `files` adds what else the screen's save writes.
    bool testMayBeSaved(int files = 0);
    // Whether testMayBeSaved refused since the screen opened.
    bool saveRefused() const { return saveRefused_; }
    // Whether leaving this edited screen saves the current test (its own
    // exit check may decide that itself; see the logger screen).
    virtual bool leavingSavesTest() const;
    void showHelpMenu(bool commandSummaryFirst);
    // Sets the help area to `text`.
    void showHelp(const std::string& text);
    void markEdited();
    // True when the calculation menu can open in `mode`.
    bool calculatorReady(int mode) const;

    // ---- printing the screen as a picture ----
    // The print comment (MsgPrintComment) under `title`; nullopt when the
    // user cancels or leaves it empty.
    std::optional<std::string> askPrintComment(const std::string& title);
    // The help area turned into the printout's caption block, and back.
    struct HelpAreaKept {
        QString caption, text, style;
    };
    HelpAreaKept showPrintCaption(const std::string& caption, const std::string& text);
    void restoreHelpArea(const HelpAreaKept& kept);
    // Prints a picture of the window as large as the page allows on the
    // printer chosen in the printer setup; a failure is shown as a message.
    bool printWindow(const std::string& what);
    // "m/d/yy h:mm am/pm" of now.
    std::string printedStamp() const;
    void printerSetup();

    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    ProgramState& s_;
    Services& services_;
    SpecWindows windows_;
    const int section_;
    const int lastItem_;
    bool loading_ = false;
    bool unloaded_ = false;
    bool unloading_ = false;
    bool skipNextActivation_ = false;
    std::map<int, QLabel*> specName_;
    std::map<int, QLineEdit*> specData_;
    std::map<int, QComboBox*> cmbSpecData_;
    std::map<int, QPushButton*> clcBttn_;
    std::map<std::string, QAction*> actions_;
    std::map<int, std::string> tags_;       // the help text of each input
    QLabel* label2_ = nullptr;             // the help area
    QGroupBox* frame3D6_ = nullptr;
    QPushButton* command2_[2] = {};
    std::string editControl_;              // EditControl
    int focusItem_ = -1;                   // the input editControl_ belongs to
    int comboSavedIndex_ = -1;             // ComboSavedIndex / ComboIndexOnFocus
    std::string comboSavedText_;

    int rangeErrorShown_ = 0;              // RangeErrorShown

    // Whether the text of typed input `item` is what it was when the user
    // came to it (or what the screen showed at its opening): such a text is
    // neither normalised nor checked against the limits when it is left.
    bool untouched(int item, const std::string& text) const;

private:
    std::map<int, std::string> inputValues() const;
    void choiceIndexChanged(int item, int index);
    int itemOf(QObject* o) const;
    void readHelpFile();
    void settleLayout();

    void noteShown();
    // Back from a viewer opened on the unedited screen: the test and the
    // screen as they are now are what an edit is compared with (the test
    // put back on leaving stays the one the screen found).
    void settleAfterViewer();

    // The baseline.
    struct Baseline {
        // The test as the screen found it (before filling the screen
        // converted anything in memory) or last saved it: put back when the
        // screen is left without a save.
        std::unique_ptr<CurrentTestCopy> held;
        // The test once the screen had filled itself, and what the screen
        // showed then: "edited" compares with these.
        std::unique_ptr<CurrentTestCopy> settled;
        std::map<int, std::string> shown;
        std::string shownBeyond;
        bool noted = false;
        // A store wrote the test to its file since, without the user's word.
        bool writtenSince = false;
        // A window that shows the test (Current Readings) was opened from
        // the unedited screen: what it changed in memory is no edit of the
        // user's, and the screen starts again from what it finds.
        bool viewerSince = false;
        int newTestInProgress = 0;
    } baseline_;
    // The user was told the screen's changes can not be saved: leaving the
    // screen again leaves without a second message, the changes kept in
    // the test as not saved (the quit question asks about them).
    bool saveRefused_ = false;
    std::set<int> unreadLists_;                // choices whose list file could not be read
    std::map<int, int> shownForUnset_;         // choice -> the unset code it shows an entry for
};

} // namespace zl
