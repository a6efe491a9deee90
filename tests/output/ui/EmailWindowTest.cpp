// The e-mail window against real mail servers on the loopback: Python's
// aiosmtpd (plain and with STARTTLS), a listener that answers 550 and one
// that never answers; and the hand-over to the mail program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "core/Maker.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "output/ui/frmEmailing.h"
#include "platform/CommandWatch.h"
#include "platform/QtProcesses.h"
#include "support/FakeServices.h"
#include "support/qt/ActivationSettled.h"
#include "support/qt/BuildFolder.h"
#include "support/qt/LayoutCheck.h"
#include "support/qt/MailServer.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

using test::freePort;
using test::run;
using test::MailServer;
using test::parseWithPython;

// A listener of our own: it greets and then answers by `answer` (nothing
// when it gives "").
class ScriptedListener {
public:
    // Port 0 lets the system pick a free port, so listeners in one test never collide. All the
    // handlers run on the test's own event loop, in the same thread as the window, so the listener
    // answers while that loop is being processed. With greet false the connection is accepted but
    // no 220 line follows, which leaves the client waiting at the greeting.
    explicit ScriptedListener(std::function<std::string(const std::string& line)> answer, bool greet = true)
        : answer_(std::move(answer))
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this, greet] {
            QTcpSocket* c = server_.nextPendingConnection();
            ++connections;
            // The socket is the context object of these connections, so they end with it, while
            // the two counters add up over all connections of the listener.
            QObject::connect(c, &QTcpSocket::disconnected, c, [this] { ++disconnections; });
            if (greet)
                c->write("220 listener ESMTP\r\n");
            QObject::connect(c, &QTcpSocket::readyRead, c, [this, c] {
                // One readyRead may carry several lines or a part of one. The loop takes the
                // complete lines and leaves a partial one in the socket's buffer until the rest
                // arrives.
                while (c->canReadLine()) {
                    const std::string line = c->readLine().toStdString();
                    // Stored before the answer is worked out, so a line that gets no answer is
                    // seen too. The line keeps its CRLF, which is why the tests compare with
                    // ".\r\n" and not ".".
                    commands.push_back(line);
                    const std::string reply = answer_(line);
                    if (!reply.empty())
                        c->write(reply.c_str());
                }
            });
        });
    }
    // Valid as soon as the constructor has returned, because listen() is called there.
    int port() const { return server_.serverPort(); }
    std::vector<std::string> commands;
    int connections = 0, disconnections = 0;

private:
    QTcpServer server_;
    std::function<std::string(const std::string&)> answer_;
};

// The fixture holds one test folder, one set of fake services and one program state, and the
// windows of a test share them. Messages in fake.dialogs.shown therefore pile up from window to
// window, and a setting changed between two sends counts for the second.
struct EmailWindow : ::testing::Test {
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    // The windows' commands are marked, as in the program; what the guard
    // finds is kept.
    CommandWatch watch{s.steps};
    // Filled by the fault report set in SetUp and required to be empty in TearDown, so a broken
    // rule about commands fails a test that otherwise passes.
    std::vector<std::string> faults;
    std::string testStem;

    void SetUp() override
    {
        s.steps.setFaultReport([this](const std::string& f) { faults.push_back(f); });
        // The remembered addresses are read and written here as emails.kvo, so tests can prepare
        // or inspect that file.
        s.programFolder = folder.path();
        fake.dialogs.autoOk = true;
        fs::create_directories(folder.file("My-Tests"));
        // The path without its extension. The three files differ from it in the extension alone,
        // and the tests build the expected names from it.
        testStem = folder.file("My-Tests/run3");
        // The three test files, one with a line holding a lone ".".
        test::writeFile(testStem + ".cfg", "spec\r\n.\r\nend\r\n");
        // 100000 bytes that run through NULs, line ends and values above 127, so a transfer that
        // treats the file as text changes it.
        std::string dat(100000, '\0');
        // The first term alone would repeat after 256 bytes. The shifted term changes every 128
        // bytes, so neighbouring stretches differ and a lost or doubled block shows: i = 1 gives
        // 131, and i = 128 gives 128 ^ 1 = 129 in the low byte.
        for (size_t i = 0; i < dat.size(); ++i)
            dat[i] = static_cast<char>((i * 131) ^ (i >> 7));
        test::writeFile(testStem + ".dat", dat);
        test::writeFile(testStem + ".lap", "lap");
        s.test.CurrentTestPath = testStem + ".cfg";
        // Entry 1 is the server and entry 2 the sender. Entry 4, the port, is set by each test
        // that needs one, since it is known only once its listener runs.
        s.prefs.EmailSettings[1] = "127.0.0.1";
        s.prefs.EmailSettings[2] = "dyno@shop.example";
        // 0 sends over SMTP; tests that hand over to the mail program set 2.
        s.prefs.Pref[kPrefEmailProgram] = 0;
    }

