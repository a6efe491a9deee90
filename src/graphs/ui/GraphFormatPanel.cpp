/*
 * Keeps the list of saved formats, the name box and the check boxes in step with one record,
 * choices_, which is handed to the graph format code. Picking a row or clicking the auto-scaling
 * box goes through updateHint: the controls are read into the record, the record is worked on, and
 * its enabled states and hint are written back. OK and Save read the controls again before they
 * act, so a name typed by hand counts although typing alone refreshes no hint. Names are
 * Windows-1252 text outside the widgets and are converted on the way in and out.
 */
#include "graphs/ui/GraphFormatPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/Cp1252.h"
#include "core/ProgramState.h"
#include "core/VbText.h"
#include "graphs/GraphSettingsFiles.h"
#include "platform/KeyChoice.h"
#include "platform/EscapeKey.h"

namespace zl {

namespace {

// Indices into buttons_, in the order of the captions array in the constructor: changing one order
// needs the same change in the other.
constexpr int kOk = 0, kDelete = 1, kClose = 2, kSave = 3;
constexpr int kKeepY = 0, kKeepX = 1, kAutoOff = 2;

QString formatText(const std::string& cp1252) { return QString::fromStdString(cp1252ToUtf8(cp1252)); }
std::string typed(const QString& text) { return utf8ToCp1252(text.toStdString()); }

} // namespace

GraphFormatPanel::GraphFormatPanel(ProgramState& s, Dialogs& dialogs, std::function<void()> rebuildGraph,
                                   QWidget* parent)
    : QFrame(parent), s_(s), dialogs_(dialogs), rebuildGraph_(std::move(rebuildGraph))
{
    setObjectName("Picture3");
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    setFixedSize(330, 360);

    file1_ = new QListWidget(this);
    file1_->setObjectName("File1");
    file1_->setGeometry(8, 8, 200, 200);
    text1_ = new QLineEdit(this);
    text1_->setObjectName("Text1");
    text1_->setGeometry(8, 214, 200, 26);
    // The row is used unchecked, so this relies on being told only of rows that exist.
    OnListChoice(file1_, ListChoiceKeys::Moving, [this](int row) {
        text1_->setText(file1_->item(row)->text());
        updateHint();
    });

    const char* captions[4] = {"OK", "Delete", "Close", "Save"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(captions[i], this);
        b->setObjectName(QString("Command4_%1").arg(i));
        b->setGeometry(216, 8 + i * 40, 106, 32);
        buttons_[static_cast<size_t>(i)] = b;
    }
    connect(buttons_[kOk], &QPushButton::clicked, this, [this] { okClicked(); });
    connect(buttons_[kDelete], &QPushButton::clicked, this, [this] { deleteClicked(); });
    connect(buttons_[kClose], &QPushButton::clicked, this, [this] { hide(); });
    CloseOnEscape(this, [this] { hide(); });
    connect(buttons_[kSave], &QPushButton::clicked, this, [this] { saveClicked(); });

    const char* checks[3] = {"Keep Vertical (Y) Scales", "Keep Horizontal (X) Scales", "Turn Auto-Scaling Off"};
    for (int i = 0; i < 3; ++i) {
        auto* c = new QCheckBox(checks[i], this);
        c->setObjectName(QString("Check1_%1").arg(i));
        c->setGeometry(8, 248 + i * 24, 314, 22);
        checks_[static_cast<size_t>(i)] = c;
    }
    // clicked comes from the user only, not from setChecked in code. The two keep boxes have no
    // handler: their ticks are read at the next readControls.
    connect(checks_[kAutoOff], &QCheckBox::clicked, this, [this] { updateHint(); });

    hint_ = new QLabel(this);
    hint_->setObjectName("Label5");
    hint_->setWordWrap(true);
    hint_->setGeometry(8, 320, 314, 34);
    // An explicit hide keeps the panel closed when its parent is shown later; Qt would otherwise
    // show it along with the parent.
    hide();
}

void GraphFormatPanel::showFormats()
{
    show();
    raise();
    // Emptied before the updateHint below, so that nothing noted during an earlier showing counts
    // in this one.
    choices_.told.clear();
    refreshList();
    text1_->clear();
    selectName(s_.config.GraphFormatName);
    updateHint();
}

void GraphFormatPanel::refreshList()
{
    file1_->clear();
    for (const std::string& name : GraphSettingsNames(s_, kGraphFormatsFolder)) file1_->addItem(formatText(name));
}

// Case is ignored and the first match wins; the name box then takes the spelling of the list.
// Without a match the list and the box stay as they are, which is why showFormats clears the box
// beforehand.
void GraphFormatPanel::selectName(const std::string& name)
{
    for (int i = 0; i < file1_->count(); ++i) {
        if (!EqualsNoCase(typed(file1_->item(i)->text()), name)) continue;
        file1_->setCurrentRow(i);
        text1_->setText(file1_->item(i)->text());
        return;
    }
}

void GraphFormatPanel::readControls()
{
    choices_.name = typed(text1_->text());
    choices_.keepYEnabled = checks_[kKeepY]->isEnabled();
    choices_.keepYChecked = checks_[kKeepY]->isChecked();
    choices_.keepXEnabled = checks_[kKeepX]->isEnabled();
    choices_.keepXChecked = checks_[kKeepX]->isChecked();
    choices_.autoScalingOff = checks_[kAutoOff]->isChecked();
}

// Only the enabled states and the hint go back to the widgets; the ticks stay as the user set
// them.
void GraphFormatPanel::writeControls()
{
    checks_[kKeepY]->setEnabled(choices_.keepYEnabled);
    checks_[kKeepX]->setEnabled(choices_.keepXEnabled);
    hint_->setText(formatText(choices_.hint));
}

void GraphFormatPanel::updateHint()
{
    readControls();
    UpdateCurrentGraphFormatName(s_, dialogs_, choices_);
    writeControls();
}

void GraphFormatPanel::okClicked()
{
    readControls();
    SavingFormats(s_, dialogs_, kOpenGraphFormat, choices_);
    // Stored before the rebuild runs, so that code called from there already finds the new name in
    // the configuration.
    s_.config.GraphFormatName = Trim(choices_.name);
    hide();
    if (rebuildGraph_) rebuildGraph_();
}

void GraphFormatPanel::deleteClicked()
{
    // The name box decides what is deleted, not the selected row. On false the list and the typed
    // name stay, so the user can go on from there.
    if (!DeleteGraphFormat(s_, dialogs_, typed(text1_->text()))) return;
    refreshList();
    text1_->clear();
}

void GraphFormatPanel::saveClicked()
{
    readControls();
    // A save that did not write has had its message: the list is left as
    // it was (the name it would pick is no file).
    if (!SavingFormats(s_, dialogs_, kSaveGraphFormat, choices_)) return;
    // The order matters: refilling the list drops its selection, so the name is picked afterwards,
    // and the hint comes last because it reads the name box.
    refreshList();
    selectName(choices_.name);
    updateHint();
}

} // namespace zl
