// The Qt dialogs: unattended answers and the log through QtDialogs, and the
// windows themselves (built and inspected, or shown and closed by a timer
// that presses their keys).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

#include <filesystem>
#include <functional>
#include <set>

#include "core/ShownPath.h"
#include "platform/QtClock.h"
#include "platform/QtDialogs.h"
#include "platform/QtServices.h"
#include "platform/ShownText.h"
#include "support/FakeServices.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"

namespace zl {
namespace {

using A = MsgAnswer;
using B = MsgButtons;
using namespace qtdialogs;

// The title has a leading space and runs of inner spaces. Tests below compare it whole, in the log
// and as a window title, so both must keep the spacing untouched.
const std::string programTitle = " Dyno Zephlog v3.7   Vantorell";

// Cuts the file at each '\n' and drops whatever follows the last one: "a\nb\nc" gives a and b. A
// record without its closing newline is therefore not counted, and the size checks below count
// finished lines.
std::vector<std::string> logLines(const std::string& path)
{
    std::vector<std::string> out;
    const std::string all = test::readFile(path);
    size_t start = 0;
    for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(all.substr(start, end - start));
    return out;
}

// Runs `act` on the next modal window once it shows. Should `act` leave it
// open, the window is closed after a few seconds and the test fails rather
// than hangs.
void onModal(std::function<void(QWidget*)> act)
{
    // A dialog call blocks until its window closes, so onModal has to be called before the dialog
    // is asked for. The timer then fires inside the dialog's own event loop, looking every 10 ms
    // for a visible modal window. It has no parent and deletes itself once it has found one.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act]() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        // Stopped before `act` runs, because some of the acts wait with QTest::qWaitFor, which
        // turns the event loop: a timer still running would call `act` again on the same window.
        // It is deleted later, not at once, as this is its own signal's handler.
        timer->stop();
        timer->deleteLater();
        // The QPointer becomes null when the dialog is destroyed, which normally happens long
        // before the five seconds are up. The check is set before `act` is called, so it also
        // covers an `act` that returns early from a failed ASSERT without closing the window.
        QPointer<QDialog> dialog(qobject_cast<QDialog*>(w));
        QTimer::singleShot(5000, [dialog]() {
            if (dialog && dialog->isVisible()) {
                ADD_FAILURE() << "dialog left open";
                dialog->done(QDialog::Rejected);
            }
        });
        act(w);
    });
    timer->start(10);
}

// Finds a button by the answer stored in its "zlAnswer" property, so the tests depend neither on
// captions nor on the order of the buttons. Gives null when no button has that answer; callers
// that click the result at once must ask for an answer the box offers.
QAbstractButton* buttonFor(QMessageBox* box, A answer)
{
    for (QAbstractButton* b : box->buttons())
        if (b->property("zlAnswer").toInt() == static_cast<int>(answer))
            return b;
    return nullptr;
}

// Gives each test its own folder, log and script. The order of the members matters: the paths are
// made from `dir`, and `dialogs` from the paths. The answers file does not exist yet when
// `dialogs` is built; each test writes it before its first dialog.
class UnattendedDialogs : public ::testing::Test {
protected:
    test::TempFolder dir;
    std::string logPath = dir.file("dialogs.log");
    std::string answersPath = dir.file("answers.txt");
    QtDialogs dialogs{programTitle, DialogOptions{logPath, answersPath}};
};

