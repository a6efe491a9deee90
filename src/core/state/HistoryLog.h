// The History Log: 17 parallel columns, row 0 the current test.
#pragma once

#include <array>
#include <string>

namespace zl {

constexpr int kHistoryRows = 100;

struct HistoryLog {
    template <class T> using Column = std::array<T, kHistoryRows>;
    Column<std::string> HistFile{}, HistTitle{}, HistDate{}, HistRunNo{}, HistLaps{}, HistEngineNo{},
        HistBore{}, HistStroke{}, HistCylinders{}, HistDisplacement{}, HistPeak1{}, HistPeak1Rpm{},
        HistPeak2{}, HistPeak2Rpm{}, HistExtra{};
    Column<int16_t> HistPicked{}, HistSaveMark{};
    // Values logging reads and sets: the pick mark of a test opened for a
    // graph, the splash and vehicle-message flags, and the run finder's
    // split-in-progress flag (peaks then come from the specs as they stand).
    int AddTestForGraph = 0, SplashDone = 0, VehicleSpecsMsgShown = 0, OpenConvertFlag = 0;

    // Copies every one of the 17 columns of row `from` into row `to`.
    void copyRow(int from, int to)
    {
        for (auto c : textColumns())
            (this->*c)[to] = (this->*c)[from];
        HistPicked[to] = HistPicked[from];
        HistSaveMark[to] = HistSaveMark[from];
    }
    // Empties every column of row `row`.
    void clearRow(int row)
    {
        for (auto c : textColumns())
            (this->*c)[row].clear();
        HistPicked[row] = 0;
        HistSaveMark[row] = 0;
    }
    // Every row of every column is the same in `other`.
    bool sameRows(const HistoryLog& other) const
    {
        for (auto c : textColumns())
            if (this->*c != other.*c)
                return false;
        return HistPicked == other.HistPicked && HistSaveMark == other.HistSaveMark;
    }

private:
    static constexpr std::array<Column<std::string> HistoryLog::*, 15> textColumns()
    {
        return {&HistoryLog::HistFile,         &HistoryLog::HistTitle,     &HistoryLog::HistDate,
                &HistoryLog::HistRunNo,        &HistoryLog::HistLaps,      &HistoryLog::HistEngineNo,
                &HistoryLog::HistBore,         &HistoryLog::HistStroke,    &HistoryLog::HistCylinders,
                &HistoryLog::HistDisplacement, &HistoryLog::HistPeak1,     &HistoryLog::HistPeak1Rpm,
                &HistoryLog::HistPeak2,        &HistoryLog::HistPeak2Rpm,  &HistoryLog::HistExtra};
    }
};

} // namespace zl