    std::unique_ptr<frmEmailing> Open(SmtpTimeouts timeouts = {}, TlsTrust trust = {})
    {
        // The options are given before the window is shown, so they hold for the first send. A
        // test that assigns a second Open() to the same pointer has both windows for a moment,
        // because the old one goes only when the new one is ready.
        auto w = std::make_unique<frmEmailing>(s, fake.services);
        w->setSmtpOptions(std::move(trust), timeouts);
        w->show();
        QApplication::processEvents();
        EXPECT_TRUE(test::activationSettled());
        return w;
    }

    // Runs after the test's local windows are gone but before the fixture's members are, so faults
    // raised while a window closes are counted too.
    void TearDown() override { EXPECT_EQ(faults, std::vector<std::string>{}); }

    // Send clicked; returns once the send has ended (the window may have
    // gone then).
    void Send(frmEmailing& w, const std::string& to, const std::string& text = "Run 3\n.\nend")
    {
        // Sets the text in one go, without key strokes. The default message holds a line with a
        // lone ".", which in SMTP would end the message early if it were sent as it stands.
        w.addressBox()->setEditText(QString::fromStdString(to));
        w.messageBox()->setPlainText(QString::fromStdString(text));
        ClickSend(w);
    }
    // A failed ASSERT here leaves this helper and not the test, so the test goes on with its own
    // checks after it.
    static void ClickSend(frmEmailing& w)
    {
        // The user clicks a window that is on the screen and active (a
        // click on one not yet active waits for its activation).
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_TRUE(test::activationSettled());
        QTest::mouseClick(w.sendButton(), Qt::LeftButton);
        // The click may return while the send is still going on, so the wait is needed before
        // anything is checked.
        WaitSent(w);
    }
    static void WaitSent(frmEmailing& w)
    {
        // The window may close and delete itself when the send ends. The guarded pointer then
        // turns null, which ends the loop and satisfies the check below without touching the dead
        // window.
        QPointer<frmEmailing> window(&w);
        QElapsedTimer waited;
        waited.start();
        // Events must be processed here, as listeners, timers and window share this thread. The
        // limit of 120000 ms turns a send that hangs into a failure.
        while (window && window->sending() && waited.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(window && window->sending());
    }

    // An empty string when nothing was shown yet, so a check on the text fails instead of reading
    // past an empty list.
    std::string lastMessage() const { return fake.dialogs.shown.empty() ? "" : fake.dialogs.shown.back().text; }
};

TEST_F(EmailWindow, TheServerGetsEveryFileTheTextAndBothRecipients)
{
    MailServer server(folder.path());
    ASSERT_TRUE(server.ready()) << "aiosmtpd did not start (scripts/deps.sh installs python3-aiosmtpd)";
    // The port is stored before the send, since the server picks it when it starts.
    s.prefs.EmailSettings[4] = std::to_string(server.port());
    auto w = Open();
    EXPECT_EQ(w->attachmentLabel()->text().toStdString(),
              "Files to Attach and Send:\n   run3.cfg\n   run3.dat\n   run3.lap\n");
    EXPECT_TRUE(w->grab().save(QString::fromStdString(test::buildFolderFile("email-window.png"))));
    ZL_EXPECT_WINDOW_FITS(*w, "frmEmailing, three files to send");
    Send(*w, "a@one.example; b@two.example;");
    EXPECT_EQ(lastMessage(), "Email sent successfully.");
    EXPECT_TRUE(w->isVisible());   // SMTP keeps the window open

    // One message for two recipients: both are named in the same delivery, so the mailbox gets one
    // file and not two.
    const auto received = server.messages();
    ASSERT_EQ(received.size(), 1u);
    const std::string raw = test::readFile(received[0]);
    // The template: headers in their order, the date by its pattern (the
    // mailbox keeps lines with LF alone).
    EXPECT_TRUE(std::regex_search(raw, std::regex("X-Originating-IP: \\[x\\.x\\.x\\.x\\]\r?\n"
                                                  "X-Originating-Email: \\[dyno@shop\\.example \\]\r?\n"
                                                  "X-Sender: dyno@shop\\.example\r?\nX-Priority: 3\r?\n"
                                                  "From: \"dyno@shop\\.example\" <dyno@shop\\.example>\r?\n"
                                                  "To: a@one\\.example, b@two\\.example\r?\n"
                                                  "Subject: Zephlog Files\\(s\\)\r?\n"
                                                  "Date: (Sun|Mon|Tue|Wed|Thu|Fri|Sat), [0-9]{1,2} "
                                                  "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{4} "
                                                  "[0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4}\r?\n"
                                                  "MIME-Version: 1\\.0\r?\n")))
        << raw.substr(0, 800);

    // The parser writes the attachments to this folder and returns what it found as lines. TO is
    // the header, RCPT the recipients the server was given; they are checked apart because either
    // could be wrong alone.
    const std::string out = folder.file("decoded");
    const std::string parsed = parseWithPython(received[0], out);
    EXPECT_NE(parsed.find("TO=a@one.example, b@two.example\n"), std::string::npos) << parsed;
    EXPECT_NE(parsed.find("RCPT=a@one.example, b@two.example\n"), std::string::npos) << parsed;
    // The parser shows line ends as "|". The "." between two of them proves that the lone dot
    // neither ended the message nor arrived doubled.
    EXPECT_NE(parsed.find("TEXT=Run 3|.|end|\n"), std::string::npos) << parsed;
    for (const char* ext : {".cfg", ".dat", ".lap"}) {
        EXPECT_NE(parsed.find(std::string("FILE=run3") + ext), std::string::npos) << parsed;
        // Compares bytes and not sizes, which the binary pattern of the .dat file makes a strict
        // test.
        EXPECT_EQ(test::readFile(out + "/run3" + ext), test::readFile(testStem + ext)) << ext;
    }
    // The address was remembered, newest first, once.
    Send(*w, "a@one.example; b@two.example;");
    const std::string list = test::readFile(folder.file("emails.kvo"));
    EXPECT_EQ(list.find("a@one.example; b@two.example;"), 0u) << list;
    // The entry starts at 0, so a search from 5 skips it and finds a second entry if there is one.
    // Two sends to the same addresses must leave a single line.
    EXPECT_EQ(list.find("a@one.example", 5), std::string::npos) << list;
}

// A stand-in for the mail program, first on the PATH while it lives: it
// writes its arguments to `record`, then runs `then` (shell commands).
class MailProgramStandIn {
public:
    // The old PATH is saved before it is changed, and a program started later inherits the new
    // one. The script prints one argument per line, so the record shows where each argument ends.
    // `record` stands between single quotes in the script and must hold none itself.
    MailProgramStandIn(const std::string& folder, const std::string& record, const std::string& then)
        : path_(qgetenv("PATH"))
    {
        const std::string bin = folder + "/bin";
        fs::create_directories(bin);
        test::writeFile(bin + "/xdg-email", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                                record + "'\n" + then + "\n");
        // The script needs the execute permission, or the search along PATH passes it over.
        fs::permissions(bin + "/xdg-email", fs::perms::owner_all);
        qputenv("PATH", QByteArray::fromStdString(bin) + ":" + path_);
    }
    // Puts the old PATH back, so the object has to live until the send has started the program;
    // the tests keep it until the send has ended.
    ~MailProgramStandIn() { qputenv("PATH", path_); }

private:
    QByteArray path_;
};

// A test's three files are attached as the disk names them, whatever the
// case of their extensions: Save As and a download write "<name>.CFG",
// ".DAT", ".LAP"; older copies are lower or mixed case. Each goes out
// byte for byte, over SMTP and to the mail program.
TEST_F(EmailWindow, EveryTestIsSentWithItsThreeFilesWhateverTheirCase)
{
    MailServer server(folder.path());
    ASSERT_TRUE(server.ready()) << "aiosmtpd did not start (scripts/deps.sh installs python3-aiosmtpd)";
    s.prefs.EmailSettings[4] = std::to_string(server.port());
    // A name outside ASCII with a space, so the same run also checks how names are encoded on both
    // ways out.
    const std::string stem = folder.file("My-Tests/Gr\u00FC\u00DF" "e \u2713");
    const std::vector<std::vector<std::string>> spellings = {
        {".CFG", ".DAT", ".LAP"}, {".cfg", ".dat", ".lap"}, {".Cfg", ".dAt", ".LaP"}};
    for (const auto& ext : spellings) {
        SCOPED_TRACE(ext[0]);
        // The content names its extension, so swapped files are noticed. The explicit length of 3
        // keeps the NUL, at which a plain literal would end.
        for (const std::string& e : {ext[0], ext[1], ext[2]})
            test::writeFile(stem + e, "bytes of " + e + std::string("\0\xC3\xB1", 3));
        // The path says .CFG in all three rounds, although the disk holds .cfg or .Cfg in the
        // later ones. The window has to find the names in the folder and cannot derive them from
        // this path.
        s.test.CurrentTestPath = stem + ".CFG";   // as a download names it
        auto w = Open();
        // An ASSERT, because the loop below indexes the list.
        ASSERT_EQ(w->attachments().size(), 3u);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(w->attachments()[k], stem + ext[k]);
        Send(*w, "a@one.example");
        EXPECT_EQ(lastMessage(), "Email sent successfully.");
        const auto received = server.messages();
        // One message, since the previous round removed its own from the mailbox at its end.
        ASSERT_EQ(received.size(), 1u);
        const std::string out = folder.file("decoded" + ext[0]);
        const std::string parsed = parseWithPython(received[0], out);
        for (const std::string& e : {ext[0], ext[1], ext[2]})
            EXPECT_EQ(test::readFile(out + "/Gr\u00FC\u00DF" "e \u2713" + e), test::readFile(stem + e)) << parsed;
        fs::remove(received[0]);

        // The mail program gets the same three paths.
        s.prefs.Pref[kPrefEmailProgram] = 2;
        const std::string record = folder.file("args" + ext[0] + ".txt");
        // Processes are started for real here, while dialogs, clock and printer stay the fixture's
        // fakes. The message can still be read through lastMessage().
        QtProcesses processes;
        Services real{fake.dialogs, fake.clock, processes, fake.printer};
        frmEmailing m(s, real);
        m.show();
        m.addressBox()->setEditText("a@one.example");
        {
            // The block ends after ClickSend has waited for the send, so PATH is restored only
            // when the program is no longer needed.
            MailProgramStandIn standIn(folder.path(), record, "exit 0");
            ClickSend(m);
        }
        EXPECT_EQ(lastMessage(), "Message handed to your mail program.");
        const std::string args = test::readFile(record);
        // The option and its path are neighbouring arguments, hence neighbouring lines. Searching
        // for both together ties the path to --attach.
        for (const std::string& e : {ext[0], ext[1], ext[2]})
            EXPECT_NE(args.find("--attach\n" + stem + e + "\n"), std::string::npos) << args;
        // Back to SMTP for the next round. The files go too, so that the folder never holds two
        // spellings of one test at once.
        s.prefs.Pref[kPrefEmailProgram] = 0;
        for (const std::string& e : {ext[0], ext[1], ext[2]})
            fs::remove(stem + e);
    }
}

TEST_F(EmailWindow, StartTlsWithACheckedCertificate)
{
    const std::string cert = folder.file("cert.pem"), key = folder.file("key.pem");
    ASSERT_TRUE(run("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout",
                                QString::fromStdString(key), "-out", QString::fromStdString(cert)}));
    MailServer server(folder.path(), cert, key);
    ASSERT_TRUE(server.ready()) << "aiosmtpd did not start (scripts/deps.sh installs python3-aiosmtpd)";
    s.prefs.EmailSettings[4] = std::to_string(server.port());