TEST_F(UnattendedDialogs, MessagesTakeTheFirstMatchingLineOrTheirDefault)
{
    // Each line is a piece of text, "=>", and the answer. The last literal is split before the F
    // because F is a hexadecimal digit and would otherwise be taken into the \xB0 escape.
    test::writeFile(answersPath, "# answers for the exit\n"
                                 "Quit Zephlog => Yes\n"
                                 "Zephlog => No\n"
                                 "\xC2\xB0" "F => Cancel\n");
    // The title, filled in by the program, contains "Zephlog" and so fits the third line as well;
    // Yes shows that the earlier line wins.
    EXPECT_EQ(dialogs.message("Quit Zephlog Data Analyzer ?", B::YesNoCancel, MsgIcon::Question), A::Yes);
    // The program's title stands in for a missing title, and is matched.
    EXPECT_EQ(dialogs.message("Save the test?", B::YesNo, MsgIcon::Question), A::No);
    // With the title "Save" no line fits, so the default decides. It is an index counted from 0 in
    // the order of the buttons: 2 of Yes, No, Cancel is Cancel.
    EXPECT_EQ(dialogs.message("Save the test?", B::YesNoCancel, MsgIcon::Question, "Save", 2), A::Cancel);
    // Windows-1252 text is matched as the user reads it.
    EXPECT_EQ(dialogs.message("Air temperature above 140 \xB0" "F ?", B::OKCancel, MsgIcon::None, "Weather"),
              A::Cancel);
    EXPECT_EQ(dialogs.message("Option Not Yet available.", B::OK, MsgIcon::None, "Help"), A::OK);

    const std::vector<std::string> log = logLines(logPath);
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], "{\"kind\":\"message\",\"title\":\"" + programTitle +
                          "\",\"text\":\"Quit Zephlog Data Analyzer ?\",\"buttons\":\"Yes/No/Cancel\","
                          "\"answer\":\"Yes\",\"by\":\"script line 2\"}");
    EXPECT_NE(log[1].find("\"answer\":\"No\",\"by\":\"script line 3\""), std::string::npos);
    EXPECT_NE(log[2].find("\"answer\":\"Cancel\",\"by\":\"default (no line matched)\""), std::string::npos);
    // The message held the single byte B0; the log is UTF-8 and has C2 B0 for the same degree
    // sign.
    EXPECT_NE(log[3].find("\"text\":\"Air temperature above 140 \xC2\xB0" "F ?\""), std::string::npos);
    EXPECT_NE(log[4].find("\"buttons\":\"OK\",\"answer\":\"OK\""), std::string::npos);
}

TEST_F(UnattendedDialogs, LineBreaksReachTheLogAsNewlines)
{
    test::writeFile(answersPath, "");
    // A lone CR is a line break and CR LF is one break, not two: "\r\r" gives two newlines and
    // "\r\n" one.
    dialogs.message("Problem running:\r\r  C:\\x.pdf\r\nWith:", B::OK);
    const std::vector<std::string> log = logLines(logPath);
    ASSERT_EQ(log.size(), 1u);
    // The log writes a newline as a backslash and an n, and doubles a backslash, so a message of
    // several lines still takes one line of the file. That is what lets logLines count dialogs.
    EXPECT_NE(log[0].find("\"text\":\"Problem running:\\n\\n  C:\\\\x.pdf\\nWith:\""), std::string::npos);
}

// A message names a file through ShownPath, as the program's text: a name
// whose disk bytes spell "Ã±" shows as those two characters, in
// the message, the log and a window's title, never as "ñ"; a kept
// "✓" shows as itself.
TEST_F(UnattendedDialogs, ANameInAMessageShowsAsTheDiskSpellsIt)
{
    test::writeFile(answersPath, "");
    // The name mixes three cases: C3 BC is "ü", E2 9C 93 is "✓", which Windows-1252 lacks, and C3
    // 83 C2 B1 is "Ã" followed by "±". Put into Windows-1252, that last pair becomes the bytes C3
    // B1, which are also the UTF-8 for "ñ"; a reader that guessed at UTF-8 would show the wrong
    // name.
    const std::string disk = "/t/M\xC3\xBCller \xE2\x9C\x93/\xC3\x83\xC2\xB1x.CFG";
    dialogs.message("Open this file ? " + ShownPath(disk), B::OK);
    const std::vector<std::string> log = logLines(logPath);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("\"text\":\"Open this file ? /t/M\xC3\xBCller \xE2\x9C\x93/\xC3\x83\xC2\xB1x.CFG\""), std::string::npos)
        << log[0];
    EXPECT_EQ(programText(ShownPath(disk)), QString::fromUtf8(disk.c_str()));
    // Without ShownPath the bytes C3 A9 are program text and stand for the two characters "Ã" and
    // "©"; they are not read as the UTF-8 for "é".
    EXPECT_EQ(programText("Caf\xC3\xA9"), QString::fromUtf8("Caf\xC3\x83\xC2\xA9"));
}

