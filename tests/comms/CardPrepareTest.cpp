// Preparing a memory card on a folder that stands for a removable volume.
#include <gtest/gtest.h>

#include <filesystem>

#include "comms/CardPrepare.h"
#include "comms/MemoryCard.h"
#include "core/ProgramState.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

namespace fs = std::filesystem;

// Runs PrepareMemoryCard on temporary folders listed as drives C and E, with the dialogs answered
// in advance, and checks the files left on the card and the messages shown. Answers are queued in
// the order of the questions, start() giving the first four and the test the rest, so a new or
// moved question shifts the answers after it and the indexes into texts() and shown. An empty text
// answer ends the procedure.
struct CardFixture {
    test::TempFolder home, card;
    test::FakeServices fx;
    test::FakeDialogs& d = fx.dialogs;
    ProgramState s;
    std::vector<Volume> drives;
    CardFixture(const std::string& fileSystem = "vfat")
    {
        s.programFolder = home.path();
        // C holds the program folder and is not removable, so it must be refused as a card; E is
        // the removable one.
        Volume c{'C', home.path(), "", "ext4", 500000000000ULL, false};
        Volume e{'E', card.path(), "CARD", fileSystem, 10000000, true};
        drives = {c, e};
    }
    // The questions up to the drive letter.
    void start(const std::string& letter)
    {
        d.answer(MsgAnswer::Yes);   // proceed
        d.answer(MsgAnswer::Yes);   // rate 25
        d.answer(MsgAnswer::Yes);   // no card found: prepare one
        d.answerText(letter);
    }
};

TEST(CardPrepare, TenMillionByteCardInFourSegments)
{
    CardFixture f;
    test::writeFile(f.card.file("old.log"), "x");
    f.start("e");
    f.d.answer(MsgAnswer::Yes);   // not blank: sure
    f.d.answer(MsgAnswer::Yes);   // the card named
    f.d.answerText("4");
    f.d.answer(MsgAnswer::OK);
    std::vector<std::string> status;
    CardPrepareView view;
    view.status = [&](const std::string& t) { status.push_back(t); };
    ASSERT_TRUE(PrepareMemoryCard(f.s, f.fx.services, 4, "25", f.drives, view));
    // The length 7 is given because the text holds zero bytes; without it the string would end at
    // the first one.
    EXPECT_EQ(test::readFile(f.card.file("DIR.TXT")), std::string("\x41\x44\x00\x3D\x24\x00\x03", 7));
    // Four files of 2,422,602 bytes make 9,690,408, which stays under the 10,000,000 bytes
    // declared for the volume.
    for (const char* name : {"A.txt", "B.txt", "C.txt", "D.txt"}) EXPECT_EQ(fs::file_size(f.card.file(name)), 2422602u);
    EXPECT_FALSE(fs::exists(f.card.file("old.log")));
    const auto t = f.d.texts();
    // Texts 0 to 2 are the yes/no questions of start(), so 3 is the letter prompt, which also
    // lists the drive.
    EXPECT_NE(t[3].find("E:  " + f.card.path() + "  CARD  10.0 MB"), std::string::npos) << t[3];
    EXPECT_EQ(f.d.shown[5].text, "Be sure the Flash Card to be Erased and Reformatted is now in \r\r   Drive E:  ("
                                     + f.card.path() + ", CARD, 10.0 MB)\r\rThen click on 'Yes' to continue.");
    EXPECT_EQ(t.back(), "Flashcard in drive E: reformated and ready for data recording.");
    EXPECT_NE(std::find(status.begin(), status.end(), "Preparing card, please wait"), status.end());
}

