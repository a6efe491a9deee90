// The logger specs screen: the logger type, weather station, ports, sample
// rate and segments, and the channel grid, one row per logger channel. It
// keeps its values in its controls and the channel arrays while it is open
// and stores them through its exit check (or Save As Master).
#pragma once

#include <array>
#include <memory>

#include "library/MasterSpecs.h"
#include "specs/LoggerSpecs.h"
#include "specs/ui/SpecScreen.h"

class QGridLayout;
class QTableWidget;

namespace zl {


class frmZephlog : public SpecScreen {
    Q_OBJECT
public:
    frmZephlog(ProgramState& s, Services& services, SpecWindows windows, QWidget* parent = nullptr);
    ~frmZephlog() override;

    QTableWidget* grid() const { return grid1_; }
    QLabel* recordTimeLabel() const { return label5_; }
    // The USB box's small orientation picture (a click enlarges it) and its text.
    QPushButton* orientationPicture() const { return image1_; }
    QLabel* orientationText() const { return label6_; }
    const ChannelGridView& gridView() const { return view_; }
    int changed() const { return edited() ? 1 : 0; }

    // The commands, as their menu items and controls run them.
    void refreshChannelGrid();
    void clickGrid(int row, int col);
    void updateChecked();
    void openMasterSpecs();
    void saveAsMasterSpecs();
    // The exit check; true when the screen may go on (leave, compare, read).
    bool exitCheck();
    // Stores the screen (SaveZephlog) and, outside a new test, saves the
    // test; false when that save was refused or failed (the user was told).
    bool saveZephlog();
    // The exit check makes the leaving's own check of the files (the spec
    // file, and the data and lap files a changed RPM is rescaled in).
    bool leavingSavesTest() const override { return false; }
    // Sends the configuration to the Zephlog II (after the exit check).
    void sendConfiguration();
    void showDataHeader();
    bool printSpecs();
    void testOnlyWeatherCalibration();

protected:
    void beforeHelp() override;
    void fillInputs() override;
    void afterFill() override;
    void offerTips() override;
    void store() override {}
    bool queryUnload() override;
    void unloadStoreAndSave() override;
    void leaveUnedited() override;
    void choiceEdited(int item) override;
    void clearChangeMarks() override;

private:
    // The construction, part by part, and the load.
    void buildItems(QGridLayout* top);
    void buildChannelGrid(QGridLayout* top);
    void buildFileAndOptionMenus();
    void buildUsbMenus();
    void buildTroubleshootMenus();
    void buildSetupFrames(QGridLayout* top);
    void loadScreen();
    // SaveZephlog's store into memory; false when it was refused.
    bool storeZephlog();

    LoggerScreenInputs screenInputs() const;
    LoggerSpecsScreen comparisonScreen() const;
    void fillItems();
    // Offers in the rate list only the rates the chosen logger records.
    void offerRates();
    void updateOrientationList(int keepIndex, bool apply);
    void showOrientationPicture();
    void askBoxConfiguration();
    void openDownloadWindow(int boxCommand);
    // The new test this screen was opened for has been started or given up
    // meanwhile: the specs it shows are no test's, and what talks to the
    // box (which goes by the program's specs) is refused with a word.
    bool refusedForGoneNewTest();
    void saveMasterAndSend();
    std::string masterQuestionNote() const;
    int type() const;
    int loggerPort() const;
    void writeCardSampleRate();
    void prepareMemoryCard();
    void showUsbSetup();
    void usbSetupButton(int button);

    QTableWidget* grid1_ = nullptr;
    QLabel* label5_ = nullptr;
    QPushButton* recTime_ = nullptr;
    QPushButton* saveUsb_ = nullptr;
    QGroupBox* frame1_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QGroupBox* tcFrame_ = nullptr;   // "Thermocouple Cal Info"
    void thermocoupleRequest(int mode);
    void askThenShowTcFrame(bool firmware);
    QLabel* label7_ = nullptr;
    QLabel* label8_ = nullptr;
    QLabel* label6_ = nullptr;
    QPushButton* image1_ = nullptr;
    int pictureShown_ = -1;   // the orientation whose picture shows, -1 none
    QWidget* item4Row_[2] = {};
    ChannelGridView view_;
    bool fillOnce_ = true;
    // Item 6 lists the USB box's orientations (else the recording segments).
    bool orientationsShown_ = false;
    bool masterCompared_ = false;
    int cardRateIndex_ = -5;
    // A stored rate the logger records at another entry's rate shows that
    // entry (`rateShownFor_`, -2 while the filling waits for the list, -1
    // none); its own code is stored back until the user picks a rate or a
    // logger.
    int rateShownFor_ = -1;
    std::string rateCodeKept_;
    bool recordedV2_ = false;
    bool recordingKnown_ = false;   // the recording read whole when the screen loaded
    std::array<std::string, 3> weatherKept_{};
    std::array<int, 3> weatherChannels_{12, 13, 14};
    // Opened while a new test was being set up (working on the masters).
    bool forNewTest_ = false;
    bool opened_ = false;
};

} // namespace zl
