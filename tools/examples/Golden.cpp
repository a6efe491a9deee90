/*
 * Turns an example test into a text of the series the program computes from it, and compares two
 * such texts. GoldenOutput writes the example's files into a work folder, opens them again in a
 * fresh ProgramState, and runs MakeOutput once per run and once more for a graph. One string
 * stream collects the numbers and the dialog messages in the order they occur. GoldenDifference
 * then reads two texts in step, line by line and token by token, allowing numbers a small rounding
 * difference.
 */
#include "examples/Golden.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "calc/LapFile.h"
#include "calc/MakeOutput.h"
#include "core/PrefIndex.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/SpecLayout.h"
#include "library/SpecFile.h"

namespace zl::examples {
namespace {

// Writes every message into the text; questions are answered No and
// choices cancelled.
class RecordingDialogs : public Dialogs {
public:
    // Keeps a reference, so the stream must outlive this object; GoldenOutput declares the stream
    // first for that reason.
    explicit RecordingDialogs(std::ostringstream& out) : out_(out) {}
    MsgAnswer message(const std::string& text, MsgButtons buttons, MsgIcon, const std::string& title, int) override
    {
        out_ << "message: " << oneLine(title) << ": " << oneLine(text) << "\n";
        return buttons == MsgButtons::OK ? MsgAnswer::OK : MsgAnswer::No;
    }
    std::optional<std::string> input(const std::string& prompt, const std::string&, const std::string&) override
    {
        out_ << "input: " << oneLine(prompt) << "\n";
        return std::nullopt;
    }
    // The three file and folder choosers cancel without leaving a line in the text, unlike
    // message, input and inform.
    std::optional<std::string> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
    void inform(const InfoScreen& screen) override { out_ << "screen: " << oneLine(screen.caption) << "\n"; }

private:
    // Line breaks become blanks so that a message takes up one line, as the line-by-line
    // comparison needs.
    static std::string oneLine(std::string s)
    {
        for (char& c : s)
            if (c == '\r' || c == '\n') c = ' ';
        return s;
    }
    std::ostringstream& out_;
};

std::string number(double v)
{
    // Infinities are written as "nan" too, which keeps the text independent of how the C library
    // spells them.
    if (!std::isfinite(v)) return "nan";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", v);
    return buffer;
}

void writeSeries(std::ostringstream& out, const Results& r, int series, int points)
{
    const auto& row = r.CalcSeries.at(static_cast<size_t>(series));
    out << "series " << series << " code " << r.SeriesCodes[static_cast<size_t>(series)] << " start "
        << number(r.SeriesXStart[static_cast<size_t>(series)]) << " step " << number(r.SeriesXStep[static_cast<size_t>(series)])
        << " points " << points << "\n";
    // Ten values go on a line: k = 9, 19 and so on end one, as does the last point. The row's own
    // size also bounds the loop, since points comes from a separate count.
    for (int k = 0; k < points && k < static_cast<int>(row.size()); ++k)
        out << number(row[static_cast<size_t>(k)]) << ((k % 10 == 9 || k == points - 1) ? "\n" : " ");
}

// Numbers as the text holds them, or nothing for a word.
bool asNumber(const std::string& token, double& v)
{
    char* end = nullptr;
    v = std::strtod(token.c_str(), &end);
    // The whole token must be consumed, so "12x" is compared as a word.
    return !token.empty() && end == token.c_str() + token.size();
}

// The tolerance is one unit in the fourth figure of the larger value, because a tiny change can
// tip the printed rounding. For 1234 and 1235 the unit is 10^(3-3) = 1, so they agree; 1234 and
// 1236 do not. The factor 1.01 absorbs floating-point error in the difference.
bool sameToFourFigures(double a, double b)
{
    // Also keeps two zeros away from log10 below.
    if (a == b) return true;
    const double m = std::max(std::fabs(a), std::fabs(b));
    const double unit = std::pow(10.0, std::floor(std::log10(m)) - 3);   // one in the fourth figure
    return std::fabs(a - b) <= 1.01 * unit;
}

} // namespace

std::string GoldenFileName(const ExampleTest& example) { return example.name + ".txt"; }

std::string GoldenOutput(const ExampleTest& example, const std::string& workFolder)
{
    namespace fs = std::filesystem;
    std::ostringstream out;
    RecordingDialogs dialogs(out);
    ProgramState s;
    s.programFolder = workFolder;
    s.layout = dynoEditionSpecLayout();
    for (const char* folder : {"zlgdata/EXAMPLES", "zlgdata/My-Tests", "Engine", "XEngine", "VEHICLE", "XVEHICLE"})
        fs::create_directories(fs::path(workFolder) / folder);
    std::string error;
    out << "# " << example.name << "\n";
    // A failed write returns an empty list; the reason then becomes part of the text, so it shows
    // up in the comparison.
    if (WriteExample(example, (fs::path(workFolder) / "zlgdata" / "EXAMPLES").string(), &error).size() != 3) {
        out << "not written: " << error << "\n";
        return out.str();
    }
    s.files.SpecFileKind = 0;
    s.files.WorkFilePath = "EXAMPLES\\" + example.name + ".cfg";
    OpenFile(s, dialogs, kOpenWorkFile);
    int runs = 0;
    ReadLapFile(s, dialogs, runs);

    // With no runs in the lap file the pass for run index 0 is still made. CurrentRun counts from
    // 0, the heading from 1.
    for (int run = 0; run < std::max(runs, 1); ++run) {
        out << "## main screen, run " << run + 1 << ": RPM of point 0 and step, corrected torque, corrected power\n";
        s.runs.CurrentRun = run;
        OutputRequest summary;
        summary.OutputKind = -1;
        MakeOutput(s, dialogs, summary);
        const Results& r = s.results;
        if (r.OutputRowCount == -1 || summary.SeriesCount == 0 || r.CalcSeries.size() < 2) {
            out << "no output\n";
            continue;
        }
        const int points = r.PointsPerSeries.at(10);
        writeSeries(out, r, 0, points);
        writeSeries(out, r, 1, points);
    }

    out << "## graph of run 1 against time: engine RPM, vehicle speed, corrected torque, corrected power\n";
    const int codes[] = {1, 4, 16, 17};
    s.runs.CurrentRun = 0;
    // Clears the choices already in the configuration so that only the four set below, in slots 10
    // to 13, are flagged.
    s.config.GraphChannelFlags.fill(0);
    for (size_t k = 0; k < 4; ++k) {
        s.config.GraphChannelFlags[k + 10] = 1;
        s.output.GraphDataTypeCode[k + 10] = codes[k];
        s.output.GraphDataTypeName[k + 10] = "Code" + std::to_string(codes[k]);
        s.output.GraphDataTypeScale[k + 10] = 0;
    }
    s.results.SeriesPerTest = 4;
    s.config.GraphXType = 1;
    s.config.GraphRunChoice = 1;
    OutputRequest graph;
    graph.OutputKind = 1;
    graph.RunChoiceText = "1";
    MakeOutput(s, dialogs, graph);
    const Results& r = s.results;
    if (r.OutputRowCount == -1 || graph.SeriesCount == 0) {
        out << "no output\n";
    } else {
        out << "title " << r.GraphTitle << "\n";
        for (int k = 0; k < 4 && k < static_cast<int>(r.CalcSeries.size()); ++k)
            writeSeries(out, r, k, r.PointsPerSeries.at(static_cast<size_t>(k)) + 1);
    }
    return out.str();
}

std::string GoldenDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream a(expected), b(actual);
    std::string lineA, lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) return {};
        if (moreA != moreB) return "line " + std::to_string(line) + ": one text ends before the other";
        if (lineA == lineB) continue;
        // Splitting at white space means that differences in spacing, or a carriage return at the
        // line's end, do not count.
        std::istringstream ta(lineA), tb(lineB);
        std::string x, y;
        while (true) {
            const bool hx = static_cast<bool>(ta >> x), hy = static_cast<bool>(tb >> y);
            if (!hx && !hy) break;
            double vx = 0, vy = 0;
            if (hx != hy || (x != y && !(asNumber(x, vx) && asNumber(y, vy) && sameToFourFigures(vx, vy))))
                return "line " + std::to_string(line) + ":\n  expected: " + lineA + "\n  actual:   " + lineB;
        }
    }
}

} // namespace zl::examples
