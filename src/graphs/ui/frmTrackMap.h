// The track map window ("Track Map"): the map of the current test's lap
// (of the whole test while the laps are still to be found from GPS, which
// it then does), a point marked by a click, an animated run round the
// track, segment points to edit, save and reuse as layouts, and a printed
// picture of the window. The run finder opens it modally for a GPS
// recording (ShowTrackMapLaps) and goes on with the laps it leaves.
#pragma once

#include <string>

#include <QDialog>

class QAction;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace zl {

struct ProgramState;
struct Services;
class MapPaneWidget;

class frmTrackMap : public QDialog {
    Q_OBJECT
public:
    frmTrackMap(ProgramState& s, Services& services, QWidget* parent = nullptr);
    ~frmTrackMap() override;

    // Builds the map and, while the laps are to be found (GpsLapState 1),
    // finds them; nothing once they were found (state 2).
    void ActivateEvent();

    QAction* menuItem(const std::string& name) const;
    MapPaneWidget* mapPane() const { return picture6_; }
    QLabel* lapLabel() const { return label1_; }
    QLabel* statusLine() const { return label2_; }
    QFrame* segmentPanel() const { return picture1_; }
    QPlainTextEdit* segmentList() const { return text1_; }
    QPushButton* panelButton(int index) const { return command1_[index]; }
    QFrame* savedListPanel() const { return savedPanel_; }
    QListWidget* savedList() const { return file1_; }
    QPushButton* closeSavedListButton() const { return command2_; }
    bool editing() const { return mapEditMode_ == 1; }
    bool animating() const;

    // A click on the map at a map position (what the pane's mouse gives).
    void clickMap(Qt::MouseButton button, double x, double y);
    // A click on a name of the saved-layout list.
    void clickSavedLayout(const std::string& name);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildMenus();
    void buildPanels();
    void placePanels();
    // The map drawn again (DrawMapPanes) / cleared and drawn.
    void drawMap();
    void cancelEdit();
    void doneEdit();
    void editSegments();
    void autoSegments();
    void showSegments();
    void findSegmentsAutomatically();
    // Text1 and the segment circles after an edit.
    void listSegments(double radius);
    double paneScaleWidth() const;
    void startAnimation();
    void animationStep();
    void endAnimation();
    void openSavedList(bool deleting);
    void closeSavedList();
    void print();
    void setStatus(const std::string& text);

    ProgramState& s_;
    Services& services_;
    QMenuBar* menuBar_ = nullptr;
    MapPaneWidget* picture6_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QFrame* picture1_ = nullptr;
    QPlainTextEdit* text1_ = nullptr;
    QPushButton* command1_[4] = {};
    QFrame* savedPanel_ = nullptr;
    QListWidget* file1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QLabel* picture5_ = nullptr;
    QTimer* animationTimer_ = nullptr;
    bool activated_ = false;
    bool panelAtRight_ = false;

    int mapEditMode_ = 0;
    int animationStop_ = 0;
    int segmentListShown_ = 0;
    int segmentLayoutDeleteMode_ = 0;
    // The animation's walk: the start, the next point, the point it ends
    // before, the drawing position, and the cursor it puts back.
    int animationNext_ = 0, animationStart_ = 0, animationCursor_ = 0;
    double penX_ = 0, penY_ = 0;
};

// The run finder's track map: the window shown modally (GpsLapState and
// MapMode set by the caller); it leaves GpsLapCount, the lap tables and
// the segment list.
void ShowTrackMapLaps(ProgramState& s, Services& services, QWidget* parent);

} // namespace zl
