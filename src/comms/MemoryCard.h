// The files that make a memory card ready for the Zephlog III USB box: one
// pre-sized text file per recording segment ("A.txt", "B.txt", ...) and
// the directory file "DIR.TXT" (7 bytes: "A", the last segment's letter,
// the segment size as a 32-bit little-endian number with its lowest byte
// 0, and the rate code c, the box sampling 100 / (c + 1) times a second).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zl {

constexpr int kCardMinSegments = 2;
constexpr int kCardMaxSegments = 16;
constexpr uint32_t kCardMaxSegmentBytes = 200000000;
constexpr int kCardLineBytes = 102;          // 100 blanks, CR, LF
constexpr int kCardProgressLines = 30000;    // lines between two progress marks
constexpr int kCardMaxRootEntries = 5;       // more files than this: not a card to clear

// The segment size for a volume of `totalBytes` split into `segments`:
// 95 % of the volume, divided, at most 200,000,000 bytes.
uint32_t CardSegmentSize(uint64_t totalBytes, int segments);
// The rate code for a sample rate: 100 / rate - 1, rounded.
int CardRateCode(double rate);
// The 7 bytes of "DIR.TXT".
std::string CardDirBytes(int segments, uint32_t segmentSize, int rateCode);
// The length of each segment file: (segment size / 100 + 1) lines.
uint64_t CardSegmentFileBytes(uint32_t segmentSize);

// Writes the segment files into `folder`, then "DIR.TXT" last, so that a
// card left half-prepared never passes for a prepared one. `segmentStarted`
// is told each segment (from 1), `progress` every 30000 lines. False with
// `error` when a file cannot be written (the files written stay).
bool WriteCardFiles(const std::string& folder, int segments, uint32_t segmentSize, int rateCode, std::string& error,
                    const std::function<void(int segment)>& segmentStarted = {},
                    const std::function<void()>& progress = {});

// True for the names of the files a prepared card holds: "DIR.TXT" and the
// segment files "A.txt" to "P.txt", in any case.
bool IsCardFileName(const std::string& name);
// What stands in the way of clearing the root of `folder`: "folder" when it
// holds a folder, "full" with more than five entries, nullopt when it holds
// only regular files (their count in `files`). With `ownFilesFree` the
// files of a prepared card are not counted.
std::optional<std::string> CardRootRefusal(const std::string& folder, int& files, bool ownFilesFree = false);
// Removes the regular files of the root of `folder`; false with `error`.
bool ClearCardRoot(const std::string& folder, std::string& error);

} // namespace zl
