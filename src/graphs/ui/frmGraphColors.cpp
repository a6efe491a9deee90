/*
 * Lets the user pick palette colours for the graph lines in lists, and copies the picks to the
 * program state when OK is pressed. The stored line colours form a table whose column depends on
 * the background, so fillLines reads, and ok writes, the column of the background now chosen. The
 * lists' index signals lead to refresh, which repaints swatches and lists; loading_ silences those
 * signals while code fills the lists. The event filter gives the labels their clicks and remembers
 * which line list last had the focus.
 */
#include "graphs/ui/frmGraphColors.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ProgramState.h"
#include "core/VbText.h"
#include "graphs/GraphColorChoices.h"
#include "platform/LeaveRule.h"
#include "platform/PaletteColor.h"
#include "platform/WindowOpening.h"
#include "graphs/ui/frmEdtGraph.h"

namespace zl {

namespace {

constexpr int kHelpTopicColors = 574;
constexpr int kPaletteColors = 16;
// The values are the buttons' places in command1_ and in kColorCaptions, so the three orders must
// agree.
enum ColorButton { kColorsOk, kColorsCancel, kColorsHelp, kColorsDefaults };
const char* const kColorCaptions[] = {"OK", "Cancel", "Help", "Load Default Colors"};

// A colour's number in the colour as the graph draws it on the background,
// enabled or not (the numbers show the colours, greyed they would not).
void colorWidget(QWidget* w, int background, int text)
{
    QPalette p = w->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (QPalette::ColorRole r : {QPalette::Window, QPalette::Base, QPalette::Button})
            p.setColor(g, r, PaletteColor(background));
        for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(g, r, ColorOn(text, background));
    }
    // A label does not paint its Window colour unless it fills its own background.
    w->setAutoFillBackground(true);
    w->setPalette(p);
}

} // namespace

// Builds the controls, connects them and then fills them from s. The connections exist before the
// first values go in, which is why the loading at the end runs under loading_ and then calls
// refresh once by itself. showHelp may be empty; the Help button is then disabled.
frmGraphColors::frmGraphColors(ProgramState& s, std::function<void(int)> showHelp, QWidget* parent)
    : QDialog(parent), s_(s), showHelp_(std::move(showHelp))
{
    setObjectName("frmGraphColors");
    setWindowTitle("User Specified Graph Colors");
    // Another window of the program taking over closes it, unless one of
    // its own windows is open.
    CloseWhenLeft(s_.steps, *this, [this] { return s_.ui.ChildFormOpen == 1; });
    setAttribute(Qt::WA_DeleteOnClose);
    auto* top = new QVBoxLayout(this);

    auto* general = new QGroupBox("General Color Choices", this);
    auto* generalGrid = new QGridLayout(general);
    const char* const generalCaptions[] = {"Use User Specified Colors", "Background Color"};
    const QStringList generalItems[] = {{"No", "Yes"}, {"Black", "White", "Light Gray"}};
    // These two lists sit past the 48 line lists in combos_, at 50 and 51. Places 48 and 49 stay
    // null, so loops over the line lists must stop at kLines.
    for (size_t i = 0; i < 2; ++i) {
        auto* c = new QComboBox(general);
        c->setObjectName(QString("cmbSpecData_%1").arg(kUse + i));
        c->addItems(generalItems[i]);
        c->installEventFilter(this);
        generalGrid->addWidget(new QLabel(generalCaptions[i], general), static_cast<int>(i), 0);
        generalGrid->addWidget(c, static_cast<int>(i), 1);
        combos_[kUse + i] = c;
    }
    auto* swatchRow = new QHBoxLayout;
    for (int k = 0; k < kPaletteColors; ++k) {
        auto* l = new QLabel(QString::number(k), general);
        l->setObjectName(QString("Label1_%1").arg(k));
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(22);
        l->installEventFilter(this);
        swatchRow->addWidget(l);
        swatches_[static_cast<size_t>(k)] = l;
    }
    generalGrid->addLayout(swatchRow, 2, 0, 1, 2);
    top->addWidget(general);

    linesFrame_ = new QGroupBox("&Color Codes for Individual Graph Lines", this);
    auto* lines = new QGridLayout(linesFrame_);
    QStringList numbers;
    for (int k = 0; k < kPaletteColors; ++k) numbers << QString::fromStdString(Str(static_cast<long long>(k)));
    constexpr int kRows = 12;
    for (size_t k = 0; k < kLines; ++k) {
        auto* caption = new QLabel(QString::fromStdString("Line" + Str(static_cast<long long>(k + 1))), linesFrame_);
        caption->setObjectName(QString("SpecName_%1").arg(k));
        caption->installEventFilter(this);
        auto* c = new QComboBox(linesFrame_);
        c->setObjectName(QString("cmbSpecData_%1").arg(k));
        c->addItems(numbers);
        c->installEventFilter(this);
        // Lines run down twelve rows and then on into the next pair of columns: k = 30 gives row 6
        // and column 4, with the caption in column 4 and the list in column 5.
        const int row = static_cast<int>(k) % kRows, col = 2 * (static_cast<int>(k) / kRows);
        lines->addWidget(caption, row, col);
        lines->addWidget(c, row, col + 1);
        captions_[k] = caption;
        combos_[k] = c;
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!loading_) refresh();
        });
    }
    top->addWidget(linesFrame_);
    // Line colours are stored by background, so a new background loads its stored column into the
    // lists, in place of picks that OK has not stored.
    connect(combos_[kBack], &QComboBox::currentIndexChanged, this, [this] {
        if (loading_) return;
        fillLines();
        refresh();
    });
    connect(combos_[kUse], &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_) refresh();
    });

    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(kColorCaptions[i], this);
        b->setObjectName(QString("Command1_%1").arg(i));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        command1_[static_cast<size_t>(i)] = b;
    }
    top->addLayout(buttons);
    connect(command1_[kColorsOk], &QPushButton::clicked, this, [this] { ok(); });
    connect(command1_[kColorsCancel], &QPushButton::clicked, this, &QDialog::close);
    connect(command1_[kColorsDefaults], &QPushButton::clicked, this, [this] { loadDefaults(); });
    command1_[kColorsHelp]->setEnabled(static_cast<bool>(showHelp_));
    connect(command1_[kColorsHelp], &QPushButton::clicked, this, [this] {
        if (!showHelp_) return;
        // Set before the help opens: the rule given to CloseWhenLeft reads it, and without it this
        // window would close as the help takes over. event() clears it when the window is active
        // again.
        s_.ui.ChildFormOpen = 1;
        s_.ui.HelpTopic = kHelpTopicColors;
        s_.ui.HelpPage = 0;
        showHelp_(kHelpTopicColors);
    });

    // Load.
    loading_ = true;
    combos_[kUse]->setCurrentIndex(s_.prefs.UseUserColors == 1 ? 1 : 0);
    combos_[kBack]->setCurrentIndex(BackChoiceOf(s_.config.GraphBackColor));
    // Needs the background list set first, since its choice picks the column to read.
    fillLines();
    loading_ = false;
    refresh();
}