TEST_F(UnattendedDialogs, InputBoxesGiveTextInTheProgramsCodePage)
{
    // Quotes around an answer keep its outer spaces, so the first gives " f " with both. The
    // script is UTF-8, while the text handed back is in the program's code page: C2 B0 comes back
    // as B0.
    test::writeFile(answersPath, "Enter a letter => \" f \"\n"
                                 "Air temperature => 25 \xC2\xB0" "C\n"
                                 "Run number => Cancel\n");
    EXPECT_EQ(dialogs.input("Enter a letter and press <Enter>", "Pick Acrobat File to Use", "R"), " f ");
    EXPECT_EQ(dialogs.input("Air temperature:"), "25 \xB0" "C");
    // The answer Cancel gives no value at all, not the default "12", so a caller can tell giving
    // up from accepting the text offered.
    EXPECT_EQ(dialogs.input("Run number:", "New Test", "12"), std::nullopt);
    EXPECT_EQ(dialogs.input("Engine number:", "New Test", "Caf\xE9"), "Caf\xE9");   // no line: the default text

    const std::vector<std::string> log = logLines(logPath);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_NE(log[1].find("\"answer\":\"OK\",\"value\":\"25 \xC2\xB0" "C\""), std::string::npos);
    EXPECT_NE(log[2].find("\"answer\":\"Cancel\",\"by\""), std::string::npos);
    // A cancelled box is logged without a "value" field, rather than with an empty one.
    EXPECT_EQ(log[2].find("\"value\""), std::string::npos);
    EXPECT_NE(log[3].find("\"value\":\"Caf\xC3\xA9\""), std::string::npos);
}

TEST_F(UnattendedDialogs, FileAndFolderChoices)
{
    // A file dialog's answer is either a path, returned as it stands, or OK, which accepts what
    // the dialog offers. Lines are matched against the dialog's title, and part of it is enough:
    // "Backup" fits "Backup Folder".
    test::writeFile(answersPath, "Open Test => /data/tests/Run 1.cfg\n"
                                 "Save Test => OK\n"
                                 "Backup => /media/usb\n");
    FileDialogRequest open{"Open Test", "/data/tests", "", {{"Test Files (*.cfg)", "*.cfg"}}};
    EXPECT_EQ(dialogs.openFile(open), "/data/tests/Run 1.cfg");
    FileDialogRequest save{"Save Test", "/data/tests", "Run 2.cfg", {}};
    // OK takes the suggested name in the starting folder: "/data/tests" and "Run 2.cfg" give
    // "/data/tests/Run 2.cfg".
    EXPECT_EQ(dialogs.saveFile(save), "/data/tests/Run 2.cfg");
    EXPECT_EQ(dialogs.chooseFolder("Backup Folder", "/media"), "/media/usb");
    FileDialogRequest other{"Export", "/data", "x.txt", {}};
    EXPECT_EQ(dialogs.saveFile(other), std::nullopt);   // no line: cancelled

    const std::vector<std::string> log = logLines(logPath);
    ASSERT_EQ(log.size(), 4u);
    // "text" is the path offered and "value" the path chosen; they are equal here because the
    // script answered OK.
    EXPECT_EQ(log[1], "{\"kind\":\"save\",\"title\":\"Save Test\",\"text\":\"/data/tests/Run 2.cfg\","
                      "\"buttons\":\"OK/Cancel\",\"answer\":\"OK\",\"value\":\"/data/tests/Run 2.cfg\","
                      "\"by\":\"script line 2\"}");
    EXPECT_NE(log[2].find("\"kind\":\"folder\""), std::string::npos);
    EXPECT_NE(log[3].find("\"answer\":\"Cancel\""), std::string::npos);
}

