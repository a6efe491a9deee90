#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "core/PrefFiles.h"
#include "core/ProgramState.h"
#include "core/ShownPath.h"
#include "core/SystemError.h"
#include "shell/PrefsEdit.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

TEST(PrefsEdit, EmailBoxesAreChecked)
{
    struct Case { int box; const char* text; const char* wrongBox; };
    const Case cases[] = {
        {kPrefTextIpAddress, "", nullptr},
        {kPrefTextIpAddress, "192.168.1.20", nullptr},
        {kPrefTextIpAddress, "2001:db8::7", nullptr},
        {kPrefTextIpAddress, "::1", nullptr},
        {kPrefTextIpAddress, "192.168.1", "'IP Address'"},
        {kPrefTextIpAddress, "192.168.1.256", "'IP Address'"},
        {kPrefTextIpAddress, "mail.example.com", "'IP Address'"},
        {kPrefTextIpAddress, "1.2.3.4; rm", "'IP Address'"},
        {kPrefTextIpAddress, "2001:db8:::7", "'IP Address'"},
        {kPrefTextSmtpServer, "", nullptr},
        {kPrefTextSmtpServer, "smtp.example.com", nullptr},
        {kPrefTextSmtpServer, "smtp.example.com extra", "'SMTP Server'"},
        {kPrefTextSmtpServer, "smtp\r\nRCPT", "'SMTP Server'"},
        {kPrefTextSmtpServer, " ", "'SMTP Server'"},
        {kPrefTextSender, "", nullptr},
        {kPrefTextSender, "dyno@shop.example", nullptr},
        {kPrefTextSender, "a@b@example.com", "'Sender Email Address'"},
        {kPrefTextSender, "dyno@shop.example, boss@shop.example", "'Sender Email Address'"},
        {kPrefTextSender, "Dyno <dyno@shop.example>", "'Sender Email Address'"},
        {kPrefTextSender, "dyno@localhost", "'Sender Email Address'"},
        {kPrefTextSender, "dyno", "'Sender Email Address'"},
        {kPrefTextSmtpPort, "", nullptr},
        {kPrefTextSmtpPort, "587", nullptr},
        {kPrefTextSmtpPort, "65535", nullptr},
        {kPrefTextSmtpPort, "0", "'Port'"},
        {kPrefTextSmtpPort, "65536", "'Port'"},
        {kPrefTextSmtpPort, "25a", "'Port'"},
        {kPrefTextSmtpPort, "-1", "'Port'"},
    };
    for (const Case& c : cases) {
        PrefInputs in;
        in.text[static_cast<size_t>(c.box)] = c.text;
        const auto wrong = CheckEmailSettings(in);
        if (!c.wrongBox) {
            EXPECT_FALSE(wrong) << c.text;
        } else {
            ASSERT_TRUE(wrong) << c.text;
            EXPECT_NE(wrong->find(c.wrongBox), std::string::npos) << *wrong;
        }
    }
}

TEST(PrefsEdit, WeightFollowsTheUnitsAndComesBack)
{
    Preferences stored;
    PrefInputs in = LoadPref(stored);
    in.text[kPrefTextWeight] = "3000";
    in.list[kPrefMetric] = 1;
    PrefUnitsClicked(in, stored);
    EXPECT_EQ(in.text[kPrefTextWeight], "1360.544");
    EXPECT_EQ(PrefDependentInputs(in).weightCaption, "Vehicle Weight, KG");
    EXPECT_FALSE(PrefDependentInputs(in).engineUnits);
    // Clicking Metric again converts nothing more.
    PrefUnitsClicked(in, stored);
    EXPECT_EQ(in.text[kPrefTextWeight], "1360.544");
    in.list[kPrefMetric] = 0;
    PrefUnitsClicked(in, stored);
    EXPECT_EQ(in.text[kPrefTextWeight], "3000");

    // Stored Metric: English multiplies.
    stored.Pref[kPrefMetric] = 1;
    PrefInputs m = LoadPref(stored);
    m.text[kPrefTextWeight] = "1000";
    m.list[kPrefMetric] = 0;
    PrefUnitsClicked(m, stored);
    EXPECT_EQ(m.text[kPrefTextWeight], "2205.");   // the pattern keeps its point
}

TEST(PrefsEdit, MetricToEnglishAsksAboutFootPounds)
{
    for (bool footPounds : {true, false}) {
        test::FakeServices fake;
        fake.dialogs.autoOk = true;   // the messages are expected
        ProgramState s;
        s.prefs.Pref[kPrefMetric] = 1;
        s.prefs.Pref[kPrefTqHpUnits] = 1;
        PrefInputs in = LoadPref(s.prefs);
        in.list[kPrefMetric] = 0;
        fake.dialogs.answer(MsgAnswer::Yes);
        fake.dialogs.answer(footPounds ? MsgAnswer::Yes : MsgAnswer::No);
        PrefOkHooks hooks;
        int writes = 0;
        hooks.writeFiles = [&](ProgramState&) { ++writes; return true; };
        EXPECT_EQ(PrefOk(s, fake.dialogs, in, hooks), PrefOkResult::Saved);
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(s.prefs.Pref[kPrefTqHpUnits], footPounds ? 0 : 1);
        EXPECT_EQ(s.prefs.TorqueUnit, footPounds ? "Tq" : "Nm");
        EXPECT_EQ(fake.dialogs.shown[1].title, "Report Results in Ft Lbs and HP?");
        EXPECT_EQ(fake.dialogs.shown.size(), footPounds ? 2u : 3u);   // No shows the note
        EXPECT_EQ(s.ui.UnitsSwitched, 1);
    }
}

TEST(PrefsEdit, FailedWriteKeepsTheStoredValues)
{
    test::FakeServices fake;
    fake.dialogs.autoOk = true;   // the messages are expected
    ProgramState s;
    const Preferences before = s.prefs;
    PrefInputs in = LoadPref(s.prefs);
    in.list[kPrefTqHpDecimals] = 4;
    in.text[kPrefTextHeading1] = "Shop";
    // The program folder is gone: the write fails, and the message names
    // the file and the reason.
    test::TempFolder home;
    s.programFolder = home.file("gone");
    EXPECT_EQ(PrefOk(s, fake.dialogs, in, {}), PrefOkResult::WriteFailed);
    ASSERT_EQ(fake.dialogs.shown.size(), 1u);
    EXPECT_EQ(fake.dialogs.shown[0].title, "Preferences Not Saved");
    const std::string& text = fake.dialogs.shown[0].text;
    EXPECT_NE(text.find("\r\r    " + ShownPath(home.file("gone/pref")) + "\r\r"), std::string::npos) << text;
    EXPECT_NE(text.find(SystemErrorText(ENOENT)), std::string::npos) << text;
    EXPECT_EQ(s.prefs.Pref, before.Pref);
    EXPECT_EQ(s.prefs.PrintoutHeading, before.PrintoutHeading);
    EXPECT_EQ(s.prefs.TqHpFormat, before.TqHpFormat);
    // The change the window holds is not in the files: that is kept in mind
    // until a write succeeds.
    EXPECT_EQ(s.prefs.NotSavedFile, home.file("gone/pref"));
    fs::create_directories(home.file("gone"));
    EXPECT_EQ(PrefOk(s, fake.dialogs, in, {}), PrefOkResult::Saved);
    EXPECT_EQ(s.prefs.NotSavedFile, "");
}

} // namespace
} // namespace zl
