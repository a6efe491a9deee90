/*
 * Runs the track map window: it draws a lap as a map, marks clicked points on it, and lets the
 * user edit, save and reuse segment points. The map arrays, cursor and segment points live in the
 * shared program state; the window keeps its mode flags and the animation's walk. Menu items,
 * buttons and map clicks change that state or those flags, then placePanels fits the panes to the
 * flags and drawMap fills the pane's picture, so flags are set before both. Segment circles are
 * laid over a drawn map by listSegments. Segment edits stay in SegmentDrawPoint until doneEdit
 * hands them to SaveSegments.
 */
#include "graphs/ui/frmTrackMap.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "calc/LogBookSlots.h"
#include "calc/Segments.h"
#include "core/PrintJobs.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "core/VbText.h"
#include "graphs/GpsLaps.h"
#include "graphs/GraphSettingsFiles.h"
#include "graphs/SegmentLayouts.h"
#include "graphs/TrackMap.h"
#include "graphs/ui/MapPaneWidget.h"
#include "platform/CommandWatch.h"
#include "platform/QtDialogs.h"
#include "platform/WindowPicture.h"
#include "platform/EscapeKey.h"
#include "platform/KeyChoice.h"
#include "platform/TextBox.h"

namespace zl {

namespace {

constexpr double kDelayMsPerUnit = 20.0 / 1000;   // AnimationDelay 1000 waits 20 ms a point
// clickMap turns this into a number of points: on a lap of 400 points it gives a reach of 12.
constexpr double kEditReach = 0.03;                // of the lap's points
constexpr int kPanelWidth = 230, kPanelHeight = 330;
constexpr int kPanelGap = 8;   // between the segment list and the map
constexpr int kSavedWidth = 300, kSavedHeight = 300;
constexpr const char* kEditNote =
    "Click (left click) on Track Map to assign new segments.  Right click on existing segments to delete them."
    "\r\rWhen you are finished with your changes, click on the 'Done' button above the list of segments to save "
    "your changes.";
constexpr const char* kAutoQuestion =
    "This command has the program automatically find segments, and WILL ERASE any existing segments you may have "
    "set.\r\rDo you want to continue?";

QString mapText(const std::string& t) { return qtdialogs::programText(t); }

} // namespace

// The map pane is built before the panels because the lap label, the segment list and the saved
// list are its children and float over it. The menus come before the hiding of mnuBack, which is
// looked up by the object name buildMenus gives it.
frmTrackMap::frmTrackMap(ProgramState& s, Services& services, QWidget* parent)
    : QDialog(parent), s_(s), services_(services)
{
    setObjectName("frmTrackMap");
    setWindowTitle("Track Map");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    layout->setMenuBar(menuBar_);
    label2_ = new QLabel(this);
    label2_->setObjectName("Label2");
    label2_->setContentsMargins(8, 3, 8, 3);
    label2_->hide();
    layout->addWidget(label2_);
    picture6_ = new MapPaneWidget(s_, this);
    picture6_->setObjectName("Picture6");
    layout->addWidget(picture6_, 1);
    connect(picture6_, &MapPaneWidget::clicked, this,
            [this](Qt::MouseButton b, QPointF at) { clickMap(b, at.x(), at.y()); });

    label1_ = new QLabel(picture6_);
    label1_->setObjectName("Label1");
    label1_->move(8, 6);
    picture5_ = new QLabel(this);
    picture5_->setObjectName("Picture5");
    picture5_->hide();
    animationTimer_ = new QTimer(this);
    // Single shot, because animationStep starts the timer again after each point; a new
    // AnimationDelay from the menu therefore takes effect when the next wait is set.
    animationTimer_->setSingleShot(true);
    connect(animationTimer_, &QTimer::timeout, this, [this] { animationStep(); });

    buildMenus();
    buildPanels();
    // The window's load.
    segmentListShown_ = 0;
    label1_->setText("");
    // Hidden until the first activation has run; showEvent makes it visible after ActivateEvent
    // returns.
    menuItem("mnuBack")->setVisible(false);
    resize(900, 650);
}

// The widgets and the timer have Qt parents, which delete them, so nothing is released here.
frmTrackMap::~frmTrackMap() = default;

void frmTrackMap::buildMenus()
{
    // Adds one menu action and gives it the object name that menuItem searches for; renaming an
    // action here breaks such a lookup.
    auto item = [this](QMenu* menu, const char* name, const char* caption, auto&& slot) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction* back = menuBar_->addAction("Continue (close)  ");
    back->setObjectName("mnuBack");
    connect(back, &QAction::triggered, this, [this] { close(); });

    QMenu* animate = menuBar_->addMenu("Animate  ");
    animate->menuAction()->setObjectName("mnuAnimate");
    // The delay is scaled by ten, not stepped: one Go Faster takes 1000 to 100, which is 2 ms a
    // point in place of 20.
    item(animate, "mnuGoFaster", "Go Faster", [this] { s_.map.AnimationDelay *= 0.1; });
    item(animate, "mnuGoSlower", "Go Slower", [this] { s_.map.AnimationDelay *= 10; });
    item(animate, "mnuStartAnimation", "Start Animation", [this] { startAnimation(); });
    // Just raises the flag; the animationStep already waiting on the timer sees it and ends the
    // run through endAnimation, which puts the cursor back and redraws the map.
    item(animate, "mnuStopAnimation", "Stop Animation", [this] { animationStop_ = 1; });

    QMenu* file = menuBar_->addMenu("File  ");
    file->menuAction()->setObjectName("mnuFile");
    item(file, "mnuSaveLayout", "Save this Segment Layout", [this] {
        SaveSegmentLayout(s_, services_.dialogs);
        // The list is filled when openSavedList runs, so one left open would not show the layout
        // just saved.
        closeSavedList();
    });
    item(file, "mnuOpenLayout", "Open a Saved Segment Layout", [this] { openSavedList(false); });
    item(file, "mnuDeleteLayout", "Delete a Saved Segment Layout", [this] { openSavedList(true); });
    file->addSeparator();
    item(file, "mnuPrint", "Print", [this] { print(); });
    item(file, "mnuPrintSetup", "Print Setup", [this] { WindowsPrinterSetup(s_, services_); });

    QMenu* segments = menuBar_->addMenu("Segments");
    segments->menuAction()->setObjectName("mnuSegments");
    item(segments, "mnuAutoSegments", "Automatically Find Segments", [this] { autoSegments(); });
    item(segments, "mnuEditSegments", "Edit Current Segments", [this] { editSegments(); });
    item(segments, "mnuShowSegments", "Show Current Segments", [this] { showSegments(); });
}

// Both panels start hidden and get their geometry from placePanels, so they need no place in the
// window's own layout.
void frmTrackMap::buildPanels()
{
    // Picture1: the segment list with its four buttons above it.
    picture1_ = new QFrame(picture6_);
    picture1_->setObjectName("Picture1");
    picture1_->setFrameShape(QFrame::Box);
    picture1_->setAutoFillBackground(true);
    auto* panel = new QVBoxLayout(picture1_);
    panel->setContentsMargins(4, 4, 4, 4);
    auto* buttons = new QHBoxLayout;
    const char* captions[4] = {"<", ">", "Done", "Cancel"};
    for (int i = 0; i < 4; ++i) {
        command1_[i] = new QPushButton(captions[i], picture1_);
        command1_[i]->setObjectName(QString("Command1_%1").arg(i));
        if (i < 2) command1_[i]->setFixedWidth(command1_[i]->fontMetrics().horizontalAdvance("<") + 24);
        buttons->addWidget(command1_[i]);
    }
    panel->addLayout(buttons);
    text1_ = NewTextBox(picture1_);
    text1_->setObjectName("Text1");
    text1_->setReadOnly(true);
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    panel->addWidget(text1_, 1);
    // The two arrow buttons just choose the side; placePanels then moves the list there and shifts
    // the cleared strip of the map with it.
    connect(command1_[0], &QPushButton::clicked, this, [this] {
        panelAtRight_ = false;
        placePanels();
    });
    connect(command1_[1], &QPushButton::clicked, this, [this] {
        panelAtRight_ = true;
        placePanels();
    });
    connect(command1_[2], &QPushButton::clicked, this, [this] { doneEdit(); });
    connect(command1_[3], &QPushButton::clicked, this, [this] { cancelEdit(); });
    picture1_->hide();
    // Escape in the segment list does the same as its Cancel button.
    CloseOnEscape(picture1_, [this] { cancelEdit(); });

    // File1 and Command2: the saved layouts.
    savedPanel_ = new QFrame(picture6_);
    savedPanel_->setObjectName("SavedLayouts");
    savedPanel_->setFrameShape(QFrame::Box);
    savedPanel_->setAutoFillBackground(true);
    auto* saved = new QVBoxLayout(savedPanel_);
    saved->setContentsMargins(4, 4, 4, 4);
    file1_ = new QListWidget(savedPanel_);
    file1_->setObjectName("File1");
    command2_ = new QPushButton("Close Saved List", savedPanel_);
    command2_->setObjectName("Command2");
    saved->addWidget(file1_, 1);
    saved->addWidget(command2_);
    // pathBytes turns the row's text back into the name's bytes, the reverse of the pathText that
    // openSavedList used to fill the row.
    OnListChoice(file1_, ListChoiceKeys::Confirming,
                 [this](int row) { clickSavedLayout(qtdialogs::pathBytes(file1_->item(row)->text())); });
    connect(command2_, &QPushButton::clicked, this, [this] { closeSavedList(); });
    savedPanel_->hide();
    CloseOnEscape(savedPanel_, [this] { closeSavedList(); });
}

// Lays out the floating panels from the pane's size and the mode flags. Callers that change
// panelAtRight_, segmentListShown_ or mapEditMode_ must call it afterwards, or the map keeps its
// old clear strip and click mode.
void frmTrackMap::placePanels()
{
    const int w = picture6_->width(), h = picture6_->height();
    // The panel starts 30 pixels down and leaves 4 free below: a pane 250 high gives a panel of
    // 216. It stops growing at 330 and does not shrink below 120, even where the pane is lower
    // than that.
    const int ph = std::max(120, std::min(kPanelHeight, h - 34));
    picture1_->setGeometry(panelAtRight_ ? std::max(0, w - kPanelWidth) : 0, 30, kPanelWidth, ph);
    // The map moves aside for the segment list: the track, where the user
    // is told to click, never lies under it.
    const int kept = segmentListShown_ == 1 ? kPanelWidth + kPanelGap : 0;
    // With the list shown, 230 + 8 = 238 pixels are kept clear on the panel's side and 0 on the
    // other; with it hidden both are 0 and the map has the full width.
    picture6_->setKeptClear(panelAtRight_ ? 0 : kept, panelAtRight_ ? kept : 0);
    picture6_->setTrackClicked(mapEditMode_ == 1);
    savedPanel_->setGeometry(std::max(0, (w - kSavedWidth) / 2), 30, kSavedWidth, std::max(120, std::min(kSavedHeight, h - 34)));
    label1_->adjustSize();
}

QAction* frmTrackMap::menuItem(const std::string& name) const { return findChild<QAction*>(QString::fromStdString(name)); }

// The timer is active while a step is waiting, so this holds from startAnimation until
// endAnimation or the closing of the window.
bool frmTrackMap::animating() const { return animationTimer_->isActive(); }

void frmTrackMap::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    placePanels();
    if (activated_) return;
    // Set before the command is queued, so that showing the window again lays out the panels but
    // does not queue a second activation.
    activated_ = true;
    // The first activation may ask: a command of the window once it is on
    // the screen, never inside another command.
    CommandLater(s_.steps, this, "zl::frmTrackMap: activation", [this] {
        ActivateEvent();
        menuItem("mnuBack")->setVisible(true);
    });
}

