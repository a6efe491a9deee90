// The window each window was opened from, as noted at its showing: the
// choice of the opener, and the line of openers followed up when the
// opener has closed.
#include <gtest/gtest.h>

#include <memory>

#include <QDialog>
#include <QMessageBox>
#include <QWidget>

#include "platform/OpenerLine.h"

namespace zl {
namespace {

// The window being opened comes first, then the window it is opened from,
// then its parent's window; a modal window or a box is about its parent's
// window whatever else is given. A window never noted has its parent's.
TEST(OpenerLine, TheOpenerIsTheWindowBeingOpenedElseTheOneOpenedFromElseTheParents)
{
    QWidget parent, from, opening;
    for (QWidget* w : {&parent, &from, &opening}) w->show();
    enum class Kind { Window, Modal, Box, NotNoted };
    const struct {
        const char* what;
        Kind kind;
        bool withParent;
        QWidget* opened;
        QWidget* from;
        QWidget* opener;
    } cases[] = {
        {"a window shown while another opens", Kind::Window, true, &opening, &from, &opening},
        {"a window opened from another", Kind::Window, true, nullptr, &from, &from},
        {"a window opened from none", Kind::Window, true, nullptr, nullptr, &parent},
        {"a window of its own opened from none", Kind::Window, false, nullptr, nullptr, nullptr},
        {"a modal window", Kind::Modal, true, &opening, &from, &parent},
        {"a modal window without a parent", Kind::Modal, false, nullptr, &from, &from},
        {"a box", Kind::Box, true, nullptr, &from, &parent},
        {"a window never noted", Kind::NotNoted, true, nullptr, nullptr, &parent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* owner = c.withParent ? &parent : nullptr;
        std::unique_ptr<QWidget> w;
        if (c.kind == Kind::Box) w = std::make_unique<QMessageBox>(owner);
        else if (c.kind == Kind::Modal) w = std::make_unique<QDialog>(owner);
        else w = std::make_unique<QWidget>(owner, Qt::Window);
        if (c.kind == Kind::Modal) w->setWindowModality(Qt::ApplicationModal);
        if (c.kind != Kind::NotNoted) NoteOpener(*w, c.opened, c.from);
        EXPECT_EQ(OpenerOf(*w), c.opener);
    }
}

// Its opener closed, a window's opener is the next one up its line still
// on the screen (the graph opened from Graph Selection, which closed as it
// opened it: the main window); none when the whole line has gone.
TEST(OpenerLine, AnOpenerClosedIsFollowedUpItsLine)
{
    QWidget main, selection, graph;
    main.show();
    selection.show();
    NoteOpener(selection, nullptr, &main);
    NoteOpener(graph, nullptr, &selection);
    EXPECT_EQ(OpenerOf(graph), &selection);
    selection.hide();
    EXPECT_EQ(OpenerOf(graph), &main);
    main.hide();
    EXPECT_EQ(OpenerOf(graph), nullptr);
    selection.show();
    EXPECT_EQ(OpenerOf(graph), &selection);
}

} // namespace
} // namespace zl