void frmGraphColors::fillLines()
{
    // The former value is put back rather than false, because the constructor calls this while it
    // is still loading.
    const bool wasLoading = loading_;
    loading_ = true;
    const size_t column = static_cast<size_t>(ColorColumnOfChoice(combos_[kBack]->currentIndex()));
    for (size_t k = 1; k <= kLines; ++k) {
        const int c = s_.prefs.LineColor[k][column];
        // A stored number outside 0 to 15 has no entry in the list, which then keeps the choice it
        // had.
        if (c >= 0 && c < kPaletteColors) combos_[k - 1]->setCurrentIndex(c);
    }
    loading_ = wasLoading;
}

// Repaints from the lists alone, so it also shows picks that are not stored yet.
void frmGraphColors::refresh()
{
    const int back = BackColorOfChoice(combos_[kBack]->currentIndex());
    for (int k = 0; k < kPaletteColors; ++k) colorWidget(swatches_[static_cast<size_t>(k)], back, k);
    const bool use = combos_[kUse]->currentIndex() == 1;
    linesFrame_->setEnabled(use);
    for (size_t k = 0; k < kLines; ++k) {
        captions_[k]->setEnabled(use);
        combos_[k]->setEnabled(use);
        colorWidget(combos_[k], back, combos_[k]->currentIndex());
    }
}

void frmGraphColors::clickSwatch(int color)
{
    // lastList_ is -1 until a line list has had the focus; a swatch clicked before then does
    // nothing.
    if (lastList_ < 0 || lastList_ >= static_cast<int>(kLines)) return;
    combos_[static_cast<size_t>(lastList_)]->setCurrentIndex(color);
}

// Stores the choices in the program state and closes, which also deletes the window. Of the line
// colours only the column of the chosen background is written.
void frmGraphColors::ok()
{
    s_.prefs.UseUserColors = combos_[kUse]->currentIndex();
    const int choice = combos_[kBack]->currentIndex();
    s_.config.GraphBackColor = BackColorOfChoice(choice);
    const size_t column = static_cast<size_t>(ColorColumnOfChoice(choice));
    for (size_t k = 1; k <= kLines; ++k) s_.prefs.LineColor[k][column] = combos_[k - 1]->currentIndex();
    close();
}

// Fills the lists with the default colours for the chosen background. Nothing is stored until OK,
// so Cancel still leaves the former colours.
void frmGraphColors::loadDefaults()
{
    const int choice = combos_[kBack]->currentIndex();
    for (size_t k = 1; k <= kLines; ++k) combos_[k - 1]->setCurrentIndex(DefaultColorOfChoice(choice, static_cast<int>(k)));
}

bool frmGraphColors::eventFilter(QObject* watched, QEvent* e)
{
    for (int k = 0; k < kPaletteColors; ++k)
        if (watched == swatches_[static_cast<size_t>(k)] && e->type() == QEvent::MouseButtonPress) {
            clickSwatch(k);
            return true;
        }
    for (size_t k = 0; k < kLines; ++k)
        if (watched == captions_[k] && e->type() == QEvent::MouseButtonPress) {
            // The list receives FocusIn in turn, and that makes it the target of the next swatch
            // click.
            combos_[k]->setFocus();
            return true;
        }
    auto* combo = qobject_cast<QComboBox*>(watched);
    if (combo && e->type() == QEvent::FocusIn) {
        // The two general lists match no entry here, so lastList_ keeps the last line list even
        // after they take the focus.
        for (size_t k = 0; k < kLines; ++k)
            if (combo == combos_[k]) lastList_ = static_cast<int>(k);
    }
    if (combo && e->type() == QEvent::KeyPress) {
        // Enter and the arrows move to the next or previous control and
        // leave the list's choice as it is.
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down: focusNextPrevChild(true); return true;
        case Qt::Key_Up: focusNextPrevChild(false); return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, e);
}

bool frmGraphColors::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && IsVisit(*this)) s_.ui.ChildFormOpen = 0;
    return QDialog::event(e);
}

// The window has to come from new, because closing it deletes it; the pointer returned must not be
// used after that.
frmGraphColors* ShowGraphColors(ProgramState& s, std::function<void(int topic)> showHelp, QWidget* parent)
{
    auto* w = new frmGraphColors(s, std::move(showHelp), parent);
    ShowOpened(*w);
    return w;
}

} // namespace zl
