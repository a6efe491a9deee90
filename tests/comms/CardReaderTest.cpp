// The memory card: "dir.txt", the integrity questions, and the card found
// on a folder and on FAT16 and FAT32 images made by the system's tools
// (mkfs.fat and mcopy); a damaged image is refused with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "comms/CardReader.h"
#include "comms/FatImage.h"
#include "core/ProgramState.h"
#include "support/FakeServices.h"

namespace zl {
namespace cardreader_test {

namespace fs = std::filesystem;

const std::string kDirBytes = std::string("\x43\x00\x01\x02\x03\x04\x01", 7);   // 67, 0, ..., rate code 1

struct CardFolder {
    fs::path dir;
    explicit CardFolder(const std::string& name, const std::vector<std::string>& files)
    {
        dir = fs::temp_directory_path() / ("zl-card-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const std::string& f : files) std::ofstream(dir / f, std::ios::binary) << (f == "dir.txt" ? kDirBytes : "x");
    }
    ~CardFolder() { fs::remove_all(dir); }
};

std::vector<std::string> segmentFiles(char last, char skip = 0)
{
    std::vector<std::string> out{"dir.txt"};
    for (char c = 'a'; c <= last; ++c)
        if (std::toupper(c) != skip) out.push_back(std::string(1, c) + ".txt");
    return out;
}

TEST(MemoryCard, DirectoryFileAndFileChecks)
{
    const auto d = ParseCardDir(kDirBytes);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->lastSegment, 66);
    EXPECT_EQ(d->highestSegment, 72);
    EXPECT_EQ(d->rateCode, 1);
    EXPECT_EQ(ParseCardDir(std::string("\x41\x00\x00\x00\x00\x00\x02", 7))->lastSegment, 72);   // 64: the highest
    EXPECT_FALSE(ParseCardDir("\x43\x48"));

    CardFileCheck c = CheckCardFiles(segmentFiles('p', 'K'));
    EXPECT_EQ(c.segments, 16);
    EXPECT_EQ(c.missing, 'K');
    EXPECT_FALSE(c.extra);
    auto extra = segmentFiles('h');
    extra.push_back("photo.jpg");
    c = CheckCardFiles(extra);
    EXPECT_EQ(c.missing, 0);
    EXPECT_TRUE(c.extra);

