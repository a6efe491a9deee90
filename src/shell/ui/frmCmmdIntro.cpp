/*
 * Builds a mock spec menu on the left and a column of notes on the right, then paints a line from
 * each note to the control it explains. The constructor fills callouts_ and targets_ in the same
 * order, and paintEvent pairs them by index, reading their positions at each paint so that the
 * lines follow the layout. Of all the controls only Cancel is connected; the example's own buttons
 * do nothing. Cancel and the close box both end the dialog as rejected.
 */
#include "shell/ui/frmCmmdIntro.h"
#include "platform/ProgramFonts.h"
#include "platform/TextBox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zl {

namespace {

// The order matters: note i is joined by a line to entry i of targets_, so a note added, removed
// or moved here needs the same change there.
const char* const kCallouts[] = {
    "Special spec called 'Type' gives name of Example component being used (heads, cam, etc), or says 'Use Specs "
    "Below' if you are not using an Example.",
    "Combo Box:  Click on down arrow button at right of box to be presented with list of choices, then click on "
    "your choice.  Click on the gray area outside the box or list to keep current choice and close list.",
    "Special Combo Box (used for Cam Advance only):  Just like Combo Box above except you can also type in "
    "something not found in the list, like Text Entry box below.",
    "Text Entry Box: Click on this box with the mouse, then type in the number (sometimes letters also) you want to "
    "change the spec to.  Use the 'Delete' or 'Backspace' keys to erase the current numbers.",
    "Calculation Button:  Some specs have a calculation button to calculate the spec from other inputs.  In this "
    "case Lobe Lift could be calculated from Valve Lift and Rocker Arm Ratio.  If you already know the spec, just "
    "type it in.  There is no advantage to using a calculation menu.  IMPORTANT:  Some calculation buttons list "
    "typical examples, making easy choices for beginners.",
    "Calculated Output:  Some specs are actually calculated results that can NOT be entered, but are calculated "
    "based on other inputs.",
    "Disabled Spec:  When a spec name, the spec itself, a button, etc are printed in gray (not black) it has been "
    "dis- abled and can NOT be used.  In this case, Lash is disabled because the cam is hydraulic.",
    "Buttons:  Click on a button to perform the action of the button.  OK and Cancel buttons usually close the menu "
    "you are working on.",
    "Text Box with Scroll Bar:  Click and drag button (or click on up or down arrow buttons) on the right side to "
    "display all the contents of this box.  Click inside the box and start typing to add to or change the words in "
    "the box (or press Delete key to delete).",
};

} // namespace