void frmTrackMap::keyPressEvent(QKeyEvent* e)
{
    // Escape closes the segment editor or the saved list, the innermost
    // thing shown, before the window.
    if (!LeaveOnEscape(this, e, [this] { close(); }))
        QDialog::keyPressEvent(e);
}

void frmTrackMap::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    placePanels();
}

// Stops the timer directly instead of going through endAnimation, since a closing window needs no
// last redraw. The flag left at 1 does no harm later: startAnimation clears it.
void frmTrackMap::closeEvent(QCloseEvent* e)
{
    animationStop_ = 1;
    animationTimer_->stop();
    QDialog::closeEvent(e);
}

void frmTrackMap::setStatus(const std::string& text)
{
    label2_->setText(mapText(text));
    label2_->show();
    // repaint draws the text at once; an ordinary update would wait for the event loop, which does
    // not run while the caller goes straight on with its work.
    label2_->repaint();
}

// DrawMapPanes fills the pane's picture for the current map size, and the lap label is then read
// from that picture, so the label must be set after it. The label is resized by hand because it
// floats in no layout.
void frmTrackMap::drawMap()
{
    const QSize size = picture6_->mapSize();
    DrawMapPanes(s_, picture6_->picture(), size.width(), size.height());
    label1_->setText(mapText(picture6_->picture().label));
    label1_->adjustSize();
    picture6_->update();
}