TEST(CardPrepare, RefusesFullCardsFoldersOtherVolumesAndNonFat)
{
    {
        CardFixture f;
        // Six files are refused outright, whereas a single file only leads to a question. After a
        // refusal the letter is asked for again.
        for (int i = 0; i < 6; ++i) test::writeFile(f.card.file("f" + std::to_string(i)), "x");
        f.start("c");
        f.d.answer(MsgAnswer::OK);
        f.d.answerText("E");
        f.d.answer(MsgAnswer::OK);
        f.d.answerText("");
        EXPECT_FALSE(PrepareMemoryCard(f.s, f.fx.services, 4, "25", f.drives));
        const auto t = f.d.texts();
        EXPECT_EQ(t[4], "C is not a valid letter drive.  Try again.");
        EXPECT_EQ(t[6].rfind("The Flash Card in this drive is NOT blank.  You must erase all files", 0), 0u);
        EXPECT_EQ(fs::directory_iterator(f.card.path()) == fs::directory_iterator(), false);
        EXPECT_TRUE(fs::exists(f.card.file("f5")));
    }
    {
        CardFixture f;
        // One empty folder is enough for a refusal, without the question a loose file gets.
        fs::create_directories(f.card.file("DCIM"));
        f.start("E");
        f.d.answer(MsgAnswer::OK);
        f.d.answerText("");
        EXPECT_FALSE(PrepareMemoryCard(f.s, f.fx.services, 4, "25", f.drives));
        EXPECT_EQ(f.d.texts()[4].rfind("The Flash Card in this drive holds folders.", 0), 0u);
        EXPECT_TRUE(fs::is_directory(f.card.file("DCIM")));
    }
    {
        CardFixture f("ext4");
        test::writeFile(f.card.file("keep.txt"), "x");
        // The file system is refused after both confirmations but before the segments question and
        // the erasing, so keep.txt stays.
        f.start("E");
        f.d.answer(MsgAnswer::Yes);
        f.d.answer(MsgAnswer::Yes);
        f.d.answer(MsgAnswer::OK);
        EXPECT_FALSE(PrepareMemoryCard(f.s, f.fx.services, 4, "25", f.drives));
        EXPECT_EQ(f.d.texts().back().rfind("The card in drive E: has the file system \"ext4\".", 0), 0u);
        EXPECT_TRUE(fs::exists(f.card.file("keep.txt")));
    }
    {
        // Nothing goes before the number of segments is given.
        CardFixture f;
        test::writeFile(f.card.file("old.log"), "x");
        f.start("E");
        f.d.answer(MsgAnswer::Yes);   // not blank: sure
        f.d.answer(MsgAnswer::Yes);   // the card named
        f.d.answerText("");
        EXPECT_FALSE(PrepareMemoryCard(f.s, f.fx.services, 4, "25", f.drives));
        EXPECT_TRUE(fs::exists(f.card.file("old.log")));
    }
    {
        // The program folder's own volume is never a card.
        CardFixture f;
        // Only the path matters here: the folder is not created, yet its place on the card's
        // volume makes E invalid.
        f.s.programFolder = f.card.file("zephlog");
        f.start("E");
        f.d.answer(MsgAnswer::OK);
        f.d.answerText("");
        EXPECT_FALSE(PrepareMemoryCard(f.s, f.fx.services, 4, "25", f.drives));
        EXPECT_EQ(f.d.texts()[4], "E is not a valid letter drive.  Try again.");
    }
    {
        CardFixture f;
        // Box type 2 is turned away before the first dialog, so shown is still empty here and is
        // checked before the next call adds to it.
        EXPECT_FALSE(PrepareMemoryCard(f.s, f.fx.services, 2, "25", f.drives));   // not the USB box
        EXPECT_TRUE(f.d.shown.empty());
        f.d.answer(MsgAnswer::Yes);
        f.d.answer(MsgAnswer::OK);
        // A rate of 3 lies below the lower limit of 5 and is refused right after the first
        // question.
        EXPECT_FALSE(PrepareMemoryCard(f.s, f.fx.services, 4, "3", f.drives));
        EXPECT_EQ(f.d.texts().back(), "Set the Sample Rate to something between 5 and 100 and try this again.");
    }
}

} // namespace
} // namespace zl
