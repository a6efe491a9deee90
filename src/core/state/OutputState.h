// What the output builder (MakeOutput) reads besides the specs and the
// preferences: the data-type tables of the graph and report lists, the
// graph window's hand-shakes, and the few values that live from one request
// to the next (once-only message flags, the map's point step).
#pragma once

#include <array>
#include <set>
#include <string>

namespace zl {

struct OutputState {
    // The graph and report data-type lists (filled with the lists the
    // calculation menu shows, indexed like them): name, description, series
    // code and power of ten of each entry.
    std::array<std::string, 100> GraphDataTypeName{}, GraphDataTypeDesc{};
    std::array<int, 100> GraphDataTypeCode{}, GraphDataTypeScale{};
    std::array<std::string, 100> ReportDataTypeName{}, ReportDataTypeDesc{};
    std::array<int, 100> ReportDataTypeCode{}, ReportDataTypeScale{};

    // Graph window hand-shakes: 1 section-keep mode (-1 cancelled, 0 normal
    // graph); 1 the troubleshoot graph of the current test; the channel the
    // section-keep graph shows (1 engine RPM, -1 .. -3 frequency channels 2
    // to 4).
    int SectionMode = 0;
    int TroubleshootMode = 0;
    int TrimChannel = 1;

    // Samples per track-map point: taken from the first request's point step
    // while it is 0; the graph window clears it.
    int MapPointStep = 0;

    // Once-only messages of the torque and power calculation:
    // TorqueMsgShown and InertiaMsgShown are cleared by every request that is
    // not the main-screen summary (and by the test conditions screen);
    // CalcWarningShown is cleared when a test is opened.
    int TorqueMsgShown = 0;
    int InertiaMsgShown = 0;
    int CalcWarningShown = 0;
    int VEMsgShown = 0;   // the volumetric-efficiency message was shown; the graph and report launchers clear it
    // The certified dyno's explanations of specs set to its limits that were
    // shown, each as the test's path and the text: every request holds its
    // specs to the limits again, and says so once a session.
    std::set<std::string> CertificateNoticesShown;
    // 1 when the engine-inertia option is added to absorber torque (left by
    // the last torque calculation; the engine specs screen reads it).
    int SpecialFilterMode = 0;
};

} // namespace zl