    test::FakeDialogs d1;
    d1.answer(MsgAnswer::No);
    EXPECT_TRUE(CheckMemoryCard(d1, CheckCardFiles(segmentFiles('p', 'K'))));
    ASSERT_EQ(d1.shown.size(), 1u);
    EXPECT_EQ(d1.shown[0].title, "Memory Card Possibly Corrupt.  Continue Downloading Data ?");
    EXPECT_NE(d1.shown[0].text.find("Memory card appears to be missing file K for segment # 11 and may need to be "
                                    "reformated."),
              std::string::npos);
    EXPECT_EQ(d1.shown[0].defaultButton, 1);
    test::FakeDialogs d2;
    d2.answer(MsgAnswer::Yes);
    EXPECT_FALSE(CheckMemoryCard(d2, CheckCardFiles(extra)));
    EXPECT_NE(d2.shown[0].text.find("Memory card appears to have extra files  and may need"), std::string::npos);
}

TEST(MemoryCard, FoundOnAFolderNeverOnTheHomeVolume)
{
    CardFolder home("home", segmentFiles('h'));
    CardFolder card("card", segmentFiles('h'));
    ProgramState s;
    test::FakeDialogs dialogs;
    const std::vector<Volume> drives = {{'C', home.dir.string(), "", "ext4", 0, false},
                                        {'E', card.dir.string(), "CARD", "vfat", 1u << 30, true}};
    const auto found = ReadMemoryCard(s, dialogs, drives, home.dir.string());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->drive, "E:");
    EXPECT_FALSE(found->image);
    EXPECT_EQ(found->dir.rateCode, 1);
    EXPECT_EQ(s.config.MemoryCardDrive, "E:");
    // No: the card is not taken.
    CardFolder broken("broken", segmentFiles('h', 'C'));
    test::FakeDialogs no;
    no.answer(MsgAnswer::No);
    s.config.MemoryCardDrive.clear();
    EXPECT_FALSE(ReadMemoryCard(s, no, {{'D', broken.dir.string(), "", "vfat", 0, true}}, home.dir.string()));
    // Only the home volume: nothing.
    EXPECT_FALSE(ReadMemoryCard(s, dialogs, {drives[0]}, home.dir.string()));
}

// A FAT image of `megabytes` made by the system's tools, with the card's files.
std::string makeImage(const std::string& name, int fatBits, int megabytes, const std::vector<std::string>& files)
{
    const fs::path dir = fs::temp_directory_path() / ("zl-img-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path img = dir / (name + ".img");
    fs::remove(img);
    const std::string mk = "mkfs.fat -C -F " + std::to_string(fatBits) + (fatBits == 32 ? " -s 1" : "") + " '" +
                           img.string() + "' " + std::to_string(megabytes * 1024) + " >/dev/null 2>&1";
    if (std::system(mk.c_str()) != 0) return {};
    for (const std::string& f : files) {
        const fs::path src = dir / f;
        std::ofstream(src, std::ios::binary) << (f == "dir.txt" ? kDirBytes : std::string(3000, 'z'));
        const std::string cp = "MTOOLS_SKIP_CHECK=1 mcopy -i '" + img.string() + "' '" + src.string() + "' ::" + f +
                               " >/dev/null 2>&1";
        if (std::system(cp.c_str()) != 0) return {};
        fs::remove(src);
    }
    return img.string();
}

TEST(MemoryCard, FoundOnFat16AndFat32Images)
{
    for (const auto& [bits, mb] : {std::pair{16, 20}, std::pair{32, 40}}) {
        const std::string img = makeImage("card" + std::to_string(bits), bits, mb, segmentFiles('h'));
        ASSERT_FALSE(img.empty()) << "mkfs.fat or mcopy missing";
        std::string error;
        const auto fat = OpenFatImageFile(img, &error);
        ASSERT_TRUE(fat) << error;
        EXPECT_EQ(fat->fatBits(), bits);
        const auto root = OpenCardRoot(img, &error);
        ASSERT_TRUE(root) << error;
        EXPECT_TRUE(root->image);
        EXPECT_EQ(root->files.size(), 9u);
        EXPECT_EQ(root->read("DIR.TXT", &error), kDirBytes);
        EXPECT_EQ(root->read("b.txt", &error)->size(), 3000u);

        ProgramState s;
        s.config.MemoryCardDrive = img;
        test::FakeDialogs dialogs;
        const auto found = ReadMemoryCard(s, dialogs, {}, "/nonexistent-home");
        ASSERT_TRUE(found);
        EXPECT_TRUE(found->image);
        EXPECT_EQ(found->dir.lastSegment, 66);
        fs::remove(img);
    }
}

TEST(MemoryCard, DamagedImagesAreRefusedWithTheirReason)
{
    const std::string img = makeImage("damaged", 16, 20, segmentFiles('h'));
    ASSERT_FALSE(img.empty());
    std::string bytes;
    {
        std::ifstream in(img, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto reader = [](const std::string& b) {
        return [b](uint64_t off, size_t n, std::string& out) {
            if (off > b.size() || n > b.size() - off) return false;
            out = b.substr(static_cast<size_t>(off), n);
            return true;
        };
    };
    std::string error;
    // Cut short: the file table is missing.
    EXPECT_FALSE(FatImage::open(reader(bytes.substr(0, 4096)), 4096, &error));
    EXPECT_FALSE(error.empty());
    // A boot sector of zeros.
    std::string zeros = bytes;
    std::fill(zeros.begin(), zeros.begin() + 512, '\0');
    EXPECT_FALSE(FatImage::open(reader(zeros), zeros.size(), &error));
    // A cluster chain that loops: the read stops with a message.
    auto fat = FatImage::open(reader(bytes), bytes.size(), &error);
    ASSERT_TRUE(fat);
    auto root = fat->root(&error);
    ASSERT_TRUE(root);
    FatEntry big{"LOOP.TXT", 100000, 2, false};
    std::string looped = bytes;
    const size_t fatStart = 512u * static_cast<uint8_t>(bytes[14]);
    looped[fatStart + 4] = 2;   // cluster 2 -> cluster 2
    looped[fatStart + 5] = 0;
    auto fat2 = FatImage::open(reader(looped), looped.size(), &error);
    ASSERT_TRUE(fat2);
    EXPECT_FALSE(fat2->readFile(big, 100000, &error));
    EXPECT_NE(error.find("circle"), std::string::npos) << error;
    fs::remove(img);
}

// Two FAT32 images written by hand (tests/fixtures/fuzz/fatimage, the card
// image fuzz target's seeds too), each claiming far more sectors than it
// holds: a card whose file table has entries for 126 clusters, and one
// whose root directory's chain runs 2 -> 3 -> 2 under a boot sector that
// claims 0xFFFFFFFF sectors. The loop is named at once, and so is the card.
TEST(MemoryCard, AFat32ImageThatClaimsTooMuchIsReadWithinWhatItHolds)
{
    const std::string card = test::sourcePath("tests/fixtures/fuzz/fatimage/fat32-card");
    std::string error;
    const auto fat = OpenFatImageFile(card, &error);
    ASSERT_TRUE(fat) << error;
    EXPECT_EQ(fat->fatBits(), 32);
    const auto root = OpenCardRoot(card, &error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(root->files.size(), 9u);
    EXPECT_EQ(root->read("dir.txt", &error), kDirBytes);
    EXPECT_EQ(root->read("H.TXT", &error), "seg");

    const std::string loop = test::sourcePath("tests/fixtures/fuzz/fatimage/fat32-loop");
    const auto looped = OpenFatImageFile(loop, &error);
    ASSERT_TRUE(looped) << error;
    EXPECT_FALSE(looped->root(&error));
    EXPECT_NE(error.find("circle"), std::string::npos) << error;
    // A file's chain through the same clusters, read in full.
    EXPECT_FALSE(looped->readFile(FatEntry{"BIG.TXT", 0xFFFFFFFFu, 2, false}, size_t{1} << 30, &error));
    EXPECT_NE(error.find("circle"), std::string::npos) << error;

    // The image mapped to drive E, as the logger screen's Format Flash looks
    // for a card: the damaged image is named, and no card is found.
    ProgramState s;
    test::FakeDialogs dialogs;
    dialogs.autoOk = true;   // the message is expected
    EXPECT_FALSE(ReadMemoryCard(s, dialogs, {{'E', loop, "", "", 0, false}}, "/nonexistent-home"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "The memory card in E: is a damaged card image (a file's cluster chain runs in a "
                                     "circle).  Nothing on the card was changed.");
    dialogs.shown.clear();
    const auto found = ReadMemoryCard(s, dialogs, {{'E', card, "", "", 0, false}}, "/nonexistent-home");
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->image);
    EXPECT_EQ(found->dir.rateCode, 1);
    EXPECT_TRUE(dialogs.shown.empty());
}

// A FAT12 card written byte by byte: 512-byte sectors, one sector a
// cluster, sector 0 the boot sector, 1 the file table, 2 the root
// directory, data from sector 3 (cluster 2). The boot sector claims 11
// sectors, so the volume has the 8 clusters 2 to 9; the image goes on for
// four clusters more. The file table, entries 0 to 9 packed 12 bits each
// (two entries in three bytes, the odd one in the high nibbles):
//   2 -> 5, 3 end, 4 -> 9, 5 -> 4, 9 end
// DIR.TXT lies in cluster 3; SEG.TXT runs 2, 5, 4, 9 (odd and even
// entries, forward and back, up to the volume's last cluster); OUT.TXT
// starts at cluster 10, the first past the volume, though the image holds
// bytes there.
std::string HandMadeFat12Card()
{
    std::string img(15 * 512, '\0');
    const unsigned char boot[] = {0xEB, 0x3C, 0x90, 'M', 'S', 'D', 'O', 'S', '5', '.', '0',
                                  0x00, 0x02,   // bytes per sector
                                  0x01,         // sectors per cluster
                                  0x01, 0x00,   // reserved sectors
                                  0x01,         // file tables
                                  0x10, 0x00,   // root entries
                                  0x0B, 0x00,   // sectors
                                  0xF8,         // media
                                  0x01, 0x00};  // sectors per file table
    std::copy(std::begin(boot), std::end(boot), img.begin());
    img[510] = '\x55';
    img[511] = '\xAA';
    const unsigned char table[] = {0xF8, 0xFF, 0xFF, 0x05, 0xF0, 0xFF, 0x09, 0x40,
                                   0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0xFF};
    std::copy(std::begin(table), std::end(table), img.begin() + 512);
    const auto entry = [&img](int i, const char* name11, int cluster, int size) {
        const size_t at = 1024 + 32 * static_cast<size_t>(i);
        std::copy(name11, name11 + 11, img.begin() + static_cast<long>(at));
        img[at + 11] = '\x20';
        img[at + 26] = static_cast<char>(cluster & 0xFF);
        img[at + 27] = static_cast<char>(cluster >> 8);
        for (int k = 0; k < 4; ++k) img[at + 28 + static_cast<size_t>(k)] = static_cast<char>((size >> (8 * k)) & 0xFF);
    };
    entry(0, "DIR     TXT", 3, 7);
    entry(1, "SEG     TXT", 2, 3 * 512 + 10);
    entry(2, "OUT     TXT", 10, 5);
    const auto cluster = [&img](int c, char fill, size_t n) {
        std::fill_n(img.begin() + static_cast<long>(1536 + 512 * static_cast<size_t>(c - 2)), n, fill);
    };
    std::copy(kDirBytes.begin(), kDirBytes.end(), img.begin() + 1536 + 512);
    cluster(2, 'A', 512);
    cluster(5, 'B', 512);
    cluster(4, 'C', 512);
    cluster(9, 'D', 10);
    cluster(10, 'X', 512);
    return img;
}

TEST(MemoryCard, Fat12ChainsFollowBothNibblesAndStopAtTheVolumesEnd)
{
    const std::string img = HandMadeFat12Card();
    const auto reader = [&img](uint64_t off, size_t n, std::string& out) {
        if (off > img.size() || n > img.size() - off) return false;
        out = img.substr(static_cast<size_t>(off), n);
        return true;
    };
    std::string error;
    const auto fat = FatImage::open(reader, img.size(), &error);
    ASSERT_TRUE(fat) << error;
    EXPECT_EQ(fat->fatBits(), 12);
    const auto root = fat->root(&error);
    ASSERT_TRUE(root) << error;
    ASSERT_EQ(root->size(), 3u);
    EXPECT_EQ(fat->readFile((*root)[0], 100, &error), kDirBytes);
    const auto seg = fat->readFile((*root)[1], 1u << 20, &error);
    ASSERT_TRUE(seg) << error;
    EXPECT_EQ(*seg, std::string(512, 'A') + std::string(512, 'B') + std::string(512, 'C') + std::string(10, 'D'));
    // Cluster 10 lies in the image but past the volume.
    EXPECT_FALSE(fat->readFile((*root)[2], 100, &error));
    EXPECT_EQ(error, "a file's cluster chain leaves the volume");

    // The shipped FAT12 seed of the card image fuzz target reads too.
    const auto seed = OpenFatImageFile(test::sourcePath("tests/fixtures/fuzz/fatimage/fat12-card"), &error);
    ASSERT_TRUE(seed) << error;
    EXPECT_EQ(seed->fatBits(), 12);
    const auto seedRoot = seed->root(&error);
    ASSERT_TRUE(seedRoot) << error;
    ASSERT_FALSE(seedRoot->empty());
    EXPECT_EQ((*seedRoot)[0].name, "DIR.TXT");
    EXPECT_EQ(seed->readFile((*seedRoot)[0], 100, &error), kDirBytes);
}

} // namespace cardreader_test
} // namespace zl
