/*
 * Clamps a test's spec texts to limit pairs kept as text in the certificate array, and judges
 * whether such an array is complete. The overload taking the program state loads captions for the
 * engine modes, then passes the live spec store and certificate to the other overload, which edits
 * both in place and collects messages. Back in the first overload, a message goes to the dialog
 * only if its text is new for the current test path. CertificateProblem is separate from that path
 * and changes nothing.
 */
#include "calc/CertifiedDyno.h"

#include "core/AtomicFile.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "specs/HelpFile.h"

namespace zl {

namespace {

struct Limit {
    int section;     // 6 dyno, 2 engine
    int item;
    int maxIndex;    // certificate element of the maximum; the minimum follows it
};

constexpr Limit kDynoLimits[] = {{6, 10, 0}, {6, 20, 2}, {6, 30, 4}};
constexpr Limit kEngineLimits[] = {{2, 1, 12}, {2, 2, 14}, {2, 3, 16}, {2, 8, 18}, {2, 10, 20}, {2, 11, 22}};
const char* const kDynoNames[] = {"Flywheel Diameter", "Flywheel Width", "Flywheel Weight"};

// Applies one limit pair; returns the message, or "" when the value was inside.
std::string ApplyLimit(std::string& spec, CertificateValues& cert, int maxIndex, const std::string& lead,
                       const std::string& name, bool blankWord)
{
    // These are references into the certificate, so lowering a minimum alters the certificate
    // itself. With maximum "13.25" and minimum "14", the minimum becomes "13.25" and only that
    // value still fits.
    std::string& maxText = cert[maxIndex];
    std::string& minText = cert[maxIndex + 1];
    if (Val(minText) > Val(maxText)) minText = maxText;
    const double v = Val(spec);
    const std::string* limit = nullptr;
    // Values are compared as numbers, and one equal to a limit is inside. A blank spec reads as 0,
    // so a positive minimum replaces it.
    if (v > Val(maxText)) limit = &maxText;
    else if (v < Val(minText)) limit = &minText;
    if (!limit) return {};
    // The old text has to be copied before the next assignment overwrites it, because the message
    // quotes both.
    std::string old = spec;
    if (blankWord && Trim(old).empty()) old = "'blank'";
    spec = *limit;
    return lead + ", the " + name + " must be between " + minText + " and " + maxText + "\r\r" +
           "It is currently set to " + old + " but will be set to " + spec + " to fit within these limits.";
}

} // namespace

CertifiedCheck CheckCertifiedDynoLimits(int mode, std::array<std::string, kSpecSlots>& specs, const SpecLayout& layout,
                                        CertificateValues& cert, const std::string& dynoModelName,
                                        const std::array<std::string, 6>& engineCaptions)
{
    CertifiedCheck r;
    // This test comes before the mode is looked at, so two blank dyno specs also stop the engine
    // check, and neither the store nor the certificate is touched.
    if (Trim(specs[layout.slot(6, 10)]).empty() && Trim(specs[layout.slot(6, 20)]).empty()) return r;
    r.checked = true;
    const std::string serial = cert[24];
    if (mode == 1 || mode == 3) {
        const std::string lead = "For Certified Kestrodyne sn " + serial;
        for (int i = 0; i < 3; ++i) {
            const Limit& l = kDynoLimits[i];
            std::string msg = ApplyLimit(specs[layout.slot(l.section, l.item)], cert, l.maxIndex, lead, kDynoNames[i], false);
            if (!msg.empty()) {
                r.messages.push_back(std::move(msg));
                r.changed = true;
            }
        }
        for (int i = 0; i < 6; ++i) {
            std::string& spec = specs[layout.slot(6, 55 + i)];
            // Comparing by value leaves a text such as "1.50" alone when the certificate says
            // "1.5". A replaced reading sets changed but adds no message.
            if (Val(spec) != Val(cert[6 + i])) {
                spec = cert[6 + i];
                r.changed = true;
            }
        }
    }
    if (mode == 2 || mode == 3) {
        const std::string lead = "For Certified " + dynoModelName + " sn " + serial;
        for (int i = 0; i < 6; ++i) {
            const Limit& l = kEngineLimits[i];
            std::string msg =
                ApplyLimit(specs[layout.slot(l.section, l.item)], cert, l.maxIndex, lead, engineCaptions[i], true);
            if (!msg.empty()) {
                r.messages.push_back(std::move(msg));
                r.changed = true;
            }
        }
    }
    return r;
}

std::array<std::string, 6> EngineSpecCaptions(const std::string& helpFilePath)
{
    // Items 1, 2, 3, 8, 10 and 11 of the file's first 12 records.
    constexpr int kItems[] = {1, 2, 3, 8, 10, 11};
    std::array<std::string, 6> captions;
    std::string bytes;
    // An unreadable file gives six empty captions, and the limits are still applied; only the
    // spec's name is missing from the message.
    if (!readWholeFile(helpFilePath, bytes)) return captions;
    const std::vector<HelpRecord> records = ReadHelpRecords(bytes, 12);
    for (int i = 0; i < 6; ++i)
        captions[i] = Trim(records[static_cast<size_t>(kItems[i])].caption.value_or(std::string()));
    return captions;
}

std::string CertificateProblem(const CertificateValues& values, size_t count)
{
    if (count == 0) return "it is empty";
    if (count < kCertificateValues)
        return "it ends after " + std::to_string(count) + " of its " + std::to_string(kCertificateValues) + " values";
    if (count > kCertificateItems)
        return "it holds " + std::to_string(count) + " items, more than its " + std::to_string(kCertificateItems);
    // The bound stops at element 23, so the serial number may contain letters. The message counts
    // from 1: element 0 is reported as value 1.
    for (size_t k = 0; k + 1 < kCertificateValues; ++k)
        if (!IsNumeric(Trim(values[k])))
            return "its value " + std::to_string(k + 1) + " (\"" + values[k] + "\") is not a number";
    if (Trim(values[kCertificateValues - 1]).empty()) return "it holds no serial number";
    return {};
}

void CheckCertifiedDynoLimits(ProgramState& s, Dialogs& dialogs, int mode, int& changed)
{
    std::array<std::string, 6> captions;
    if (mode == 2 || mode == 3) captions = EngineSpecCaptions(s.path("\\text\\help2.txt"));
    CertifiedCheck r = CheckCertifiedDynoLimits(mode, s.specs.SpecStrings, s.layout, s.edition.CertifiedDynoSpecs,
                                                s.edition.DynoModelName, captions);
    if (!r.checked) return;
    // The key joins path and message, and insert reports true only for a new pair. As the message
    // quotes the old value, a different out-of-range value in the same test is explained again.
    for (const std::string& m : r.messages)
        if (s.output.CertificateNoticesShown.insert(s.test.CurrentTestPath + '\n' + m).second) dialogs.message(m);
    changed = r.changed ? 1 : 0;
}

} // namespace zl