void frmTrackMap::ActivateEvent()
{
    auto& runs = s_.runs;
    if (runs.GpsLapState == 2) return;
    // Read once before the steps, so the status text and the lap search rest on the same state
    // whatever MakeMap does to it.
    const bool finding = runs.GpsLapState == 1;
    // Runs one stage and reports its exception as a message, so the stages after it are still
    // tried.
    auto step = [this](auto&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            services_.dialogs.message(std::string("ActivateEvent Error ") + e.what());
        }
    };
    if (finding) step([this] { setStatus("Reading GPS Data, please wait."); });
    step([this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        s_.runs.MapMode = kMapTrack;
        // drawMap is handed over as a callback, so it is MakeMap that decides when the map is
        // drawn.
        MakeMap(s_, services_.dialogs, 0, 0, [this] { drawMap(); });
        mapEditMode_ = 0;
        QApplication::restoreOverrideCursor();
    });
    if (finding) {
        step([this] {
            setStatus("Finding Laps from GPS Data, please wait.");
            QApplication::setOverrideCursor(Qt::WaitCursor);
            FindLapsFromGPS(s_, services_.dialogs, [this](const std::string& t) { setStatus(t); });
            QApplication::restoreOverrideCursor();
        });
    }
}

// The width of the drawn picture in map units. Circle radii are derived from it, so it is
// meaningful after drawMap has filled the picture.
double frmTrackMap::paneScaleWidth() const { return picture6_->picture().scale.width; }

