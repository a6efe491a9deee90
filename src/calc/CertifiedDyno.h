// Holding a test's specs inside the certificate of a certified inertia
// dyno: flywheel dimensions and engine specs outside its ranges are set to
// the nearest limit (with an explanation), and the certificate's coastdown
// readings replace the test's.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/SpecLayout.h"

namespace zl {

struct ProgramState;
class Dialogs;

// The certificate's values by role (elements of `CertifiedDynoSpecs`):
// 0/1, 2/3, 4/5 maximum/minimum of dyno specs 10, 20, 30; 6..11 the
// coastdown readings for dyno specs 55..60; 12/13 .. 22/23 maximum/minimum of
// engine specs 1, 2, 3, 8, 10, 11; 24 the dyno's serial number.
using CertificateValues = std::array<std::string, 64>;

struct CertifiedCheck {
    bool checked = false;                 // false: dyno specs 10 and 20 are both blank
    bool changed = false;                 // a spec was replaced
    std::vector<std::string> messages;    // one per limit applied, in order
};

// Mode 1 checks the dyno specs, 2 the engine specs, 3 both. Works on the
// spec store `specs` (laid out by `layout`); a minimum above its maximum is
// lowered to the maximum in `certificate` first. `engineCaptions` are the
// captions of engine specs 1, 2, 3, 8, 10 and 11.
CertifiedCheck CheckCertifiedDynoLimits(int mode, std::array<std::string, kSpecSlots>& specs, const SpecLayout& layout,
                                        CertificateValues& certificate, const std::string& dynoModelName,
                                        const std::array<std::string, 6>& engineCaptions);

// The captions of engine specs 1, 2, 3, 8, 10 and 11 from the engine help
// file, read as every help file is (specs/HelpFile.h).
std::array<std::string, 6> EngineSpecCaptions(const std::string& helpFilePath);

// The values a certificate holds by role: elements 0 to 24.
constexpr size_t kCertificateValues = 25;
// The items of a certificate file: the values by role and the dyno's RPM
// limit (item 25). A file of more items is not a certificate: its items
// would be taken for the wrong roles.
constexpr size_t kCertificateItems = 26;

// Why the values read from a certified-dyno file (`count` items, decoded)
// are not a whole certificate, for a message; empty when they are: every
// value by role there, the limits and coastdown readings (0 to 23) numbers
// and a serial number (24), and no item beyond kCertificateItems. A
// certificate that is not whole is not used.
std::string CertificateProblem(const CertificateValues& values, size_t count);

// The program's use: holds the specs in the store (`SpecStrings`: the
// current test's, or an output request's own while it reads them) inside
// `CertifiedDynoSpecs`. The values change in memory only: nothing is saved
// and nothing is marked as changed, so the test's files stay as they are and
// a save the user asks for later stores the values held. Every request holds
// its own specs again, so each explanation is shown once a session for the
// test `CurrentTestPath` names, not at every request. Changed (out) is 1
// when a spec was replaced, 0 when none was, and left as it was when nothing
// was checked.
void CheckCertifiedDynoLimits(ProgramState& s, Dialogs& dialogs, int mode, int& changed);

} // namespace zl