    // Not trusted: the check fails, the error is shown, nothing is sent.
    auto w = Open();
    Send(*w, "a@one.example");
    EXPECT_NE(lastMessage().find("The secure connection (TLS) to 127.0.0.1 failed: "), std::string::npos)
        << lastMessage();
    EXPECT_EQ(fake.dialogs.shown.back().icon, MsgIcon::Critical);
    // Shows that the failed check stopped the message itself and did not merely produce a warning.
    EXPECT_TRUE(server.messages().empty());

    // Trusted: the message arrives (the server takes nothing without TLS).
    TlsTrust trust;
    trust.extraCertificates = {cert};
    // The server and its port stay the same; the added certificate is the one thing that differs
    // from the failed send. One message in the mailbox afterwards belongs to this second try.
    w = Open({}, trust);
    Send(*w, "a@one.example");
    EXPECT_EQ(lastMessage(), "Email sent successfully.");
    EXPECT_EQ(server.messages().size(), 1u);
}

TEST_F(EmailWindow, RefusalSilenceAndNoServerAreReported)
{
    SmtpTimeouts quick;
    // Short limits for the stages this test reaches. The data and message limits keep their
    // defaults, since no send here gets as far as DATA.
    quick.greeting = quick.hello = quick.mailFrom = quick.rcptTo = 1;
    quick.connect = 5;

    ScriptedListener refusing([](const std::string& line) -> std::string {
        // rfind with position 0 looks at the start of the line alone, so it is a test for the
        // prefix. Other commands get a plain 250, and the reply to the hello thus offers no
        // STARTTLS.
        if (line.rfind("RCPT", 0) == 0)
            return "550 5.1.1 no such user here\r\n";
        return "250 ok\r\n";
    });
    s.prefs.EmailSettings[4] = std::to_string(refusing.port());
    auto w = Open(quick);
    Send(*w, "nobody@one.example");
    EXPECT_EQ(lastMessage(), "Failed to send file:\r\n\r\nThe server answered RCPT TO:<nobody@one.example> with:\r\n"
                             "550 5.1.1 no such user here");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->messageBox()->toPlainText().toStdString(), "Run 3\n.\nend");   // kept for another try
    // The refused recipient is the last line the listener has read: no DATA followed it.
    EXPECT_EQ(refusing.commands.back(), "RCPT TO:<nobody@one.example>\r\n");

    // The connection succeeds and then nothing comes, so the greeting limit ends this send and not
    // the connect limit.
    ScriptedListener silent([](const std::string&) { return std::string(); }, false);
    s.prefs.EmailSettings[4] = std::to_string(silent.port());
    w = Open(quick);
    Send(*w, "a@one.example");
    EXPECT_EQ(lastMessage(), "Fail to send file: Timeout Error.");

    // Nothing listens on this port. The open window is used again, which shows that the port is
    // read at the send and not when the window is built.
    s.prefs.EmailSettings[4] = std::to_string(freePort());
    Send(*w, "a@one.example");
    // Compares the beginning alone, as the rest of the text carries details of the failure.
    EXPECT_EQ(lastMessage().rfind("Failed sending the file.\r\n\r\nThe mail server 127.0.0.1", 0), 0u)
        << lastMessage();

    // An address with a line break is refused before anything is sent.
    const size_t commands = refusing.commands.size();
    s.prefs.EmailSettings[4] = std::to_string(refusing.port());
    // Sent as it stands, the part after the line break would reach the server as a command of its
    // own. The unchanged count of lines shows that the listener received nothing.
    Send(*w, "a@one.example\r\nRCPT TO:<x@two.example>");
    EXPECT_NE(lastMessage().find("is not one plain e-mail address"), std::string::npos);
    EXPECT_EQ(refusing.commands.size(), commands);
    // Blanks count as no address, and the user gets the same message as for an empty box.
    Send(*w, "   ");
    EXPECT_EQ(lastMessage(), "Enter or pick an email address first.");
}