TEST_F(UnattendedDialogs, InfoScreenClosesAtOnceAndIsLogged)
{
    test::writeFile(answersPath, "");
    InfoScreen s;
    s.caption = "Start-up Notes";
    s.lines = {"Line one", "", "25 \xB0" "C"};
    s.buttonCaption = "OK  (click here or just press the <space bar> to clear this screen)";
    dialogs.inform(s);
    const std::vector<std::string> log = logLines(logPath);
    ASSERT_EQ(log.size(), 1u);
    // The whole caption of the button is logged under "buttons", while the answer is plain OK. The
    // empty second line of the screen shows as two newlines in a row.
    EXPECT_EQ(log[0], "{\"kind\":\"inform\",\"title\":\"Start-up Notes\",\"text\":\"Line one\\n\\n25 \xC2\xB0" "C\","
                      "\"buttons\":\"OK  (click here or just press the <space bar> to clear this screen)\","
                      "\"answer\":\"OK\",\"by\":\"script (closed at once)\"}");
}

TEST_F(UnattendedDialogs, AnswersFileIsReadForEveryDialogAndAMissingOneGivesDefaults)
{
    test::writeFile(answersPath, "Quit => No\n");
    // The default here is the first button, Yes, so No can come from the file alone. The next call
    // turns this round: its default is index 1, No, and the rewritten file says Yes.
    EXPECT_EQ(dialogs.message("Quit ?", B::YesNo), A::No);
    test::writeFile(answersPath, "Quit => Yes\n");
    EXPECT_EQ(dialogs.message("Quit ?", B::YesNo, MsgIcon::None, {}, 1), A::Yes);

    std::filesystem::remove(answersPath);
    EXPECT_EQ(dialogs.message("Quit ?", B::YesNo, MsgIcon::None, {}, 1), A::No);
    const std::vector<std::string> log = logLines(logPath);
    ASSERT_EQ(log.size(), 3u);
    // The text searched for ends with the path, so the test does not depend on what the log gives
    // after it. A missing script stops neither the answer nor the log line.
    EXPECT_NE(log[2].find("\"by\":\"default (answers file unreadable: cannot read " + answersPath),
              std::string::npos);
}