// Takes a position in map units and moves the cursor to the nearest lap point. Outside edit mode
// that is all, and the map is redrawn; in edit mode the right button deletes a segment point near
// the cursor, after asking, and the left one adds a point at it.
void frmTrackMap::clickMap(Qt::MouseButton button, double x, double y)
{
    auto& m = s_.map;
    // Lap points count from 1, so the last usable index is one below the shorter array's size:
    // MapPointCount 400 with arrays of 401 gives 400. Empty arrays give -1 and the click is
    // ignored.
    const int n = std::min(m.MapPointCount, static_cast<int>(std::min(m.MapX.size(), m.MapY.size())) - 1);
    if (n < 1) return;
    int nearest = 1;
    // Distance is the sum of the two offsets, not the straight line: a point 3 across and 4 up
    // counts as 7 and loses to one 6 straight up. On a tie the lower index stays.
    double best = std::abs(m.MapX[1] - x) + std::abs(m.MapY[1] - y);
    for (int k = 2; k <= n; ++k) {
        const double d = std::abs(m.MapX[static_cast<size_t>(k)] - x) + std::abs(m.MapY[static_cast<size_t>(k)] - y);
        if (d < best) {
            best = d;
            nearest = k;
        }
    }
    m.MapCursorPoint = nearest;
    if (mapEditMode_ != 1) {
        drawMap();
        return;
    }
    auto& points = m.SegmentDrawPoint;
    // One hundredth of the map's width, at most 20: a width of 1500 gives 15, one of 3000 gives
    // 20.
    const double radius = std::min(20.0, paneScaleWidth() * 0.01);
    if (button == Qt::RightButton) {
        const int reach = static_cast<int>(RoundHalfEven(kEditReach * n));
        // Returns the index of the first listed segment point less than reach points from the
        // cursor, or -1. With a reach of 12, a point 11 away is found and one 12 away is not. The
        // first match wins, even if a later one is nearer.
        auto find = [&](int cursor) {
            for (size_t i = 0; i < points.size(); ++i)
                if (std::abs(points[i] - cursor) < reach) return static_cast<int>(i);
            return -1;
        };
        int i = find(m.MapCursorPoint);
        if (i < 0) {
            // Round the ends of the lap.
            if (m.MapCursorPoint < reach) m.MapCursorPoint = n - m.MapCursorPoint - reach;
            else if (n - m.MapCursorPoint < reach) m.MapCursorPoint = m.MapCursorPoint + reach - n;
            else return;
            i = find(m.MapCursorPoint);
            if (i < 0) return;
        }
        const int point = points[static_cast<size_t>(i)];
        const double distance = point >= 0 && point < static_cast<int>(m.MapDistance.size()) ? m.MapDistance[static_cast<size_t>(point)] : 0;
        if (services_.dialogs.message("Delete Segment Point " + Str(static_cast<long long>(i + 1)) + "  at  " +
                                          Format(distance, "#########.0") + " feet?",
                                      MsgButtons::YesNo, MsgIcon::None, "Delete This Segment?") != MsgAnswer::Yes)
            return;
        // The picture is not drawn afresh after an edit, and listSegments just adds circles for
        // the points that remain, so the deleted point's circle is painted over in grey here.
        if (point >= 0 && point <= n)
            picture6_->picture().circle(m.MapX[static_cast<size_t>(point)], m.MapY[static_cast<size_t>(point)], radius,
                                        kMapLightGrey);
        points.erase(points.begin() + i);
    } else if (button == Qt::LeftButton) {
        const int k = m.MapCursorPoint;
        // A point already in the list is ignored, so clicking the same place twice does not make
        // an empty segment.
        if (std::find(points.begin(), points.end(), k) != points.end()) return;
        // Inserting at the upper bound keeps the list ascending, which the search itself relies
        // on: 200 put into 50, 120, 300 goes between 120 and 300.
        points.insert(std::upper_bound(points.begin(), points.end(), k), k);
    } else {
        return;
    }
    // The count has to follow the list after an insertion or a deletion, as other code reads it
    // from the run state.
    s_.runs.SegmentCount = static_cast<int>(points.size());
    listSegments(radius);
}

