// The search of the File Seek window: one drive's folder tree, walked depth
// first one folder at a time (so that the window stays responsive and can
// halt it), for the files of one name or pattern.
//
// A match counts only in a folder that also holds a "*.kvo" file (the
// program's own folders), except when the name sought is "ACRORD32.EXE".
// Folders that can not be read are passed over, links are never followed,
// and the walk stays on the file system of its root.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zl {

// The most matches the window lists.
inline constexpr size_t kMaxSeekResults = 30000;

class FileSeek {
public:
    // `root` is a native folder; `pattern` a name or a pattern with '*' and
    // '?' (letters match without regard to case).
    // `limit` is the most matches kept.
    FileSeek(std::string root, std::string pattern, size_t limit = kMaxSeekResults);

    // Enters the next folder (and lists the matches of the folders it has
    // finished). False once the whole tree has been searched, or once the
    // matches passed kMaxSeekResults (tooMany()).
    bool step();

    int foldersSearched() const { return folders_; }
    // The full paths found, in the order found.
    const std::vector<std::string>& found() const { return found_; }
    bool tooMany() const { return tooMany_; }
    bool done() const { return stack_.empty() || tooMany_; }

private:
    struct Frame {
        std::string path;
        std::vector<std::string> subs;   // searched from the last to the first
        size_t next = 0;
    };
    void enter(std::string path);
    void listMatches(const std::string& folder);

    std::string pattern_;
    size_t limit_;
    bool everyFolderCounts_ = false;
    unsigned long long device_ = 0;
    bool deviceKnown_ = false;
    std::vector<Frame> stack_;
    std::vector<std::string> found_;
    int folders_ = 0;
    bool tooMany_ = false;
};

} // namespace zl
