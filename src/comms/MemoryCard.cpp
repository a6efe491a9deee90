/*
 * Works out the layout of a memory card, then writes or clears the files in its root. The size and
 * rate functions are pure arithmetic, and their results go into WriteCardFiles, which fills the
 * segment files with blank lines and describes them in the directory file. CardRootRefusal only
 * inspects a root and ClearCardRoot deletes without asking it, so a caller must check for a
 * refusal before clearing. No state is kept between calls; write and delete failures come back as
 * false with a text in `error`.
 */
#include "comms/MemoryCard.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/VbText.h"
#include "core/ShownPath.h"
#include "core/SystemError.h"

namespace zl {

uint32_t CardSegmentSize(uint64_t totalBytes, int segments)
{
    if (segments < 1) return 0;
    // Segment files come out about 2 % longer than the size computed here (102 bytes a line for
    // each 100), and the 5 % held back leaves room for that.
    const uint64_t usable = static_cast<uint64_t>(static_cast<double>(totalBytes) * 0.95);
    const uint64_t size = usable / static_cast<uint64_t>(segments);
    return static_cast<uint32_t>(size < kCardMaxSegmentBytes ? size : kCardMaxSegmentBytes);
}

int CardRateCode(double rate)
{
    // The rate is rounded first, so 0.4 becomes 0 and gets code 0 instead of a division by zero. A
    // rate of 20 gives 100 / 20 - 1 = 4.
    const double r = std::nearbyint(rate);
    if (r <= 0) return 0;
    return static_cast<int>(std::nearbyint(100.0 / r - 1.0));
}

std::string CardDirBytes(int segments, uint32_t segmentSize, int rateCode)
{
    std::string b(7, '\0');
    b[0] = 'A';
    b[1] = static_cast<char>(64 + segments);
    b[2] = 0;   // the lowest byte of the size is always 0
    // 200,000,000 is 0x0BEBC200 and is stored as 00 C2 EB 0B; other sizes are in effect rounded
    // down to a multiple of 256.
    b[3] = static_cast<char>((segmentSize >> 8) & 0xFF);
    b[4] = static_cast<char>((segmentSize >> 16) & 0xFF);
    b[5] = static_cast<char>((segmentSize >> 24) & 0xFF);
    b[6] = static_cast<char>(rateCode & 0xFF);
    return b;
}

uint64_t CardSegmentFileBytes(uint32_t segmentSize)
{
    return (static_cast<uint64_t>(segmentSize / 100) + 1) * kCardLineBytes;
}

namespace {

bool writeFile(const std::string& path, const std::string& bytes, std::string& error)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) error = ShownPath(path) + ": " + std::error_code(errno, std::generic_category()).message();
    return ok;
}

bool writeSegment(const std::string& path, uint64_t lines, std::string& error, const std::function<void()>& progress)
{
    std::string line(100, ' ');
    line += "\r\n";
    std::string block;
    block.reserve(static_cast<size_t>(kCardProgressLines) * kCardLineBytes);
    for (int i = 0; i < kCardProgressLines; ++i) block += line;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f != nullptr;
    for (uint64_t done = 0; ok && done < lines;) {
        const uint64_t n = lines - done < kCardProgressLines ? lines - done : kCardProgressLines;
        // Counting in whole lines makes a short write show up as fewer than `n`.
        ok = std::fwrite(block.data(), kCardLineBytes, n, f) == n;
        done += n;
        // A last, partial block gives no mark: 2,000,001 lines make 66 marks.
        if (ok && progress && n == kCardProgressLines) progress();
    }
    // Buffered data may reach the card only on closing, so a failed close counts as a failed
    // write.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) error = ShownPath(path) + ": " + std::error_code(errno, std::generic_category()).message();
    return ok;
}

} // namespace

bool WriteCardFiles(const std::string& folder, int segments, uint32_t segmentSize, int rateCode, std::string& error,
                    const std::function<void(int)>& segmentStarted, const std::function<void()>& progress)
{
    const uint64_t lines = CardSegmentFileBytes(segmentSize) / kCardLineBytes;
    for (int i = 0; i < segments; ++i) {
        if (segmentStarted) segmentStarted(i + 1);
        const std::string name = std::string(1, static_cast<char>('A' + i)) + ".txt";
        if (!writeSegment(folder + "/" + name, lines, error, progress)) return false;
    }
    return writeFile(folder + "/DIR.TXT", CardDirBytes(segments, segmentSize, rateCode), error);
}

bool IsCardFileName(const std::string& name)
{
    const std::string upper = UCase(name);
    if (upper == "DIR.TXT") return true;
    return upper.size() == 5 && upper[0] >= 'A' && upper[0] < 'A' + kCardMaxSegments && upper.substr(1) == ".TXT";
}

std::optional<std::string> CardRootRefusal(const std::string& folder, int& files, bool ownFilesFree)
{
    files = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        // is_regular_file follows links, hence the separate link test; a link is refused as
        // "folder" too.
        if (!it->is_regular_file(e2) || it->is_symlink(e2)) return std::string("folder");
        if (!ownFilesFree || !IsCardFileName(it->path().filename().string()))
            ++files;
    }
    if (files > kCardMaxRootEntries) return std::string("full");
    return std::nullopt;
}

bool ClearCardRoot(const std::string& folder, std::string& error)
{
    std::error_code ec;
    // Paths are gathered first so that nothing is deleted while the directory is being iterated.
    std::vector<std::filesystem::path> victims;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (it->is_regular_file(e2) && !it->is_symlink(e2)) victims.push_back(it->path());
    }
    for (const auto& p : victims) {
        // A file that is already gone returns false without an error code and is passed over.
        if (!std::filesystem::remove(p, ec) && ec) {
            error = FileFailureText("This file could not be removed from the card:", p.string(),
                                    SystemErrorText(ec.value()));
            return false;
        }
    }
    return true;
}

} // namespace zl
