// What the engine screen computes from its inputs: the displacement and
// chamber volume labels and the fuel-system caption.
#pragma once

#include <string>

namespace zl {

struct EngineVolumeLabels {
    bool changed = false;          // false: a stroke of 0 leaves the labels as they are
    std::string displacementCid;   // "349.85 cid"
    std::string displacementCcs;   // "5733.0 ccs"
    std::string chamber;           // "Chmbr: 82.7 ccs", empty for a ratio of 0
};

// Bore, cylinders, stroke and compression ratio as typed; `metric` when the
// bore and stroke are in millimetres. `tqHpFormat` is the program's torque
// and power pattern ("######.00"); the ccs labels use it less its last
// character.
EngineVolumeLabels EngineVolumes(const std::string& bore, const std::string& cylinders, const std::string& stroke,
                                 const std::string& ratio, bool metric, const std::string& tqHpFormat);

// The caption of the fuel-system comment and its help text, by the fuel
// system choice (0 carburettor, 1 electronic injection, other mechanical).
struct FuelCaption {
    std::string caption;
    std::string help;
};
FuelCaption FuelSystemCaption(int choice);
// The engine items of the fuel system: its choice and its comment, whose
// caption follows the choice.
inline constexpr int kFuelSystemItem = 33;
inline constexpr int kFuelCommentItem = 34;

// True when the engine items used by the engine-inertia correction are
// highlighted: the dyno's torque measurement is neither the torque arm nor
// -99 and the test conditions correct for engine inertia; for those two
// methods, when the special filter mode is 1.
bool HighlightInertiaItems(int torqueMethod, int inertiaCorrectionChoice, int specialFilterMode);

} // namespace zl