TEST_F(EmailWindow, AttachmentsFollowTheFlagsAndClosingClearsThem)
{
    // The desktop of a home of the test's own.
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    // Both variables are changed, since the desktop folder can depend on either, and the test must
    // not look at the desktop of whoever runs it.
    qputenv("HOME", QByteArray::fromStdString(folder.file("home")));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.file("home/.config")));
    const std::string desktop = folder.file("home/Desktop");
    // The cases give the order of the flags: the PDF report goes before the graph, and the graph
    // before the text export. Graph 1 means HGraph.bmp and 2 means LGraph.bmp. In the first case
    // both pdf and graph are set and the PDF alone is attached.
    struct Case {
        int pdf, graph, ascii;
        std::string file;
    } cases[] = {
        {1, 2, 0, desktop + "/Zephlog Analyzer.pdf"},
        {0, 1, 0, folder.file("HGraph.bmp")},
        {0, 2, 1, folder.file("LGraph.bmp")},
        {0, 0, 1, folder.file("export.txt")},
    };
    for (const Case& c : cases) {
        s.mail.EmailPdfReport = c.pdf;
        s.mail.EmailGraphBitmap = c.graph;
        s.mail.EmailAsciiFile = c.ascii;
        // Set in every case, so the path by itself must attach nothing while its flag is 0 or
        // another flag goes first.
        s.mail.EmailAsciiPath = folder.file("export.txt");
        QPointer<frmEmailing> w = ShowEmailWindow(s, fake.services, nullptr, nullptr);
        EXPECT_EQ(w->attachments(), std::vector<std::string>{c.file});
        EXPECT_FALSE(std::filesystem::exists(desktop)) << "naming the file made its folder";
        w->cancelButton()->click();
        // Deferred deletion is not carried out by plain event processing at this level, so it is
        // asked for by name. Without this line the window would still exist at the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(s.mail.EmailPdfReport + s.mail.EmailGraphBitmap + s.mail.EmailAsciiFile, 0);
    }
    qputenv("HOME", home);
    // qgetenv gives an empty value for a variable that was not set; it is then removed again, not
    // left behind empty.
    if (config.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", config);
    // With the flags cleared the window falls back to the three files of the current test.
    auto w = Open();
    EXPECT_EQ(w->attachments().size(), 3u);
    // A missing file stops the send with the message kept.
    s.mail.EmailGraphBitmap = 1;
    // Reads the flags again in a window already open. HGraph.bmp was never written, and no port is
    // set in this test, so the message also shows that files are checked before a connection is
    // tried.
    w->chooseAttachments();
    Send(*w, "a@one.example");
    EXPECT_NE(lastMessage().find("HGraph.bmp\" to be attached is missing"), std::string::npos) << lastMessage();
}

