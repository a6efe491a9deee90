// Qt's own dialogs write no file the user did not ask for: the file
// dialog's folder history (which names the folders of the backup media) is
// written neither beside the program's files nor into the user's ~/.config.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QProcess>
#include <QTest>

#include <filesystem>
#include <map>
#include <memory>

#include "core/ProgramFolder.h"
#include "platform/QtDialogs.h"
#include "platform/QtServices.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChild = "ZL_SETTINGS_CHILD_MEDIA";

std::vector<std::string> filesUnder(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (!e.is_directory())
            files.push_back(e.path().string());
    return files;
}

// Every entry below `folder` with its bytes (a folder's as empty).
std::map<std::string, std::string> bytesUnder(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        files[e.path().string()] = e.is_regular_file() ? test::readFile(e.path().string()) : std::string();
    return files;
}

// Run in a process of its own (Qt reads where the user's settings go once
// per process): the program's services made as main() makes them, then a
// folder chosen in the file dialog.
TEST(ProgramSettings, ChildChoosesAFolder)
{
    const QByteArray media = qgetenv(kChild);
    if (media.isEmpty())
        GTEST_SKIP() << "run by QtDialogsWriteNoSettingsFile";
    QtServices platform("Zephlog Analyzer", programFolderFromEnvironment());
    // A folder chosen (Enter), then an open-file dialog given up (Escape).
    const FileDialogRequest request{"Choose the backup folder", media.toStdString(), "", {}};
    auto dialog = qtdialogs::buildFileDialog(qtdialogs::FileChoice::Folder, request);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(dialog->isVisible()) << "the folder was not chosen";
    dialog.reset();   // the dialog keeps its history as it closes
    const FileDialogRequest open{"Open a Test", media.toStdString(), "", {}};
    dialog = qtdialogs::buildFileDialog(qtdialogs::FileChoice::Open, open);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(dialog->isVisible()) << "the dialog was not given up";
    dialog.reset();
}

TEST(ProgramSettings, QtDialogsWriteNoSettingsFile)
{
    if (!qgetenv(kChild).isEmpty())
        GTEST_SKIP();
    test::TempFolder root;
    const std::string home = root.file("home"), program = root.file("program"), media = root.file("media");
    for (const std::string& f : {home, program, media})
        fs::create_directories(f);
    test::writeFile(program + "/pref", "the user's\r\n");
    const auto before = bytesUnder(program);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(home + "/.config"));
    env.insert("XDG_DATA_HOME", QString::fromStdString(home + "/.local/share"));
    env.insert("XDG_STATE_HOME", QString::fromStdString(home + "/.local/state"));
    env.insert("ZEPHLOG_HOME", QString::fromStdString(program));
    env.insert(kChild, QString::fromStdString(media));
    // The child runs the one test it is named, whichever shard this is.
    env.remove("GTEST_TOTAL_SHARDS");
    env.remove("GTEST_SHARD_INDEX");
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ProgramSettings.ChildChoosesAFolder"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const std::string out = child.readAll().toStdString();
    ASSERT_EQ(child.exitCode(), 0) << out;
    ASSERT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;

    EXPECT_EQ(filesUnder(home), std::vector<std::string>{}) << "written outside the program folder";
    EXPECT_EQ(bytesUnder(program), before);
    EXPECT_EQ(filesUnder(media), std::vector<std::string>{});
}

} // namespace
} // namespace zl
