// What the file library asks of the windows around it. The windows fill in
// what they offer; every member may be left empty (tests, and windows that
// are not there yet), and the library then goes on without it as described
// at each member.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zl {

struct LibraryWindows {
    // The main window's comment box: its text, taken into TestNotes before
    // the working copy is written; and showing TestNotes after an open.
    // Without them TestNotes is written and kept as it stands.
    std::function<std::string()> commentText;
    std::function<void(const std::string& notes)> showComment;

    // Rewrites the main window's caption (SetMainCaption).
    std::function<void()> setMainCaption;

    // Shows information tip `tip` modally (the caller has already checked
    // its flag in InfoTipFlags and set InfoNoteText) and returns InfoNoteId
    // as the tip window leaves it: 4 when "No" was clicked. Without it no
    // tip is shown and the caller goes on as after "OK".
    std::function<int(int tip)> showInfoTip;

    // The Open-a-test dialog (open mode 0) and the Save dialog (modal when
    // `modal`). Without them the request fails with FileOpFailed = 1.
    std::function<void()> showOpenTestDialog;
    std::function<void(bool modal)> showSaveDialog;

    // The text report window: `text` with the test path of each of its
    // lines (empty for lines that name no test); kind -3 the filtered file
    // list (modal), -2 the feature text. Without it the list can not be shown.
    std::function<void(const std::string& text, int kind, const std::vector<std::string>& paths)> showTextReport;

    // The download window for the new test in NewTestDataPath (the
    // new-test window's download; the caller sets BoxCommand 0 first).
    // Without it no download is offered.
    std::function<void()> showDownloadWindow;

    // The File Seek window, modal: searches a drive for the name in
    // SeekPath and leaves the path chosen there (empty when none). Without
    // it SeekPath is emptied.
    std::function<void()> showFileSeek;
};

} // namespace zl