// The keyboard reaches every control: Tab in the message box moves on to
// the buttons (the message keeps what was typed), Shift+Tab comes back, and
// Space on Cancel closes the window, sending nothing.
TEST_F(EmailWindow, TabMovesFromTheMessageToTheButtons)
{
    auto w = Open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // Keys go to the native window and not to a widget, so Qt passes them to whatever has the
    // focus, as it does with a keyboard.
    QWindow* window = w->windowHandle();
    ASSERT_NE(window, nullptr);
    w->messageBox()->setFocus();
    for (char c : std::string("Run 3"))
        QTest::keyClick(window, c);
    std::vector<QWidget*> reached;
    // Stops at Cancel, or after six Tabs if the focus is trapped. The widgets passed on the way
    // are kept, in order, for the checks below.
    for (int i = 0; i < 6 && QApplication::focusWidget() != w->cancelButton(); ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(w->messageBox()->toPlainText(), "Run 3") << "Tab was typed into the message";
    EXPECT_NE(std::find(reached.begin(), reached.end(), w->sendButton()), reached.end()) << "Send not reached";
    ASSERT_EQ(QApplication::focusWidget(), w->cancelButton());
    // Takes back one recorded step per Shift+Tab, so the way back may not be longer than the way
    // there: three Tabs allow three Shift+Tabs.
    while (QApplication::focusWidget() != w->messageBox() && !reached.empty()) {
        QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
        reached.pop_back();
    }
    EXPECT_EQ(QApplication::focusWidget(), w->messageBox()) << "Shift+Tab did not come back to the message";
    // Forward once more, as Space must be pressed on Cancel. The limit on the list keeps a lost
    // focus from looping for ever.
    while (QApplication::focusWidget() != w->cancelButton() && reached.size() < 12) {
        QTest::keyClick(window, Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
    }
    // Guards the check after Space, which reads the window only if it still exists.
    QPointer<frmEmailing> alive(w.get());
    QTest::keyClick(window, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_FALSE(alive && alive->isVisible()) << "Space on Cancel left the window open";
    EXPECT_TRUE(fake.dialogs.shown.empty() || lastMessage().find("sent") == std::string::npos);
}

TEST_F(EmailWindow, TheSupportAddressIsOfferedOnce)
{
    // Written in capitals, so an exact comparison would take it for a different address and offer
    // it twice.
    test::writeFile(folder.file("emails.kvo"), "x@one.example\r\nSUPPORT@VANTORELL.EXAMPLE\r\n");
    auto w = Open();
    int support = 0;
    for (int i = 0; i < w->addressBox()->count(); ++i)
        support += QString::compare(w->addressBox()->itemText(i), kMakerSupportEmail, Qt::CaseInsensitive) == 0;
    EXPECT_EQ(support, 1);
    // The list is read when a window is built, so the changed file takes effect in the next one.
    // There the support address is added at the end.
    test::writeFile(folder.file("emails.kvo"), "x@one.example\r\n");
    w = Open();
    EXPECT_EQ(w->addressBox()->itemText(w->addressBox()->count() - 1).toStdString(), kMakerSupportEmail);
}

TEST_F(EmailWindow, TheMailProgramGetsTheMessageAndItsFiles)
{
    s.prefs.Pref[kPrefEmailProgram] = 2;
    const std::string record = folder.file("args.txt");
    QtProcesses processes;
    Services real{fake.dialogs, fake.clock, processes, fake.printer};
    frmEmailing w(s, real);
    w.show();
    w.addressBox()->setEditText("a@one.example; b@two.example");
    // An empty message still needs a body: the record below shows the subject's text in its place.
    w.messageBox()->clear();
    {
        MailProgramStandIn standIn(folder.path(), record, "exit 0");
        ClickSend(w);
    }
    EXPECT_EQ(lastMessage(), "Message handed to your mail program.");
    // Unlike an SMTP send, the hand-over closes the window.
    EXPECT_FALSE(w.isVisible());
    // Waited for: the program has run.
    EXPECT_EQ(test::readFile(record), "--subject\nZephlog File(s)\n--body\nZephlog File(s)\n--attach\n" + testStem +
                                          ".cfg\n--attach\n" + testStem + ".dat\n--attach\n" + testStem +
                                          ".lap\na@one.example\nb@two.example\n");
    EXPECT_EQ(test::readFile(folder.file("emails.kvo")).find("a@one.example; b@two.example\r\n"), 0u);

    // Without the program: the mail handler gets a mailto: address and the
    // user is told which files to attach.
    fake.processes.failing = {kMailProgram};
    auto again = Open();
    Send(*again, "a@one.example", "Dyno day 2");
    ASSERT_FALSE(fake.processes.calls.empty());
    EXPECT_EQ(fake.processes.calls.back().what, "url");
    // Characters with a meaning in an address are percent-encoded: "@" becomes %40, a space %20
    // and the brackets %28 and %29.
    EXPECT_EQ(fake.processes.calls.back().target,
              "mailto:a%40one.example?subject=Zephlog%20File%28s%29&body=Dyno%20day%202");
    EXPECT_NE(lastMessage().find("Attach these files to the message by hand:\r    " + testStem + ".cfg"),
              std::string::npos)
        << lastMessage();
}

// "Unicode → ✓ 日本 Grüße €" in UTF-8, and a file named "Grüße ✓.txt".
const char* const kTyped = "Unicode \xe2\x86\x92 \xe2\x9c\x93 \xe6\x97\xa5\xe6\x9c\xac Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac";
// The literal is split before the "e" because "e" is a hexadecimal digit and would otherwise be
// read as part of the escape \x9f.
const char* const kTypedFileName = "Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93.txt";

TEST_F(EmailWindow, WhatIsTypedIsWhatIsSent)
{
    MailServer server(folder.path());
    ASSERT_TRUE(server.ready()) << "aiosmtpd did not start (scripts/deps.sh installs python3-aiosmtpd)";
    s.prefs.EmailSettings[4] = std::to_string(server.port());
    const std::string file = folder.file(kTypedFileName);
    test::writeFile(file, "RPM,HP\r\n");
    // With this flag the one file replaces the three test files.
    s.mail.EmailAsciiFile = 1;
    s.mail.EmailAsciiPath = file;
    auto w = Open();
    EXPECT_NE(w->attachmentLabel()->text().toStdString().find(kTypedFileName), std::string::npos)
        << w->attachmentLabel()->text().toStdString();
    Send(*w, "tuner@example.com; chief@example.org;", kTyped);
    EXPECT_EQ(lastMessage(), "Email sent successfully.");
    ASSERT_EQ(server.messages().size(), 1u);
    const std::string raw = test::readFile(server.messages()[0]);
    // The name as an encoded word (RFC 2047), written out by hand.
    EXPECT_NE(raw.find("name=\"=?UTF-8?B?R3LDvMOfZSDinJMudHh0?=\""), std::string::npos) << raw.substr(0, 1500);
    std::string parsed = parseWithPython(server.messages()[0], folder.file("decoded"));
    EXPECT_NE(parsed.find(std::string("TEXT=") + kTyped + "|\n"), std::string::npos) << parsed;
    EXPECT_NE(parsed.find(std::string("FILE=") + kTypedFileName + "\n"), std::string::npos) << parsed;
    EXPECT_EQ(test::readFile(folder.file("decoded/") + kTypedFileName), "RPM,HP\r\n");
    // The parser reports damaged structure as DEFECT lines; none may appear, even where the text
    // could still be read.
    EXPECT_EQ(parsed.find("DEFECT="), std::string::npos) << parsed;

    // Typing one address of a remembered entry that holds two sends to that
    // one: the entry is offered, never filled in.
    auto again = Open();
    bool offered = false;
    for (int i = 0; i < again->addressBox()->count(); ++i)
        offered = offered || again->addressBox()->itemText(i) == "tuner@example.com; chief@example.org;";
    EXPECT_TRUE(offered);
    again->addressBox()->clearEditText();
    again->addressBox()->lineEdit()->setFocus();
    QTest::keyClicks(again->addressBox()->lineEdit(), "tuner@example.com");
    const std::string shown = again->addressBox()->currentText().toStdString();
    EXPECT_EQ(shown, "tuner@example.com");
    again->messageBox()->setPlainText("second");
    // Clicks through the button's own method, which needs no active window; the wait is therefore
    // called separately.
    again->sendButton()->click();
    WaitSent(*again);
    EXPECT_EQ(lastMessage(), "Email sent successfully.");
    ASSERT_EQ(server.messages().size(), 2u);
    // Does not rely on the order of the mailbox: both messages are parsed and the second is
    // recognised by its text.
    for (const std::string& m : server.messages()) {
        parsed = parseWithPython(m, folder.file("decoded2"));
        if (parsed.find("TEXT=second") != std::string::npos) {
            EXPECT_NE(parsed.find("TO=tuner@example.com\n"), std::string::npos) << parsed;
            EXPECT_NE(parsed.find("RCPT=tuner@example.com\n"), std::string::npos) << parsed;
        }
    }
}

TEST_F(EmailWindow, AMailProgramThatFailsIsReportedWithWhatItSaid)
{
    s.prefs.Pref[kPrefEmailProgram] = 2;
    const std::string record = folder.file("args.txt");
    MailProgramStandIn standIn(folder.path(), record,
                               "echo \"xdg-email: no method available for opening 'mailto:'\" >&2\nexit 3");
    QtProcesses processes;
    Services real{fake.dialogs, fake.clock, processes, fake.printer};
    frmEmailing w(s, real);
    w.show();
    Send(w, "a@one.example", kTyped);
    EXPECT_EQ(lastMessage(), "Your mail program did not take the message ('xdg-email' ended with exit status 3):"
                             "\r\rxdg-email: no method available for opening 'mailto:'");
    EXPECT_EQ(fake.dialogs.shown.back().icon, MsgIcon::Critical);
    EXPECT_TRUE(w.isVisible());   // kept for another try
    // A send that failed must not be remembered. The file may be absent altogether, so its
    // existence is checked before it is read.
    EXPECT_FALSE(fs::exists(folder.file("emails.kvo")) &&
                 test::readFile(folder.file("emails.kvo")).find("a@one.example") != std::string::npos);
    // It was handed the text as typed.
    EXPECT_NE(test::readFile(record).find(std::string("--body\n") + kTyped + "\n"), std::string::npos)
        << test::readFile(record);
}

// Cancel while the window waits: on a server that never greets, on one
// that takes the message and never answers it, and on a mail program that
// does not return. The close box cancels too and then closes the window.
TEST_F(EmailWindow, CancelEndsEveryWaitAtOnce)
{
    SmtpTimeouts slow;
    // Long limits, so a wait that ends soon was ended by Cancel and not by a timeout, which would
    // also give a different message.
    slow.connect = slow.greeting = slow.hello = slow.mailFrom = slow.rcptTo = slow.data = slow.message = 20;
    ScriptedListener silent([](const std::string&) { return std::string(); }, false);
    // Answers 250 until DATA, then 354, then nothing, so the client ends up waiting after its
    // final ".". The flag belongs to the listener and not to a connection, so this listener serves
    // a single send.
    ScriptedListener stalling([inData = false](const std::string& line) mutable -> std::string {
        if (inData)
            return "";
        inData = line.rfind("DATA", 0) == 0;
        return inData ? "354 go ahead\r\n" : "250 ok\r\n";
    });
    const std::string started = folder.file("started");
    struct Case {
        const char* what;
        int port;
        // Tells when the send has reached the wait under test. Connections are counted over the
        // whole test, so the first case waits for more than 0 and the later one on the same
        // listener for more than 1.
        std::function<bool()> waiting;
        bool closeBox;
    } cases[] = {
        {"no greeting", silent.port(), [&] { return silent.connections > 0; }, false},
        {"no answer to the message", stalling.port(),
         [&] { return !stalling.commands.empty() && stalling.commands.back() == ".\r\n"; }, false},
        {"no greeting, the close box", silent.port(), [&] { return silent.connections > 1; }, true},
        {"the mail program", 0, [&] { return fs::exists(started); }, false},
    };
    // The touched file shows that the program runs. exec replaces the shell by sleep, so ending
    // the started process ends the sleep too and leaves no child behind.
    MailProgramStandIn standIn(folder.path(), folder.file("args.txt"), "touch '" + started + "'\nexec sleep 30");
    QtProcesses processes;
    Services real{fake.dialogs, fake.clock, processes, fake.printer};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Port 0 in the table marks the case of the mail program.
        s.prefs.Pref[kPrefEmailProgram] = c.port ? 0 : 2;
        s.prefs.EmailSettings[4] = std::to_string(c.port);
        // A plain new, as the close box case lets the window delete itself; a unique_ptr would
        // delete it a second time.
        QPointer<frmEmailing> w = new frmEmailing(s, real);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setSmtpOptions({}, slow);
        w->show();
        bool cancelEnabled = false, asked = false;
        QTimer poll;
        // Runs from the event loop while Send below is waiting, which is how a user's click would
        // arrive in the middle of a send.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (asked || !c.waiting())
                return;
            // Set before the click, so a tick that comes while the click is being handled does
            // nothing.
            asked = true;
            cancelEnabled = w->cancelButton()->isEnabled();
            if (c.closeBox)
                w->close();
            else
                QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
        });
        poll.start(20);
        Send(*w, "a@one.example");
        poll.stop();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(cancelEnabled);
        EXPECT_EQ(lastMessage(), "Sending cancelled.");
        EXPECT_FALSE(fs::exists(folder.file("emails.kvo")) &&
                     test::readFile(folder.file("emails.kvo")).find("a@one.example") != std::string::npos);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The close box cancels and takes the window with it; Cancel during a send leaves it open,
        // ready for another try with its text kept.
        EXPECT_EQ(w.isNull(), c.closeBox);
        if (w) {
            EXPECT_EQ(w->messageBox()->toPlainText().toStdString(), "Run 3\n.\nend");
            EXPECT_TRUE(w->sendButton()->isEnabled());
            delete w;
        }
    }
    // The servers saw their connections end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.disconnections == 2; })) << silent.disconnections;
    EXPECT_TRUE(QTest::qWaitFor([&] { return stalling.disconnections == 1; })) << stalling.disconnections;
}