TEST(QtServicesTest, DialogsFollowTheEnvironment)
{
    test::TempFolder dir;
    test::writeFile(dir.file("answers"), "Quit => No\n");
    // The variables are set before the services are built and removed straight after. The message
    // below is thus answered by the script only if the constructor has already taken the settings
    // in, and the rest of the process does not see them.
    qputenv("ZEPHLOG_DIALOG_ANSWERS", QByteArray::fromStdString(dir.file("answers")));
    qputenv("ZEPHLOG_DIALOG_LOG", QByteArray::fromStdString(dir.file("log")));
    QtServices platform(programTitle);
    qunsetenv("ZEPHLOG_DIALOG_ANSWERS");
    qunsetenv("ZEPHLOG_DIALOG_LOG");

    // Without the script this would not be No: the default is the first button, Yes.
    EXPECT_EQ(platform.services().dialogs.message("Quit ?", B::YesNoCancel), A::No);
    const std::vector<std::string> log = logLines(dir.file("log"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("\"title\":\"" + programTitle + "\""), std::string::npos);
}

TEST(QtDialogWindows, MessageBoxShowsTextButtonsDefaultAndEscape)
{
    // `def` is the index of the default button; one past the end, such as 5 for three buttons,
    // falls back to the first. `escape` is the answer Escape gives; where it is empty the loop
    // checks nothing, and the Yes/No case is tried on a live window in the next test.
    struct Case { B buttons; int def; A defaultAnswer; std::optional<A> escape; };
    const Case cases[] = {
        {B::OK, 0, A::OK, A::OK},
        {B::OKCancel, 1, A::Cancel, A::Cancel},
        {B::YesNo, 1, A::No, std::nullopt},
        {B::YesNoCancel, 0, A::Yes, A::Cancel},
        {B::YesNoCancel, 5, A::Yes, A::Cancel},
        {B::RetryCancel, 0, A::Retry, A::Cancel},
        {B::AbortRetryIgnore, 2, A::Ignore, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(buttonsName(c.buttons));
        auto box = buildMessageBox("Title", "x", c.buttons, MsgIcon::None, c.def);
        // Compared as sets, since a button box may arrange its buttons differently from one style
        // to another.
        std::set<int> shown;
        for (QAbstractButton* b : box->buttons())
            shown.insert(b->property("zlAnswer").toInt());
        std::set<int> wanted;
        for (A a : buttonsOf(c.buttons))
            wanted.insert(static_cast<int>(a));
        EXPECT_EQ(shown, wanted);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->property("zlAnswer").toInt(), static_cast<int>(c.defaultAnswer));
        if (c.escape) {
            EXPECT_EQ(box->escapeButton(), buttonFor(box.get(), *c.escape));
        }
    }

    // CR and CR LF break lines, Windows-1252 becomes the characters it
    // means, and angle brackets stay text.
    auto box = buildMessageBox("Weather", "Air 25 \xB0" "C\r\rPress <space bar>\r\n\x93ok\x94",
                               B::OK, MsgIcon::Exclamation, 0);
    EXPECT_EQ(box->windowTitle(), "Weather");
    EXPECT_EQ(box->text(), QString::fromUtf8("Air 25 \u00B0C\n\nPress <space bar>\n\u201Cok\u201D"));
    // With plain text asked for, "<space bar>" cannot be taken for a rich-text tag and vanish from
    // the message.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);

    // A message naming a line of megabytes (a path read from a damaged
    // file) is shown as far as a screen holds it.
    const std::string path(10 << 20, 'p');
    // The path alone is 10 << 20, that is 10,485,760 characters. The text is cut to exactly
    // kMaxMessageCharacters, and it is the end that goes: the sentence at the start must stay
    // readable.
    box = buildMessageBox("Start", "The test last used can no longer be found:\r\r    " + path, B::OK,
                          MsgIcon::None, 0);
    EXPECT_EQ(box->text().size(), kMaxMessageCharacters);
    EXPECT_TRUE(box->text().startsWith("The test last used can no longer be found:\n\n    ppp"));
}

TEST(QtDialogWindows, EscapeAnswersCancelOnlyWhereTheBoxHasCancel)
{
    QtDialogs dialogs(programTitle, DialogOptions{});

    onModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QString::fromStdString(programTitle));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs.message("Quit Zephlog Data Analyzer ?", B::YesNoCancel, MsgIcon::Question), A::Cancel);

    // A Yes/No question ignores Escape and the close button; it waits for a
    // button.
    onModal([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        QTest::keyClick(w, Qt::Key_Escape);
        // close() gives false when the window refuses to close. The box is then answered with Yes
        // although its default is No, so the result can only come from the click.
        EXPECT_FALSE(w->close());
        EXPECT_TRUE(w->isVisible());
        buttonFor(box, A::Yes)->click();
    });
    EXPECT_EQ(dialogs.message("Save the test?", B::YesNo, MsgIcon::Question, "Save", 1), A::Yes);

    // With OK as its one button, the box lets Escape answer OK.
    onModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.message("Done.", B::OK), A::OK);
}

