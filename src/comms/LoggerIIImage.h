// The configuration image of a logger II box: four sections of n / 4 bytes,
// each ending in a checksum byte that brings the section's sum to 0 modulo
// 256. This is the pure part of the box's configuration: reading the
// shipped templates, checking an image, comparing it with the program's
// channel setup, and building the image to send.
//
// Section layout (byte positions from 1 within a section):
//   1 129 in the first (active) section, 128 in the others
//   2 timer mask, 3 switch mask, 4 switch rate divisor, 5 RPM mask
//   6, 7, 8, 9 analog mask bits 24-31, 16-23, 8-15, 0-7
//   10 to 13 kept as found
//   14-19, 20-25 timers 1 and 2: mode, second mode byte, two 16-bit values
//   26 to 40 RPM channels 1 to 5: rate divisor, pulses per rev, type
//   41 on: analog channels: rate divisor, kind; the last byte the checksum
// A rate divisor d is 200 / d samples per second.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zl {

struct ProgramState;

using ConfigImage = std::vector<uint8_t>;

constexpr int kImageSections = 4;
constexpr int kImageMinimum = 40;       // fewer bytes: blank
constexpr int kImageMaximum = 2048;     // the largest size a box may report and be believed
constexpr int kStandardImageSizes[] = {316, 324, 984};

// A template file: one byte value per line (blanks around it allowed; empty
// lines at the end ignored). nullopt, with the line in `error`, for a line
// that is not a whole number from 0 to 255.
std::optional<ConfigImage> ParseImageTemplate(const std::string& text, std::string* error = nullptr);
// The template's path in the program folder: "\TEXT\ZLGIIConfig." & n.
std::string ImageTemplatePath(int size);
bool IsStandardImageSize(int size);

// The whole image adds up to 0 modulo 256.
bool ImageSumIsZero(const ConfigImage& image);
// Usable for a compare: at least 40 bytes, a multiple of 4, adding up to 0.
bool ImageUsable(const ConfigImage& image);
// The sum of one section modulo 256 (0 for a sound section).
int SectionSum(const ConfigImage& image, int section);

// What the program's logger specs say, as the image needs it.
struct ProgramConfig {
    std::array<bool, 32> inUse{};          // channels 1 to 31: RPM 1-5, analog 6-25, switches 26-29, timers 30-31
    std::array<std::string, 32> sensor{};  // their sensor texts
    int rateDivisor = 4;                   // Dp: RateDivisorFromCode(logger slot 5)
    int segments = 4;                      // Sp: SegmentsFromCode(logger slot 6)
    bool rateRule = true;                  // RateRuleFlag = 1
    bool dynoMagnets = false;              // Pref 23 = 1: the dyno channel's magnets are its pulses per rev
    int enginePpr = 0;                     // Pref 27 = 1: the engine channel's pulses per rev (0: not used)
    int numMaxAnalog = 20;
};
ProgramConfig ProgramConfigFrom(ProgramState& s);

// The expected pulses per revolution of RPM channel i (1 to 5).
int ExpectedPulses(const ProgramConfig& p, int channel);
// A standard thermocouple input: its text holds "STD THERMOCOUPLE" (any
// case) and has no "[" other than "[A]".
bool StdThermocoupleText(const std::string& sensor);

struct CompareResult {
    std::vector<std::string> lines;   // the difference lines in order
    int counted = 0;                  // the lines counted against the limit of 16
    bool more = false;                // "And possibly more..." follows
    std::string corrections;          // corrections text ("" none)
    // The message shown (empty when the configurations match and the check
    // is silent).
    std::string message(bool silentMatch) const;
};
// Compares the first section of a usable image with the program's setup.
// `boxSegments`: the box's number of segments (reply to 224).
CompareResult CompareImage(const ConfigImage& image, const ProgramConfig& p, int boxSegments);

// The image to send: `base` (the box's or a template) with the program's
// setup written into every section and each section's checksum set.
ConfigImage BuildImage(const ConfigImage& base, const ProgramConfig& p);

} // namespace zl
