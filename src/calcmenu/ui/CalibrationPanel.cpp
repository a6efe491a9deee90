// The calibration table, its preview, the Read buttons and the "Details"
// menu of the frequency and analog channel panels.
#include <QApplication>
#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "calcmenu/CalcModes.h"
#include "calcmenu/ChannelPanelRules.h"
#include "calcmenu/ui/ChannelPanelSteps.h"
#include "calcmenu/ui/LoggerReadCheck.h"
#include "calcmenu/ui/frmCalcData.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "specs/LoggerSpecs.h"

namespace zl {

namespace {

constexpr const char* kCalCursorMessage =
    "The cursor is not currently in the Sensor Calibration Table.  You must have clicked on one of the 20 entries in "
    "the Table for this option to work.";
constexpr const char* kCalCorrectionQuestion =
    "You can simply type in how much you want the program to 'Correct' the reading.  For example, to have a "
    "thermocouple read 5 degrees warmer than it currently reads, you can enter a 'Correction' 5 higher than the "
    "current 'Correction'.  For example, if the current 'Correction' was -2 (adjusting the temperature DOWN 2 "
    "degrees) and you want it to read 5 degrees higher than it currently is (-2 + 5 = 3), you would enter '3' as the "
    "'Correction'.  Then you would not need to read the Zephlog and could press <No> now and just enter a new "
    "'Correction'.\r\rTo have the program read the Zephlog's signal and come up with a 'Correction', you must know "
    "what the signal should be reading right now.  The program will ask for that number after it reads the sensor, "
    "like 70 deg for a thermocouple at room temperature.  For a shock travel sensor, accelerometer, throttle "
    "sensor, that is typically '0'.\r\rDo you want to continue?";

// Table geometry (twips, window coordinates).
constexpr int kTableLeft = 4080, kTableWidth = 3800;
// The pitch exceeds the cell height by 30, which is the gap between rows.
constexpr int kRowPitch = 345, kCellHeight = 315;
// Letter, signal, a gap of 30 and data add up to 1830, so the column pitch of 1860 leaves 30
// between the two groups of five rows.
constexpr int kLetterWidth = 240, kSignalWidth = 760, kDataWidth = 800, kColumnPitch = 1860;
constexpr int kTableButtonWidth = 1200, kTableButtonHeight = 345;
constexpr int kPreviewWidth = 2400, kPreviewHeight = 1500;

// Left edge of a cell. Rows 0 to 4 stand in the left group and the next five in the right one. For
// row 7 the group starts at 4080 + 120 + 1860 = 6060, its signal cell at 6300 and its data cell at
// 7090.
int calCellLeft(int row, bool data)
{
    const int x0 = kTableLeft + 120 + (row / 5) * kColumnPitch;
    return x0 + kLetterWidth + (data ? kSignalWidth + 30 : 0);
}

// The preview: axes and the curve through the filled rows, in row order.
QPixmap drawCalPreview(const CalCells& cells, const CalPreviewBounds& b, QSize size)
{
    // A label without a size yet would give a null pixmap, so at least one pixel is made.
    QPixmap pm(size.isEmpty() ? QSize(1, 1) : size);
    pm.fill(Qt::white);
    const double dx = b.xmax - b.xmin, dy = b.ymax - b.ymin;
    // With equal x or equal y values the scaling below would divide by zero, so the preview stays
    // white.
    if (b.empty || dx == 0 || dy == 0)
        return pm;
    // The view is wider than the data: 0.2 of the range to the left and 0.1 to the right, 0.1
    // above and 0.15 below. The height is negative because pixels count downwards. The lowest
    // value thus lands at 1.1 / 1.25 = 0.88 of the picture's height and the highest at 0.08.
    const double left = b.xmin - 0.2 * dx, width = 1.3 * dx;
    const double top = b.ymax + 0.1 * dy, height = -1.25 * dy;
    auto at = [&](double x, double y) {
        return QPointF((x - left) / width * size.width(), (y - top) / height * size.height());
    };
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(at(b.xmin, b.ymin), at(b.xmin, b.ymax));
    p.drawLine(at(b.xmin, b.ymin), at(b.xmax, b.ymin));
    p.setPen(QPen(QColor(0, 0, 255), 1.5));
    bool first = true;
    QPointF last;
    for (int r = 0; r < kCalRows; ++r) {
        const std::string& x = cells[static_cast<size_t>(2 * r)];
        const std::string& y = cells[static_cast<size_t>(2 * r + 1)];
        // A row with only one of its two cells filled is left out, and the line runs on from the
        // last full row to the next.
        if (Trim(x).empty() || Trim(y).empty())
            continue;
        const QPointF pt = at(Val(x), Val(y));
        if (first)
            p.drawPoint(pt);
        else
            p.drawLine(last, pt);
        last = pt;
        first = false;
    }
    return pm;
}

} // namespace

CalibrationPanelSteps::CalibrationPanelSteps(ProgramState& s, Services& services, CalcMenuWindows windows)
    : ChannelPanelBase(s, services, std::move(windows))
{
}

CalibrationPanelSteps::~CalibrationPanelSteps() = default;

// ---- the table --------------------------------------------------------------------

void CalibrationPanelSteps::buildTable(frmCalcData& w, int top)
{
    window_ = &w;
    QGroupBox* frame = w.Frame3D4();
    frame->setTitle("Sensor Calibration Table");
    // The parts are stacked from top. With top 60 the rows start at 540, the buttons at 540 + 1725
    // + 60 = 2325 and the preview at 2325 + 690 + 360 = 3375. Changing a height here moves
    // everything beneath it.
    const int rowsTop = top + 480;
    const int buttonsTop = rowsTop + 5 * kRowPitch + 60;
    const int previewTop = buttonsTop + 2 * kTableButtonHeight + 360;
    frmCalcData::setTwipsRect(frame, {kTableLeft, top, kTableWidth, previewTop + kPreviewHeight + 420 - top});
    for (int g = 0; g < 2; ++g) {
        for (int c = 0; c < 2; ++c) {
            // Slots 0 and 1 are the signal and data headings of the left group, 2 and 3 those of
            // the right. The labels are children of the window, which deletes them, and not of the
            // frame, so their positions are in window coordinates.
            QLabel*& h = headings_[static_cast<size_t>(2 * g + c)];
            h = new QLabel(&w);
            h->setAlignment(Qt::AlignCenter);
            frmCalcData::setTwipsRect(h, {calCellLeft(5 * g, c == 1), top + 210, c ? kDataWidth : kSignalWidth, 255});
        }
    }
    for (int r = 0; r < kCalRows; ++r) {
        const int y = rowsTop + (r % 5) * kRowPitch;
        QLabel*& l = rowLetters_[static_cast<size_t>(r)];
        // Letters count on through both groups, so the right one starts with F.
        l = new QLabel(QString(QChar('A' + r)), &w);
        l->setAlignment(Qt::AlignCenter);
        frmCalcData::setTwipsRect(l, {calCellLeft(r, false) - kLetterWidth, y, kLetterWidth - 20, kCellHeight});
        for (int c = 0; c < 2; ++c) {
            // The cells are numbered row by row, signal before data: row 2 has the inputs 4 and 5
            // after the first cell. cells and setCells rely on this order.
            QLineEdit* e = w.CalcData(kCalFirstCellInput + 2 * r + c);
            frmCalcData::setTwipsRect(e, {calCellLeft(r, c == 1), y, c ? kDataWidth : kSignalWidth, kCellHeight});
        }
    }
    const char* captions[] = {"Resort Rows", "Clear All Rows", "Clear Row", "Insert Row", "Delete Row"};
    // Six buttons in two lines of three. The sixth is the table's Read button, which belongs to
    // Command6 and not to the row buttons; k = 4 stands in the second line, second place.
    for (int k = 0; k < 6; ++k) {
        QPushButton* b = k < 5 ? w.Command7(k) : w.Command6(2);
        b->setText(k < 5 ? captions[k] : "Read Zephlog");
        frmCalcData::setTwipsRect(b, {kTableLeft + 120 + (k % 3) * (kTableButtonWidth + 30),
                                      buttonsTop + (k / 3) * (kTableButtonHeight + 30), kTableButtonWidth,
                                      kTableButtonHeight});
    }
    const int previewLeft = kTableLeft + 120 + 900;
    QLabel* pic = w.Picture1();
    pic->setFrameStyle(QFrame::Box | QFrame::Plain);
    frmCalcData::setTwipsRect(pic, {previewLeft, previewTop, kPreviewWidth, kPreviewHeight});
    // Labels 0 and 1 are the top and bottom of the y axis, 2 and 3 the left and right ends of the
    // x axis. RefreshCalTable fills them in the same order.
    for (int k = 0; k < 4; ++k) {
        QLabel*& l = scale_[static_cast<size_t>(k)];
        l = new QLabel(&w);
        l->setObjectName(QString("Label7%1").arg(k));
        l->setAlignment(k < 2 ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignCenter);
    }
    frmCalcData::setTwipsRect(scale_[0], {kTableLeft + 90, previewTop, 780, 255});
    frmCalcData::setTwipsRect(scale_[1], {kTableLeft + 90, previewTop + kPreviewHeight - 255, 780, 255});
    frmCalcData::setTwipsRect(scale_[2], {previewLeft - 350, previewTop + kPreviewHeight + 30, 700, 255});
    frmCalcData::setTwipsRect(scale_[3], {previewLeft + kPreviewWidth - 350, previewTop + kPreviewHeight + 30, 700, 255});
    // The table starts hidden; the panel shows it when the chosen sensor uses one.
    showTable(w, false);
}

// Shows or hides all the table's parts and sets the window width to match. The labels are not
// children of the frame, so hiding the frame alone would leave them standing; each part is
// therefore switched by itself.
void CalibrationPanelSteps::showTable(frmCalcData& w, bool on)
{
    w.Frame3D4()->setVisible(on);
    std::vector<QWidget*> parts;
    for (int i = kCalFirstCellInput; i < kCalFirstCellInput + 2 * kCalRows; ++i)
        parts.push_back(w.CalcData(i));
    for (QLabel* l : rowLetters_)
        parts.push_back(l);
    for (QLabel* l : headings_)
        parts.push_back(l);
    for (QLabel* l : scale_)
        parts.push_back(l);
    for (int k = 0; k < 5; ++k)
        parts.push_back(w.Command7(k));
    parts.push_back(w.Command6(2));
    parts.push_back(w.Picture1());
    for (QWidget* p : parts) {
        // A label slot is null if the table has not been built.
        if (!p)
            continue;
        p->setVisible(on);
        // The frame shares the same area, so the parts are brought in front of it.
        if (on)
            p->raise();
    }
    w.Command6(2)->setEnabled(on && readsAvailable());
    w.setWidthTwips(on ? 8000 : kCalcWindowWidth);
    if (on)
        w.setLeftTwips(2000);
}

// Collects the table as texts, exactly as typed. Even positions are signals and odd positions
// data, so row r is found at 2r and 2r + 1.
CalCells CalibrationPanelSteps::cells(const frmCalcData& w) const
{
    CalCells c;
    for (int k = 0; k < 2 * kCalRows; ++k)
        c[static_cast<size_t>(k)] = w.inputText(kCalFirstCellInput + k);
    return c;
}

void CalibrationPanelSteps::setCells(frmCalcData& w, const CalCells& c)
{
    for (int k = 0; k < 2 * kCalRows; ++k)
        w.setInputText(kCalFirstCellInput + k, c[static_cast<size_t>(k)]);
}

// Brings headings, scale and preview in line with the cells and the range. It only reads the
// inputs, so it can be called from recalc without starting another recalculation.
void CalibrationPanelSteps::RefreshCalTable(frmCalcData& w)
{
    const char* signal = CalSignalHeading(rangeEntry(w));
    for (int g = 0; g < 2; ++g) {
        if (headings_[static_cast<size_t>(2 * g)])
            headings_[static_cast<size_t>(2 * g)]->setText(signal);
        if (headings_[static_cast<size_t>(2 * g + 1)])
            headings_[static_cast<size_t>(2 * g + 1)]->setText("Data");
    }
    const CalCells c = cells(w);
    const CalPreviewBounds b = PreviewBoundsOf(c);
    // Without bounds there is nothing to scale, and old numbers beside an empty preview would
    // mislead.
    if (b.empty) {
        for (QLabel* l : scale_)
            if (l)
                l->clear();
    } else {
        const double values[] = {b.ymax, b.ymin, b.xmin, b.xmax};
        for (int k = 0; k < 4; ++k)
            if (scale_[static_cast<size_t>(k)])
                {
                std::string t = Format(values[k], "####0.###");
                // The format keeps its decimal point even for a whole number, so 5 comes out as
                // "5." and loses the point here.
                if (t.ends_with("."))
                    t.pop_back();
                scale_[static_cast<size_t>(k)]->setText(QString::fromStdString(t));
            }
    }
    w.Picture1()->setPixmap(drawCalPreview(c, b, w.Picture1()->size()));
}

void CalibrationPanelSteps::SortCalRows(frmCalcData& w)
{
    CalCells c = cells(w);
    // The qualifier is needed: inside the class, the plain name means this method and would hide
    // the free function that sorts the cells.
    zl::SortCalRows(c);
    setCells(w, c);
    // The description is composed from the cells, so it has to be made again after the rows have
    // moved; AnalogPanelSteps::apply reads it directly afterwards.
    w.RecalcOutputs();
}

// Runs the table's row buttons. Resort and Clear All work on the whole table; the other three need
// a row, taken from the input that has the focus.
void CalibrationPanelSteps::command7(frmCalcData& w, int index)
{
    if (index == 0) {
        SortCalRows(w);
        return;
    }
    if (index == 1) {
        if (services_.dialogs.message("Erase all 20 inputs in the Calibration Table?", MsgButtons::YesNo,
                                      MsgIcon::Question, "Erase Table?") == MsgAnswer::Yes) {
            setCells(w, {});
            w.RecalcOutputs();
        }
        return;
    }
    const int row = CalRowOfInput(w.values().FocusedInput);
    // A negative row means that the focus is on an input outside the table.
    if (row < 0) {
        services_.dialogs.message(kCalCursorMessage);
        return;
    }
    CalCells c = cells(w);
    if (index == 2)
        ClearCalRow(c, row);
    else if (index == 3)
        InsertCalRow(c, row);
    else if (index == 4)
        DeleteCalRow(c, row);
    setCells(w, c);
}

// ---- live reads -----------------------------------------------------------------------

bool CalibrationPanelSteps::readsAvailable() const
{
    // Reading needs a window that can do it and a logger whose configuration has not been marked
    // -1.
    return static_cast<bool>(windows_.readCurrentValues) && s_.ui.BoxConfigMatch != -1;
}

void CalibrationPanelSteps::placeReadButton(frmCalcData& w, int k, int input)
{
    QLabel* caption = w.CalcSpec(input);
    TwipsRect c = frmCalcData::twipsRect(caption);
    // The caption gives up 750 twips to make room for the button, which is 700 wide.
    c.width -= 750;
    frmCalcData::setTwipsRect(caption, c);
    QPushButton* b = w.Command6(k);
    b->setText("Read");
    frmCalcData::setTwipsRect(b, {2100, c.top, 700, c.height});
    b->show();
    b->raise();
}

// Receives the value from the reader, which command6 has given this object. During a table read
// the value goes to the focused row's cell, whatever index the reader names. The call itself
// counts as an answer, even if the index is out of range and nothing is written.
void CalibrationPanelSteps::setInput(int index, const std::string& text)
{
    answered_ = true;
    if (tableReadInput_ > 0)
        index = tableReadInput_;
    if (window_ && index >= 0 && index < kCalcInputSlots)
        window_->setInputText(index, text);
}

int CalibrationPanelSteps::rangeChoice() { return window_ ? rangeEntry(*window_) : 0; }

std::optional<std::string> CalibrationPanelSteps::desiredReading()
{
    auto answer = services_.dialogs.input(
        "What do you want the sensor to read at this condition\r\rIf you are 'Zeroing out' a sensor, enter 0.",
        "Desired Reading at this Condition", "0");
    // Cancel and an emptied box both mean no answer, and command6 then puts the earlier correction
    // back.
    if (!answer || answer->empty())
        return std::nullopt;
    return answer;
}

// Runs a Read button from start to end: ask, check the logger, read, work out the correction if
// that was the button, and recalculate. The reader delivers its value through setInput while
// readCurrentValues runs, so what command6 needs afterwards is remembered before the call.
void CalibrationPanelSteps::command6(frmCalcData& w, int k)
{
    window_ = &w;
    // Panels keep their correction in different inputs, while the reading for it is taken from
    // input 8. Both texts are saved, as the read may overwrite either.
    const int corrIn = correctionInput();
    const std::string rememberedCorr = w.inputText(corrIn);
    const std::string rememberedInput8 = w.inputText(8);
    if (k == 2 && CalRowOfInput(w.values().FocusedInput) < 0) {
        services_.dialogs.message(kCalCursorMessage);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on each way out, early returns included; override cursors are stacked,
    // so each one set must be removed once.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    // The explanation is for a user who pressed the button. An automatic re-zero has a nonzero
    // state and goes straight on.
    if (k == 3 && s_.logger.RezeroState == 0 &&
        services_.dialogs.message(kCalCorrectionQuestion, MsgButtons::YesNo, MsgIcon::Question,
                                  "Do 'Correction' Reading?") != MsgAnswer::Yes)
        return;
    bool skip = false;
    if (LoggerNeedsCheckBeforeRead(s_)) {
        if (!CheckLoggerBeforeRead(s_, services_, windows_, w))
            return;
        // The check may end with no matching configuration. The read is then left out, but the
        // panel is still recalculated.
        skip = s_.ui.BoxConfigMatch == -1;
    }
    if (!skip && windows_.readCurrentValues) {
        if (s_.dat.LoggerFamily == kFamilyUsb)
            s_.flags.UsbStreamState = 0;
        s_.flags.StopReadings = 0;
        const auto [mode, sub] = readRequest(w, k);
        answered_ = false;
        // For a table read in row 3 this is the first cell plus 6, the row's signal cell. It is
        // set back to 0 right after the read, or later values would also land there.
        tableReadInput_ = k == 2 ? kCalFirstCellInput + 2 * CalRowOfInput(w.values().FocusedInput) : 0;
        windows_.readCurrentValues(mode, sub, *this);
        tableReadInput_ = 0;
        // The window may be closed while the read is running; its controls are not touched after
        // that.
        if (w.unloaded())
            return;
        if (k == 3) {
            if (answered_) {
                const std::string reading = w.inputText(8);
                if (corrIn != 8) {
                    // The reading arrived in input 8, which means something else on a panel whose
                    // correction is elsewhere. Its own text is put back and the reading moved.
                    w.setInputText(8, rememberedInput8);
                    w.setInputText(corrIn, reading);
                }
                // The reading is a signal, not yet a value in the sensor's units. It is converted
                // first and then compared with what the sensor should read; without a desired
                // value the correction from before the read returns.
                const double v = uncorrectedValue(w, reading);
                const auto desired = desiredReading();
                w.setInputText(corrIn, desired ? CorrectionText(Val(*desired), v) : rememberedCorr);
            } else if (s_.logger.RezeroState != 0) {
                // A re-zero without a reading must not store anything. The recalculation at the
                // end sees this state and cancels the window.
                s_.logger.RezeroState = -5;
            }
            // Runs before the last recalculation, so that a state changed here already counts in
            // it.
            afterCorrectionRead(w, answered_);
        }
    }
    // Needed after a skipped read too. In a re-zero this call is also what carries the stored
    // state forward.
    if (!w.unloaded())
        w.RecalcOutputs();
}

// ---- "Details" ------------------------------------------------------------------------

void CalibrationPanelSteps::popupItem(frmCalcData& w, int index)
{
    auto& ch = s_.channels;
    const size_t c = static_cast<size_t>(channel());
    if (index == 0) {
        // Asks again after an unusable answer. Only a valid level or leaving the prompt ends the
        // loop, and leaving it keeps the old level.
        for (;;) {
            const auto answer = services_.dialogs.input(FilterPrompt(ch.MasterChannelFilter[c]), kFilterTitle, " ");
            if (!answer || answer->empty())
                return;
            if (const auto level = FilterLevelOf(*answer)) {
                ch.MasterChannelFilter[c] = static_cast<int16_t>(*level);
                changed();
                return;
            }
            services_.dialogs.message(kFilterRangeMessage);
        }
    }
    std::string& max = ch.MasterChannelMaxExpected[c];
    // max refers to the channel's own entry. It is reduced to its leading number before the prompt
    // shows it, so an empty entry is offered as 0.
    max = CStr(Val(max));
    for (;;) {
        const auto answer = services_.dialogs.input(MaxExpectedPrompt(max), kMaxExpectedTitle, " ");
        if (!answer || answer->empty())
            return;
        if (const auto typed = MaxExpectedOf(*answer)) {
            max = *typed;
            changed();
            return;
        }
        services_.dialogs.message(kMaxExpectedRangeMessage);
    }
}

} // namespace zl