// Rewrites the whole text from SegmentDrawPoint and adds the circles to the picture already drawn.
// A point outside the map still gets its line, with distance 0 but no circle, so the numbers agree
// with the one clickMap names when it asks to delete.
void frmTrackMap::listSegments(double radius)
{
    const auto& m = s_.map;
    const int n = std::min(m.MapPointCount, static_cast<int>(std::min(m.MapX.size(), m.MapY.size())) - 1);
    std::string text;
    int number = 0;
    for (int point : m.SegmentDrawPoint) {
        const bool onMap = point >= 0 && point <= n;
        const double distance = onMap && static_cast<size_t>(point) < m.MapDistance.size() ? m.MapDistance[static_cast<size_t>(point)] : 0;
        text += CStr(static_cast<double>(++number)) + "=" + Format(distance, "#########.0") + "\r\n";
        if (onMap)
            picture6_->picture().circle(m.MapX[static_cast<size_t>(point)], m.MapY[static_cast<size_t>(point)], radius);
    }
    text1_->setPlainText(mapText(text));
    picture6_->update();
}

// The common way out of editing: Done, Cancel, Escape and a picked layout all end here. The flags
// are reset before placePanels so that the map gets its full width back, and drawMap comes last to
// draw at that size.
void frmTrackMap::cancelEdit()
{
    picture6_->picture().clear();
    picture1_->hide();
    s_.map.MapCursorPoint = 0;
    mapEditMode_ = 0;
    segmentListShown_ = 0;
    placePanels();
    drawMap();
}

// Saves the points as they stand, then leaves edit mode. The automatic search ends here too, so
// its result is stored the same way as a hand edit.
void frmTrackMap::doneEdit()
{
    const auto& points = s_.map.SegmentDrawPoint;
    SaveSegments(s_, services_.dialogs, std::vector<double>(points.begin(), points.end()));
    cancelEdit();
}