// A window that asks or waits while it is being shown is on the screen, at
// its layout's size, before the event loop turns: else the window system's
// report of the size its native window was made at (100 x 30) would undo its
// layout.
TEST(QtDialogWindows, AWindowAskingWhileItOpensIsOnTheScreenFirst)
{
    // Stands for a window that asks a question from its own showEvent. Qt sends that event before
    // it puts the native window on the screen, so whatever runs in `whileShown` would find no
    // window there unless the dialog or the clock saw to it first.
    struct Opening : QDialog {
        std::function<void()> whileShown;
        bool onScreen = false;
        QSize size;
        explicit Opening(QWidget* parent) : QDialog(parent)
        {
            auto* l = new QVBoxLayout(this);
            for (int i = 0; i < 4; ++i) l->addWidget(new QPushButton(QString("A button of some width %1").arg(i)));
        }
        void showEvent(QShowEvent* e) override
        {
            QDialog::showEvent(e);
            if (!whileShown) return;
            // The function is taken out before it is called: it turns the event loop, and a second
            // show event arriving meanwhile must not run it again.
            auto f = std::exchange(whileShown, nullptr);
            f();
        }
    };
    QWidget parent;
    parent.show();
    QtDialogs dialogs(programTitle, DialogOptions{});
    QtClock clock;
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "a message" : "a wait");
        auto* w = new Opening(&parent);
        w->whileShown = [&, w] {
            if (way == 0) {
                // The state is read while the box is up, that is, while show() has not yet
                // returned. Read after show(), it would hold for an ordinary window too and prove
                // nothing.
                onModal([w](QWidget* box) {
                    w->onScreen = w->windowHandle() && w->windowHandle()->isVisible();
                    w->size = w->windowHandle()->size();
                    static_cast<QDialog*>(box)->accept();
                });
                dialogs.message("A note while the window opens.");
            } else {
                clock.Delay(0.02);
                w->onScreen = w->windowHandle() && w->windowHandle()->isVisible();
                w->size = w->windowHandle()->size();
            }
        };
        w->show();
        EXPECT_TRUE(w->onScreen);
        // The size is the native window's, not the widget's, and must be what the layout of four
        // buttons asks for.
        EXPECT_EQ(w->size, w->sizeHint().expandedTo(w->minimumSizeHint()));
        // `parent` outlives both rounds, so the first window has to be deleted here or it would
        // still be shown during the second.
        delete w;
    }
}

// A message box closed (its button, Escape) gives the activation back to
// the window it was asked from, once: that window's reaction to coming back
// to the front runs at the close, with or without a window manager.
TEST(QtDialogWindows, AClosedMessageGivesTheActivationBackOnce)
{
    struct Counted : QWidget {
        int activations = 0;
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::WindowActivate) ++activations;
            return QWidget::event(e);
        }
    };
    Counted owner;
    owner.resize(400, 300);
    owner.show();
    owner.activateWindow();
    // The owner must be active before the count is taken; a late first activation would otherwise
    // be added to those of the first box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &owner; }, 5000));
    QtDialogs dialogs(programTitle, DialogOptions{});
    enum Way { Ok, Escape, OkWithAWindowManager };
    for (const Way way : {Ok, Escape, OkWithAWindowManager}) {
        SCOPED_TRACE(way == Ok ? "OK" : way == Escape ? "Escape" : "OK, a window manager activating the owner too");
        const int before = owner.activations;
        onModal([way, &owner](QWidget* w) {
            // The box must have become active before it is closed, so that the owner has really
            // lost the activation and can get it back.
            ASSERT_TRUE(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 5000));
            if (way == Escape)
                QTest::keyClick(w, Qt::Key_Escape);
            else
                buttonFor(qobject_cast<QMessageBox*>(w), A::OK)->click();
            // Plays the window manager: a second activation of the owner right after the box has
            // closed. The count must still rise by one.
            if (way == OkWithAWindowManager)
                owner.activateWindow();
        });
        dialogs.message("Done.", B::OK);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &owner; }, 2000));
        // Turns the event loop a few more times, so that a second activation still on its way is
        // counted before the comparison.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_EQ(owner.activations, before + 1);
    }
}

