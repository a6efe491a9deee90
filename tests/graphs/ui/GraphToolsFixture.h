// The first example graphed for the windows of the graph tools: runs of
// the test against RPM with corrected torque and power, printing into PDF
// files, the History Log row the graph builder reads.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "graphs/ui/frmGraphx.h"
#include "library/PlotTypes.h"
#include "library/SpecFile.h"
#include "support/FakeServices.h"
#include "support/qt/PdfPrinter.h"

namespace zl::test {

struct GraphToolsFixture : ::testing::Test {
    TempFolder folder;
    PdfPrinter pdf;
    FakeDialogs& dialogs = pdf.fake.dialogs;
    ProgramState s;
    QPointer<frmGraphx> graph;

    void SetUp() override
    {
        s.programFolder = folder.path();
        ASSERT_TRUE(test::seedTestProgramFolder(folder.path()));
        s.layout = dynoEditionSpecLayout();
        s.files.WorkFilePath = "EXAMPLES\\1 Inertia Dyno - 3 Pulls.cfg";
        OpenFile(s, dialogs, kOpenWorkFile);
        ASSERT_EQ(s.files.FileOpFailed, 0);
        s.test.TestLoaded = 1;
        s.report.GraphTestPath = s.test.CurrentTestPath;
        s.report.GraphTestName = s.test.CurrentTestName;
        s.files.SaveMode = 1;
        SaveFile(s, dialogs);
        s.history.HistFile[0] = s.test.CurrentTestPath;
        s.history.HistTitle[0] = "1 Inertia Dyno - 3 Pulls";
        s.history.HistRunNo[0] = "3";
        s.history.HistPicked[0] = 1;
        s.config.InfoTipFlags.fill(1);   // the intro notes were seen
        s.config.GraphBackColor = 15;
        const auto list = PLOTTYPES(s, dialogs, kPlotTypesGraph);
        for (size_t i = 1; i < list.size(); ++i) {
            const int code = s.output.GraphDataTypeCode[i];
            s.config.GraphChannelFlags[i] = (code == 16 || code == 17) ? 1 : 0;
        }
        ASSERT_TRUE(dialogs.shown.empty());
    }
    void TearDown() override
    {
        if (graph) graph->close();
        QApplication::processEvents();
    }
    // Runs `laps` of the example against RPM in the graph window.
    void GraphRuns(const std::string& laps, GraphWindowOpeners o = {})
    {
        MakeGraph(pdf.services, laps, std::move(o));
        graph->resize(1000, 700);
        graph->showGraph();
        QApplication::processEvents();
    }
    // The graph window on `services` over the first run, shown as the
    // program shows it (at its own size and place).
    void ShowGraph(Services& services)
    {
        MakeGraph(services, "1", {});
        graph->showGraph();
    }

private:
    void MakeGraph(Services& services, const std::string& laps, GraphWindowOpeners o)
    {
        s.config.MultipleTests = 1;
        s.config.GraphRunChoice = 1;
        s.config.GraphXType = 0;
        s.history.HistLaps[0] = laps;
        graph = new frmGraphx(s, services, std::move(o));
    }
};

} // namespace zl::test