void frmTrackMap::editSegments()
{
    services_.dialogs.message(kEditNote);
    // Both flags go before placePanels, which reads them to move the map aside and to switch the
    // pane to track clicks.
    segmentListShown_ = 1;
    mapEditMode_ = 1;
    placePanels();
    picture1_->show();
    picture1_->raise();
}

// Calls MakeMap twice, first in friction circle mode and then in track mode, setting MapMode
// before each call because it is passed through the shared state. No drawing callback is given;
// the map is drawn by the cancelEdit inside doneEdit, with MapMode back at kMapTrack.
void frmTrackMap::findSegmentsAutomatically()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    s_.runs.MapMode = kMapFrictionCircle;
    MakeMap(s_, services_.dialogs, 1, 0);
    s_.runs.MapMode = kMapTrack;
    MakeMap(s_, services_.dialogs, 1, 1);
    QApplication::restoreOverrideCursor();
    doneEdit();
}

void frmTrackMap::autoSegments()
{
    if (services_.dialogs.message(kAutoQuestion, MsgButtons::YesNo, MsgIcon::None, "Let Program Find Segments?") !=
        MsgAnswer::Yes)
        return;
    // The search stores its segments through doneEdit; showSegments then reads the stored list
    // back and draws it.
    findSegmentsAutomatically();
    showSegments();
}

// Rebuilds SegmentDrawPoint from the segment list stored in the log book. The map is drawn first
// because listSegments lays its circles over it and takes their size from its scale.
void frmTrackMap::showSegments()
{
    picture6_->picture().clear();
    picture1_->hide();
    s_.map.MapCursorPoint = 0;
    mapEditMode_ = 0;
    placePanels();
    drawMap();
    auto& runs = s_.runs;
    int gpsForm = 0;
    runs.SegmentCount = ParseSegments(s_, services_.dialogs,
                                      s_.specs.SpecStrings[LogBookSlot(s_.layout, kLogBookSegmentList)], gpsForm, 1);
    // With no stored segments the automatic search runs, and the count is tested again because
    // that search may also find none; the message appears just when it did.
    if (runs.SegmentCount == 0) {
        findSegmentsAutomatically();
        if (runs.SegmentCount > 0) services_.dialogs.message("Segments have been set automatically by the program.");
    }
    auto& points = s_.map.SegmentDrawPoint;
    points.clear();
    // Bounded by the array as well as by the count, so a count larger than SegmentBounds cannot
    // read past its end.
    for (int i = 0; i < runs.SegmentCount && i < static_cast<int>(runs.SegmentBounds.size()); ++i)
        points.push_back(static_cast<int>(runs.SegmentBounds[static_cast<size_t>(i)]));
    listSegments(std::min(paneScaleWidth() * 0.01, 30.0));
    // The flag is set by editSegments and cleared by cancelEdit, so the list reappears if it was
    // open before. Edit mode is off by now, and clicks then just move the cursor.
    if (segmentListShown_ == 1) {
        picture1_->show();
        picture1_->raise();
    }
}

// Sets up the walk and returns; the drawing happens in animationStep from the event loop, so the
// menus stay usable. A second start during a run is ignored.
void frmTrackMap::startAnimation()
{
    if (animationTimer_->isActive()) return;
    auto& m = s_.map;
    animationStop_ = 0;
    // Remembered so that endAnimation can put it back, even if the user clicks another point
    // during the run.
    animationCursor_ = m.MapCursorPoint;
    const int c = m.MapCursorPoint;
    const bool onMap = c > 0 && c < static_cast<int>(std::min(m.MapX.size(), m.MapY.size()));
    penX_ = onMap ? m.MapX[static_cast<size_t>(c)] : 0;
    penY_ = onMap ? m.MapY[static_cast<size_t>(c)] : 0;
    // Go Faster and Go Slower multiply, so a delay of 0 could not be changed by them; it is set to
    // the 20 ms pace instead.
    if (m.AnimationDelay <= 0) m.AnimationDelay = 1000;
    // Without a cursor the walk starts at 2, so that the point before it, where the run ends, is
    // 1.
    animationStart_ = c > 0 ? c : 2;
    animationNext_ = animationStart_;
    animationTimer_->start(0);
}

