/*
 * Edits and converts the table of a calibration, whose rows pair a signal with a data value, both
 * kept as text. The cells lie in one flat array, signal and data alternating, and the small
 * helpers at the top turn a row into its cell indexes. Row edits, sorting and the preview bounds
 * work directly on these cells, while two functions carry them to and from a ChannelRange for its
 * text form. The last functions deal with correcting a single reading.
 */
#include "calcmenu/CalTable.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "calc/AnalogCalibration.h"
#include "core/VbText.h"

namespace zl {

namespace {

size_t signalCell(int row) { return static_cast<size_t>(2 * row); }
// Row 3 has its signal in cell 6 and its data in cell 7.
size_t dataCell(int row) { return static_cast<size_t>(2 * row + 1); }
bool validRow(int row) { return row >= 0 && row < kCalRows; }

} // namespace

// Both inputs of a row give the same row: kCalFirstCellInput + 4 and + 5 both give 2. The -1 for
// other inputs fails validRow, so passing it on to the row edits changes nothing.
int CalRowOfInput(int input)
{
    return input >= kCalFirstCellInput && input < kCalFirstCellInput + 2 * kCalRows
               ? (input - kCalFirstCellInput) / 2
               : -1;
}

void ClearCalRow(CalCells& cells, int row)
{
    if (!validRow(row))
        return;
    cells[signalCell(row)].clear();
    cells[dataCell(row)].clear();
}

void InsertCalRow(CalCells& cells, int row)
{
    if (!validRow(row))
        return;
    // Runs from the bottom up so that each row is copied before it is overwritten; from the top
    // down, one row would be repeated to the end. The contents of the last row are lost.
    for (int r = kCalRows - 1; r > row; --r) {
        cells[signalCell(r)] = cells[signalCell(r - 1)];
        cells[dataCell(r)] = cells[dataCell(r - 1)];
    }
    ClearCalRow(cells, row);
}

void DeleteCalRow(CalCells& cells, int row)
{
    if (!validRow(row))
        return;
    // Runs from the top down, the reverse of the insertion, for the same reason. The last row has
    // nothing below it to move up, so it is cleared.
    for (int r = row; r < kCalRows - 1; ++r) {
        cells[signalCell(r)] = cells[signalCell(r + 1)];
        cells[dataCell(r)] = cells[dataCell(r + 1)];
    }
    ClearCalRow(cells, kCalRows - 1);
}

// Sorts by rising signal and closes the gaps: signals 3, blank, 1, 2 become 1, 2, 3 in the first
// rows. A row with data but an empty signal is dropped.
void SortCalRows(CalCells& cells)
{
    // Each pass takes the first of the rows left whose signal is the
    // largest, so equal signals keep the upper row last once reversed.
    // Every row takes part, however small its signal (a lower bound would
    // drop rows below it from the table).
    std::array<bool, kCalRows> picked{};
    std::vector<std::pair<std::string, std::string>> order;
    for (int pass = 0; pass < kCalRows; ++pass) {
        int best = -1;
        double bestValue = -std::numeric_limits<double>::infinity();
        for (int r = 0; r < kCalRows; ++r) {
            if (picked[static_cast<size_t>(r)])
                continue;
            const double v = Val(cells[signalCell(r)]);
            // The test on best accepts the first remaining row whatever its value, so best is a
            // valid index after each pass.
            if (best < 0 || v > bestValue) {
                best = r;
                bestValue = v;
            }
        }
        picked[static_cast<size_t>(best)] = true;
        order.emplace_back(cells[signalCell(best)], cells[dataCell(best)]);
    }
    // Safe to clear here because `order` holds copies of the texts.
    cells = {};
    int row = 0;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (it->first.empty())
            continue;
        cells[signalCell(row)] = it->first;
        cells[dataCell(row)] = it->second;
        ++row;
    }
}

std::string CalTableDescription(const CalCells& cells, int rangeCode)
{
    ChannelRange r;
    r.RangeCode = rangeCode;
    for (int row = 0; row < kCalRows; ++row) {
        r.XList[static_cast<size_t>(row)] = cells[signalCell(row)];
        r.YList[static_cast<size_t>(row)] = cells[dataCell(row)];
    }
    return FormatChannelRange(r);
}

CalCells CalCellsFromText(const std::string& text)
{
    // Only the two lists of points are taken over; the range code in the parsed range is not
    // returned.
    const ChannelRange r = ParseChannelRange(text, false, false);
    CalCells cells;
    for (int row = 0; row < kCalRows; ++row) {
        cells[signalCell(row)] = r.XList[static_cast<size_t>(row)];
        cells[dataCell(row)] = r.YList[static_cast<size_t>(row)];
    }
    return cells;
}

const char* CalSignalHeading(int rangeEntry) { return rangeEntry < 1 ? "Counts" : "Volts"; }

// Signals and data are bounded separately, so a half-filled row still counts for the side it has.
// The first value found sets both ends, which keeps 0 out of the bounds: signals 1 and 4 give 1 to
// 4. `empty` is set only when both sides have no values.
CalPreviewBounds PreviewBoundsOf(const CalCells& cells)
{
    CalPreviewBounds b;
    bool anyX = false, anyY = false;
    for (int row = 0; row < kCalRows; ++row) {
        if (const std::string& x = cells[signalCell(row)]; !Trim(x).empty()) {
            const double v = Val(x);
            b.xmin = anyX ? std::min(b.xmin, v) : v;
            b.xmax = anyX ? std::max(b.xmax, v) : v;
            anyX = true;
        }
        if (const std::string& y = cells[dataCell(row)]; !Trim(y).empty()) {
            const double v = Val(y);
            b.ymin = anyY ? std::min(b.ymin, v) : v;
            b.ymax = anyY ? std::max(b.ymax, v) : v;
            anyY = true;
        }
    }
    b.empty = !anyX && !anyY;
    return b;
}

// Range entries 1 and 2 scale volts over a span of 5 or 10; other entries take the reading as
// counts already. With entry 1, 2.5 gives 2048, or 512 for the USB box.
long CorrectionRawValue(double reading, int rangeEntry, bool usbBox)
{
    const double full = usbBox ? 1024.0 : 4096.0;
    double raw = reading;
    if (rangeEntry == 1)
        raw = reading * full / 5;
    else if (rangeEntry == 2)
        raw = reading * full / 10;
    return CLng(raw);
}

std::string CorrectionText(double desired, double uncorrected)
{
    std::string t = Format(desired - uncorrected, "####.###");
    // The pattern leaves a bare point after a whole number, so "12." becomes "12". A difference
    // that rounds to nothing is left empty or as a lone sign once the point is gone, hence the
    // order of the two tests.
    if (t.ends_with("."))
        t.pop_back();
    if (t.empty() || t == "-")
        t = "0";
    return t;
}

} // namespace zl