TEST(QtDialogWindows, InputBoxReturnsTypedTextInTheProgramsCodePage)
{
    auto built = buildInputBox("Pick", "Letter:\r<R> or <F>", "R");
    EXPECT_EQ(built->textValue(), "R");
    // Set only when a label with the converted text exists and is plain, so a prompt that lost its
    // line break or its angle brackets fails here too.
    bool plain = false;
    for (QLabel* l : built->findChildren<QLabel*>())
        if (l->text() == "Letter:\n<R> or <F>")
            plain = l->textFormat() == Qt::PlainText;
    EXPECT_TRUE(plain);

    test::TempFolder dir;
    QtDialogs dialogs(programTitle, DialogOptions{dir.file("log"), ""});
    onModal([](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromUtf8("25 \u00B0C"));
        w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(dialogs.input("Air temperature:", "Weather", "0"), "25 \xB0" "C");
    // Characters Windows-1252 has no byte for are kept, as UTF-8.
    onModal([](QWidget* w) {
        w->findChild<QLineEdit*>()->setText(QString::fromUtf8("Gr\u00FC\u00DF" "e \u20AC \u2713 \u65E5\u672C"));
        w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // One result mixes two encodings: "ü", "ß" and "€" have Windows-1252 bytes (FC, DF, 80), while
    // the check mark and the two Japanese characters have none.
    EXPECT_EQ(dialogs.input("Comment:", "Report Comment", " "), "Gr\xFC\xDF" "e \x80 \u2713 \u65E5\u672C");

    onModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    // Escape gives no value, not the default "0" the box was opened with.
    EXPECT_EQ(dialogs.input("Air temperature:", "Weather", "0"), std::nullopt);

    const std::vector<std::string> log = logLines(dir.file("log"));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].find("\"answer\":\"OK\",\"value\":\"25 \xC2\xB0" "C\",\"by\":\"user\""), std::string::npos);
    EXPECT_NE(log[2].find("\"answer\":\"Cancel\",\"by\":\"user\""), std::string::npos);
}

TEST(QtDialogWindows, InfoScreenLayoutAndSpaceBar)
{
    InfoScreen s;
    s.caption = "Notes";
    s.lines = {"First", "", "Air 25 \xB0" "C <hot>"};
    s.buttonCaption = "OK  (click here or just press the <space bar> to clear this screen)";
    s.topTwips = 420;
    // 24 * 160 + 1185 is 5025 twips. There are 1440 twips to an inch, so at 96 dots per inch this
    // is 335 pixels.
    s.heightTwips = 24 * 160 + 1185;

    auto built = buildInfoScreen(s, "Notes");
    auto* body = built->findChild<QLabel*>("body");
    auto* ok = built->findChild<QPushButton*>("ok");
    ASSERT_TRUE(body && ok);
    EXPECT_EQ(body->text(), QString::fromUtf8("First\n\nAir 25 \u00B0C <hot>"));
    EXPECT_EQ(body->textFormat(), Qt::PlainText);
    EXPECT_EQ(ok->text(), QString::fromStdString(s.buttonCaption));
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    // The screen is 7155 twips wide whatever its text; at 96 dots per inch that is 477 pixels. The
    // 0.5 rounds to the nearest pixel.
    EXPECT_EQ(built->width(), static_cast<int>(7155 * dpi / 1440 + 0.5));
    // At least the height asked for (taller if the text needs it), never
    // taller than the screen.
    const int avail = QGuiApplication::primaryScreen()->availableGeometry().height();
    EXPECT_GE(built->height(), std::min(avail, static_cast<int>(s.heightTwips * dpi / 1440)));
    EXPECT_LE(built->height(), avail);

    test::TempFolder dir;
    QtDialogs dialogs(programTitle, DialogOptions{dir.file("log"), ""});
    onModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Notes");
        QTest::keyClick(w->findChild<QPushButton*>("ok"), Qt::Key_Space);
    });
    dialogs.inform(s);
    EXPECT_EQ(logLines(dir.file("log")).size(), 1u);
}

TEST(QtDialogWindows, InfoScreenClosesWhenAnotherWindowIsActivated)
{
    InfoScreen s;
    s.caption = "Notes";
    s.lines = {"First"};
    auto screen = buildInfoScreen(s, "Notes");
    screen->show();
    screen->activateWindow();
    // The screen closes on losing the activation, so it must have it first; otherwise activating
    // the other window would change nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->isActiveWindow(); }, 2000));
    EXPECT_TRUE(screen->isVisible());

    QWidget other;
    other.show();
    other.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->isVisible(); }, 2000));
    // Closing this way counts as accepted, as pressing OK does.
    EXPECT_EQ(screen->result(), QDialog::Accepted);
}

