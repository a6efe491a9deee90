// The File Seek window: searches a drive for a program or file the program
// needs, given by name in SeekPath; the path chosen comes back in SeekPath
// (empty when the user gave up). Shown modally.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

namespace zl {

struct ProgramState;
struct Services;
class FileSeek;

class frmSeek : public QDialog {
    Q_OBJECT
public:
    frmSeek(ProgramState& s, Services& services, QWidget* parent = nullptr);
    ~frmSeek() override;

    QComboBox* driveList() const { return drives_; }
    QListWidget* resultList() const { return results_; }
    QPushButton* searchButton() const { return search_; }
    QPushButton* haltButton() const { return halt_; }
    QPushButton* useButton() const { return use_; }
    QLabel* foundLabel() const { return found_; }
    QLabel* foldersLabel() const { return folders_; }
    QLabel* pickLabel() const { return pick_; }
    bool searching() const { return searching_; }

    // Chooses the drive by its letter; false when there is no such drive.
    bool selectDrive(char letter);
    void clickSearch();
    void clickHalt();
    void clickUse();
    // The most matches listed (tests lower it).
    void setResultLimit(size_t limit) { limit_ = limit; }
    // Runs between the folders of a search (tests click Halt here).
    void setStepHook(std::function<void()> hook) { stepHook_ = std::move(hook); }

protected:
    void reject() override;

private:
    void fillDrives();
    void showInstruction();
    void stopped();
    void searchOn();
    void listFound();
    void endSearch(bool failed, const std::string& failure);
    void choose(const std::string& path);

    ProgramState& s_;
    Services& services_;
    QComboBox* drives_ = nullptr;
    QListWidget* results_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* halt_ = nullptr;
    QPushButton* use_ = nullptr;
    QLabel* instruction_ = nullptr;
    QLabel* found_ = nullptr;
    QLabel* folders_ = nullptr;
    QFrame* pickFrame_ = nullptr;
    QLabel* pick_ = nullptr;
    bool searching_ = false;
    bool halted_ = false;
    bool closing_ = false;
    size_t limit_;
    std::function<void()> stepHook_;
    std::unique_ptr<FileSeek> seek_;   // while a search runs
    size_t shown_ = 0;                 // its matches listed
};

} // namespace zl
