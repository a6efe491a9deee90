// The graph window's pictures for e-mail and its "save to file".
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <filesystem>

#include "core/ProgramState.h"
#include "graphs/Bitmap16.h"
#include "graphs/ui/GraphPictures.h"
#include "support/FakeServices.h"

namespace zl {
namespace {

// A window painted in the 16 standard colours, one stripe each.
class StripeWindow : public QWidget {
protected:
    // At the test width of 320 each stripe is 20 pixels wide. The extra pixel closes gaps at
    // widths that 16 does not divide; the next stripe paints over it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (int i = 0; i < 16; ++i)
            p.fillRect(i * width() / 16, 0, width() / 16 + 1, height(), QColor(kStandardColors[static_cast<size_t>(i)]));
    }
};

// The window is never shown, so the pictures have to be made from a hidden widget. The files go to
// a temporary folder that serves as the program folder.
struct GraphPictures : ::testing::Test {
    test::TempFolder folder;
    test::FakeServices fake;
    ProgramState s;
    StripeWindow window;
    void SetUp() override
    {
        s.programFolder = folder.path();
        window.resize(320, 180);
    }
};

TEST_F(GraphPictures, SixteenColoursInAFourBitFileAndTheWindowsOwnImage)
{
    ASSERT_TRUE(EmailGraphicsFile(s, fake.services, window, 1));
    // The value tells which pictures exist: 2 for both files, 1 for "HGraph.bmp" alone, 0 after a
    // failure.
    EXPECT_EQ(s.mail.EmailGraphBitmap, 2);
    const QImage high(QString::fromStdString(folder.file("HGraph.bmp")));
    EXPECT_EQ(high.size(), window.size());
    const std::string low = test::readFile(folder.file("LGraph.bmp"));
    // A BMP starts with a 14-byte file header and a 40-byte info header, 54 bytes together. Byte
    // 28 holds the low part of the bits per pixel, so 4 means 16 colours.
    ASSERT_GT(low.size(), 54u);
    EXPECT_EQ(low[28], 4);
    const QImage read(QString::fromStdString(folder.file("LGraph.bmp")));
    ASSERT_EQ(read.size(), window.size());
    EXPECT_EQ(read.colorCount(), 16);
    // Samples the middle of each stripe, for example x = 70 for stripe 3, away from the
    // overlapping edges. The mask drops the alpha byte, which the colour table does not have.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(read.pixel(i * 20 + 10, 90) & 0xFFFFFF, kStandardColors[static_cast<size_t>(i)]) << i;

    // The 256-colour command leaves only a new "HGraph.bmp".
    ASSERT_TRUE(EmailGraphicsFile(s, fake.services, window, 0));
    EXPECT_EQ(s.mail.EmailGraphBitmap, 1);
    // The file was left by the first call, so this shows that the second one removes it.
    EXPECT_FALSE(std::filesystem::exists(folder.file("LGraph.bmp")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("HGraph.bmp")));
}

TEST_F(GraphPictures, AFailedPictureStopsBeforeTheEmailWindowAndSaveToFileSaysDone)
{
    fake.dialogs.autoOk = true;
    // This folder is never created, so writing the first picture fails. autoOk answers the message
    // that follows.
    s.programFolder = folder.file("missing");
    EXPECT_FALSE(EmailGraphicsFile(s, fake.services, window, 1));
    EXPECT_EQ(s.mail.EmailGraphBitmap, 0);
    EXPECT_NE(fake.dialogs.shown.back().text.find("HGraph.bmp\" could not be written"), std::string::npos);

    s.programFolder = folder.path();
    EXPECT_TRUE(SaveGraphPicture(s, fake.services, window));
    EXPECT_EQ(fake.dialogs.shown.back().text, "Done");
    EXPECT_FALSE(QImage(QString::fromStdString(folder.file("abc.bmp"))).isNull());
}

} // namespace
} // namespace zl