TEST(QtDialogWindows, FileDialogFiltersAndPaths)
{
    // Each pattern is followed by its lower-case and upper-case forms, without repeats: "*.Lap"
    // gives three, "*.cfg" two, and "*.*" stays alone as it has no letters. Patterns already in
    // the description are replaced, not doubled, and an empty description is filled with the
    // patterns themselves.
    struct Case { const char* description; const char* patterns; const char* filter; };
    const Case cases[] = {
        {"Test Files (*.cfg)", "*.cfg", "Test Files (*.cfg *.CFG)"},
        {"Data", "*.dat;*.raw", "Data (*.dat *.DAT *.raw *.RAW)"},
        {"All Files (*.*)", "*.*", "All Files (*.*)"},
        {"", "*.Lap", "*.Lap *.lap *.LAP (*.Lap *.lap *.LAP)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameFilter(c.description, c.patterns), c.filter);

    test::TempFolder dir;
    FileDialogRequest r{"Save Test", dir.path(), "Run 1.cfg", {{"Test Files", "*.cfg"}, {"All Files", "*.*"}}};
    auto save = buildFileDialog(FileChoice::Save, r);
    EXPECT_EQ(save->windowTitle(), "Save Test");
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(save->nameFilters(), QStringList({"Test Files (*.cfg *.CFG)", "All Files (*.*)"}));
    EXPECT_EQ(save->directory().absolutePath(), QString::fromStdString(dir.path()));
    auto folder = buildFileDialog(FileChoice::Folder, r);
    EXPECT_EQ(folder->fileMode(), QFileDialog::Directory);

    // Names on the disk: UTF-8 round trips; other bytes read as Windows-1252.
    const std::string utf8 = "/t/caf\xC3\xA9/Run 1.cfg";
    EXPECT_EQ(pathBytes(pathText(utf8)), utf8);
    // E9 on its own is not valid UTF-8, so the name is read as Windows-1252, where it is "é".
    EXPECT_EQ(pathText("/t/caf\xE9"), QString::fromUtf8("/t/caf\u00E9"));
}

// The file picker as a restore opens it on a customer folder of a backup:
// every column of its list shows its heading and its values whole, within
// the list.
TEST(QtDialogWindows, TheFilePickerShowsEachColumnWholeWithinItsList)
{
    test::TempFolder dir;
    const std::string folder = dir.file("ZLG37-Backup/My-Tests");
    std::filesystem::create_directories(folder);
    const char* const names[] = {"1 Inertia Dyno - 3 Pulls.cfg", "1 Inertia Dyno - 3 Pulls.dat",
                                 "1 Inertia Dyno - 3 Pulls.lap", "Monday.cfg", "Monday.dat", "Monday.lap"};
    for (const char* name : names)
        test::writeFile(folder + "/" + name, std::string(4000, 'x'));
    QtDialogs dialogs(programTitle, DialogOptions{});
    // Set at the very end of the act, so the test fails if the window never came up or the act
    // stopped half way.
    bool checked = false;
    onModal([&](QWidget* w) {
        // The list is looked up as a widget of the dialog, and its rows are counted below
        // rootIndex(), the folder on show. The wait of 3 seconds is kept under the 5 after which
        // onModal closes the window.
        auto* list = w->findChild<QTreeView*>();
        ASSERT_NE(list, nullptr);
        // The folder is read on the side; its files come in once it has been.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return list->model()->rowCount(list->rootIndex()) == static_cast<int>(std::size(names)); }, 3000));
        // The rows are in the model now, but the view may still have to lay out its columns; the
        // fit is measured after that.
        QApplication::processEvents();
        ZL_EXPECT_WINDOW_FITS(*w, "file picker of a restore, a customer folder");
        EXPECT_TRUE(w->grab().save(QString::fromStdString(test::buildFolderFile("restore-file-picker.png"))));
        checked = true;
        QTest::keyClick(w, Qt::Key_Escape);
    });
    FileDialogRequest request{"Pick a File to Restore", folder, "", {{"All Files (*.*)", "*.*"}}};
    EXPECT_EQ(dialogs.openFile(request), std::nullopt);
    EXPECT_TRUE(checked);
}

} // namespace
} // namespace zl