// A send waits for its peer at the top of the event loop: a click on
// another window and the window's own Cancel that come meanwhile are
// commands of their own, inside no other, and work that waits for no
// command (a save) runs once the send has returned.
TEST_F(EmailWindow, ClicksDuringASendRunInsideNoCommandAndASaveWaitsForIt)
{
    ScriptedListener silent([](const std::string&) { return std::string(); }, false);
    SmtpTimeouts slow;
    slow.connect = slow.greeting = 20;
    s.prefs.EmailSettings[4] = std::to_string(silent.port());
    auto w = Open(slow);
    // A second window over the same state, so its clicks are counted by the same s.steps as the
    // send.
    frmEmailing other(s, fake.services);
    other.show();
    std::vector<std::string> seen;
    QObject::connect(other.cancelButton(), &QPushButton::clicked, [&] {
        // The click is itself a command, so one is taken off: 1 - 1 = 0 when it runs alone. Were
        // the send still counted as a command around it, the text would say 1.
        seen.push_back("click inside " + std::to_string(s.steps.commands() - 1) + " other commands");
        // Asked for during the click and run later. The text it stores names the last message at
        // that moment, which proves that the send had finished and reported before the save began.
        s.steps.whenNoCommand("save", nullptr, [&] {
            seen.push_back("save, " + std::string(s.steps.busy() ? "a step running" : "no step running")
                           + ", after \"" + lastMessage() + "\"");
        });
    });
    bool clicked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (clicked || silent.connections == 0)
            return;
        clicked = true;
        // The other window is clicked first, while the send still waits, so the save is requested
        // in the middle of it. The window's own Cancel then ends the send.
        QTest::mouseClick(other.cancelButton(), Qt::LeftButton);
        QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
    });
    poll.start(20);
    Send(*w, "a@one.example");
    poll.stop();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(lastMessage(), "Sending cancelled.");
    EXPECT_EQ(seen, (std::vector<std::string>{"click inside 0 other commands",
                                              "save, no step running, after \"Sending cancelled.\""}));
    EXPECT_TRUE(w->isVisible());
}

} // namespace
} // namespace zl