frmCmmdIntro::frmCmmdIntro(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmCmmdIntro");
    setWindowTitle("Summary of Windows Commands");
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setAutoFillBackground(true);

    auto* title = new QLabel("Shown here are tips on how to enter specs into your Windows program.  (Menu shown "
                             "below is not an actual menu.)", this);
    title->setWordWrap(true);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    // The example menu.
    auto* menu = new QGroupBox("Intake Cam Specs", this);
    auto* grid = new QGridLayout(menu);
    auto* type = new QComboBox(menu);
    type->addItems({"Use Specs Below", "Pick an Example"});
    auto* advance = new QComboBox(menu);
    advance->setEditable(true);
    advance->addItems({"0 Straight Up", "1 Advance", "2 Advance", "3 Advance", "4 Advance", "5 Advance"});
    // The index counts from zero, so 3 selects the fourth entry, "3 Advance".
    advance->setCurrentIndex(3);
    auto* lift = new QLineEdit(menu);
    auto* calc = new QPushButton("...", menu);
    calc->setFixedWidth(28);
    auto* lashName = new QLabel("Lash @ Valve, in", menu);
    auto* lash = new QLineEdit(".028", menu);
    // Field and name are both disabled, so that both appear gray as the "Disabled Spec" note
    // describes.
    lash->setEnabled(false);
    lashName->setEnabled(false);
    auto* separation = new QGroupBox("Lobe Separation", menu);
    auto* sepLayout = new QHBoxLayout(separation);
    // A label, not an edit field, because this stands for the calculated output that cannot be
    // typed in.
    auto* sepValue = new QLabel("106", separation);
    sepLayout->addWidget(sepValue);
    auto* buttons = new QWidget(menu);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    for (const char* b : {"OK", "Help", "Get Example"})
        buttonRow->addWidget(new QPushButton(b, buttons));
    grid->addWidget(new QLabel("Type", menu), 0, 0);
    grid->addWidget(type, 0, 1, 1, 2);
    grid->addWidget(new QLabel("Total Cam Advance", menu), 1, 0);
    grid->addWidget(advance, 1, 1, 1, 2);
    grid->addWidget(new QLabel("Max Lobe Lift, in", menu), 2, 0);
    // The lift field takes only the middle column, which leaves the third for its calculation
    // button; the other fields span both.
    grid->addWidget(lift, 2, 1);
    grid->addWidget(calc, 2, 2);
    grid->addWidget(lashName, 3, 0);
    grid->addWidget(lash, 3, 1, 1, 2);
    grid->addWidget(separation, 4, 0, 1, 3);
    grid->addWidget(buttons, 5, 0, 1, 3);
    auto* scroll = NewTextBox(this);
    QString sentence;
    // Repeating the sentence gives the 70-pixel box more text than it can show, so there is
    // something to scroll.
    for (int i = 0; i < 7; ++i)
        sentence += "You can type most anything into a Text Input box like this.  ";
    scroll->setPlainText(sentence);
    // The bar stays visible even if the text fits, since the last note explains how to use it.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setFixedHeight(70);

    // One entry for each of the nine notes. The combo box "type" stands twice because the first
    // note explains the spec and the second the kind of control.
    targets_ = {type, type, advance, lift, calc, sepValue, lash, buttons, scroll};

    auto* left = new QVBoxLayout;
    left->addWidget(menu);
    left->addWidget(scroll);
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("cmdCancel");
    QPalette red = cancel_->palette();
    red.setColor(QPalette::Button, Qt::red);
    red.setColor(QPalette::ButtonText, Qt::white);
    cancel_->setPalette(red);
    // The button's background role is Button, so the fill uses the red set above even where a
    // style draws the button face in its own way.
    cancel_->setAutoFillBackground(true);
    left->addStretch(1);
    left->addWidget(cancel_, 0, Qt::AlignLeft);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    QFont small = font();
    small.setPointSizeF(WindowPoints(7.5));
    for (const char* text : kCallouts) {
        auto* c = new QLabel(text, this);
        c->setWordWrap(true);
        c->setFont(small);
        c->setFrameShape(QFrame::Box);
        // A label leaves its background unpainted by default; without the fill the pale yellow set
        // below would not show.
        c->setAutoFillBackground(true);
        QPalette cp = c->palette();
        cp.setColor(QPalette::Window, QColor(255, 255, 225));
        c->setPalette(cp);
        right->addWidget(c);
        callouts_.push_back(c);
    }

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 4);
    // This gap is where the pointer lines cross from the notes to the example; the two columns
    // share the remaining width about 4 to 5.
    columns->addSpacing(40);
    columns->addLayout(right, 5);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(columns);

    connect(cancel_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    // 9435 by 6495 twips as designed, taller when the notes need it.
    const int width = 9435 / 15;
    // Wrapped labels grow taller as they get narrower, so the height is asked for at the final
    // width. Zero stands for no such dependency and lets the designed height win.
    const int needed = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : 0;
    // At 629 pixels wide, a needed height of 500 gives 629 by 500, while 300 gives the designed
    // 433.
    resize(width, std::max(6495 / 15, needed));
    // An explicit position, 8 by 35 pixels, also keeps Qt from centring the dialog over its
    // parent.
    move(120 / 15, 525 / 15);
}

// Child widgets paint after their parent, so the lines show only where the children leave the
// background uncovered, mainly between the columns. The double bound on the loop leaves a note
// without a target simply without a line.
void frmCmmdIntro::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    p.setPen(QPen(QColor(0, 0, 128), 1));
    for (size_t i = 0; i < callouts_.size() && i < targets_.size(); ++i) {
        const QRect c = callouts_[i]->geometry();
        const QWidget* t = targets_[i];
        // The notes are direct children of the dialog, so their geometry is already in its
        // coordinates. Targets may sit several widgets deep and must be mapped; the line ends at
        // the middle of the target's right edge.
        const QPoint end = t->mapTo(this, QPoint(t->width(), t->height() / 2));
        p.drawLine(QPoint(c.left(), c.center().y()), end);
    }
}

// done() sets the result and ends a running exec(), so the caller sees the close box as it sees
// Cancel.
void frmCmmdIntro::closeEvent(QCloseEvent* e)
{
    done(QDialog::Rejected);
    e->accept();
}

} // namespace zl
