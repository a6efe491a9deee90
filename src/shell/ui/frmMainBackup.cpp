// The main window's backup, restore and import commands and their frame
// "Backup Progress" with the "Stop Backup" button.
#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/ProgramState.h"
#include "core/Services.h"
#include "library/Backup.h"
#include "library/MediaCopy.h"
#include "library/Restore.h"
#include "shell/ProgramImport.h"
#include "shell/ui/RunTabStrip.h"
#include "shell/ui/frmMain.h"

namespace zl {

namespace {

constexpr int kProgressLineWidth = 520;   // pixels

} // namespace

void frmMain::buildBackupFrame(QWidget* central)
{
    // While a copy runs, a panel stands in the place of the main screen
    // with the frame "Backup Progress" in its middle.
    backupPanel_ = new QFrame(central);
    backupPanel_->setObjectName("BackupPanel");
    backupPanel_->setAutoFillBackground(true);
    backupFrame_ = new QGroupBox("Backup Progress", backupPanel_);
    backupFrame_->setObjectName("Frame3D4");
    auto* inner = new QVBoxLayout(backupFrame_);
    backupLabel_ = new QLabel("File: ", backupFrame_);
    backupLabel_->setObjectName("Label14");
    backupLabel_->setFixedWidth(kProgressLineWidth);
    stopBackup_ = new QPushButton("Stop Backup", backupFrame_);
    stopBackup_->setObjectName("Command4_9");
    stopBackup_->setAutoDefault(false);
    inner->addWidget(backupLabel_);
    inner->addWidget(stopBackup_, 0, Qt::AlignHCenter);
    auto* outer = new QGridLayout(backupPanel_);
    outer->addWidget(backupFrame_, 1, 1);
    outer->setRowStretch(0, 1);
    outer->setRowStretch(2, 2);
    outer->setColumnStretch(0, 1);
    outer->setColumnStretch(2, 1);
    backupPanel_->hide();
    connect(stopBackup_, &QPushButton::clicked, this, [this] {
        s_.flags.StopRequest = 1;
        setBusyPointer(false);
    });
}

void frmMain::showBackupFrame(bool shown)
{
    // While a copy runs only the stop button answers: the menus and the
    // run tabs wait for the copy.
    if (shown && !backupPanel_->isVisible())
        menusBeforeCopy_ = menuBar()->isEnabled();
    menuBar()->setEnabled(!shown && menusBeforeCopy_);
    strip_->setEnabled(!shown);
    if (shown) {
        placeAreas();
        backupPanel_->show();
        backupPanel_->raise();
    } else {
        backupPanel_->hide();
    }
}

BackupFrame frmMain::backupFrame()
{
    // A copy goes on from the clock's timers after its command returned:
    // it reaches the window through a guarded pointer and leaves it alone
    // once it has gone.
    BackupFrame f;
    const QPointer<frmMain> self(this);
    f.show = [self](bool shown) {
        if (self) self->showBackupFrame(shown);
    };
    f.setText = [self](const std::string& text) {
        if (!self) return;
        // A long folder or file name is shortened in its middle; the whole
        // line stays in the tool tip.
        QLabel* label = self->backupLabel_;
        const QString line = QString::fromStdString(cp1252ToUtf8(text));
        label->setToolTip(line);
        label->setText(label->fontMetrics().elidedText(line, Qt::ElideMiddle, label->contentsRect().width()));
    };
    f.setBusy = [self](bool busy) {
        if (self) self->setBusyPointer(busy);
    };
    f.redrawMainScreen = [self] {
        if (!self) return;
        self->setMainCaption();
        self->updateMainScreen();
    };
    return f;
}

void frmMain::connectBackupCommands()
{
    for (const char* item : {"mnuBackup", "mnuRestoreAll", "mnuRestoreOne", "mnuImportAll", "mnuImportSomeZephlog",
                             "mnuImportVista", "mnuExport"}) {
        built_.insert(item);
        items_.at(item)->setEnabled(true);
    }
    connect(items_.at("mnuBackup"), &QAction::triggered, this, [this] {
        // The copy goes on between commands; its copier lives as long as it.
        auto copier = std::make_shared<FileCopier>();
        Backup(s_, services_, backupFrame(), *copier, copier);
    });
    connect(items_.at("mnuRestoreAll"), &QAction::triggered, this, [this] {
        auto copier = std::make_shared<FileCopier>();
        Restore(s_, services_, backupFrame(), *copier, 0, libraryWindows(), copier);
    });
    connect(items_.at("mnuRestoreOne"), &QAction::triggered, this, [this] {
        auto copier = std::make_shared<FileCopier>();
        Restore(s_, services_, backupFrame(), *copier, 1, libraryWindows(), copier);
    });
    connect(items_.at("mnuImportAll"), &QAction::triggered, this, [this] {
        auto copier = std::make_shared<FileCopier>();
        ImportAllCommand(s_, services_, backupFrame(), *copier, libraryWindows(), copier);
    });
    connect(items_.at("mnuImportSomeZephlog"), &QAction::triggered, this,
            [this] { ImportSomeCommand(s_, services_); });
    connect(items_.at("mnuImportVista"), &QAction::triggered, this, [this] { ImportVistaCommand(s_, services_); });
    connect(items_.at("mnuExport"), &QAction::triggered, this, [this] { ExportCommand(s_, services_); });
}

} // namespace zl