void frmTrackMap::animationStep()
{
    auto& m = s_.map;
    // Worked out again at each step because the map can change between two timer events; a next
    // point that no longer exists ends the run.
    const int n = std::min(m.MapPointCount, static_cast<int>(std::min(m.MapX.size(), m.MapY.size())) - 1);
    const int k = animationNext_;
    if (animationStop_ == 1 || n < 2 || k < 1 || k > n) {
        endAnimation();
        return;
    }
    const double x = m.MapX[static_cast<size_t>(k)], y = m.MapY[static_cast<size_t>(k)];
    picture6_->picture().line(penX_, penY_, x, y, kMapDarkGrey, 3, true);
    picture6_->update();
    penX_ = x;
    penY_ = y;
    // After point n - 1 the walk goes on at 1. With 400 points and a start at 100 it draws 100 to
    // 399, then 1 to 98, and ends because the next would be 99.
    const int next = k >= n - 1 ? 1 : k + 1;
    if (next == animationStart_ - 1) {
        endAnimation();
        return;
    }
    animationNext_ = next;
    // A delay of 1000 gives 20 ms and one of 10 gives 0.2, rounded to 0, which steps as fast as
    // the event loop allows. The upper limit is one minute a point and keeps the conversion to int
    // in range.
    animationTimer_->start(static_cast<int>(std::clamp(std::round(m.AnimationDelay * kDelayMsPerUnit), 0.0, 60000.0)));
}

void frmTrackMap::endAnimation()
{
    animationTimer_->stop();
    s_.map.MapCursorPoint = animationCursor_;
    drawMap();
}

// One list serves for opening and deleting; the mode kept here tells clickSavedLayout which is
// meant. The names are read again at each opening.
void frmTrackMap::openSavedList(bool deleting)
{
    segmentLayoutDeleteMode_ = deleting ? 1 : 0;
    file1_->clear();
    for (const std::string& name : GraphSettingsNames(s_, kSegmentLayoutsFolder)) file1_->addItem(qtdialogs::pathText(name));
    placePanels();
    savedPanel_->show();
    savedPanel_->raise();
}

void frmTrackMap::closeSavedList() { savedPanel_->hide(); }

void frmTrackMap::clickSavedLayout(const std::string& name)
{
    // If the pick does not go through, the list stays open in the same mode for another choice.
    // Otherwise the list closes, the mode falls back to opening, and cancelEdit ends any editing
    // and redraws the map.
    if (!PickSegmentLayout(s_, services_.dialogs, name, segmentLayoutDeleteMode_ == 1)) return;
    closeSavedList();
    segmentLayoutDeleteMode_ = 0;
    cancelEdit();
}

void frmTrackMap::print()
{
    const auto comment = services_.dialogs.input(s_.edition.MsgPrintComment, "Printed Comment", " ");
    // A cancelled or empty answer prints nothing; a single blank counts as a comment and lets the
    // printing go on.
    if (!comment || comment->empty()) return;
    const std::string what = "The track map";
    QApplication::setOverrideCursor(Qt::WaitCursor);
    picture5_->setGeometry(width() + 33, 0, 20, 20);
    const QImage picture = CaptureForm(*this);
    picture5_->setPixmap(QPixmap::fromImage(picture));
    // The picture is painted as it is taken: nothing to wait for.
    if (auto job = StartPrintJob(services_, ChoosePrinter(services_.printer, s_.config.PrinterName),
                                 PictureOrientation(picture.width(), picture.height()), what)) {
        PrintPictureToFit(*job, picture);
        FinishPrintJob(services_, *job, what);
    }
    QApplication::restoreOverrideCursor();
}

void ShowTrackMapLaps(ProgramState& s, Services& services, QWidget* parent)
{
    // The window lives on the stack and keeps references to the state and services, so both must
    // outlast exec, which returns when the window is closed. Its results stay behind in the state.
    frmTrackMap w(s, services, parent);
    w.exec();
}

} // namespace zl
