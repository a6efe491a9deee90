/*
 * Walks the tree with a stack of folders instead of recursion, so that the search can pause after
 * each folder entered. Entering a folder pushes it with its subfolders already listed; once these
 * are used up it is popped and its own files are matched. A folder's matches therefore come after
 * those of the folders below it.
 */
#include "library/FileSeek.h"

#include <sys/stat.h>

#include "core/ProgramFolder.h"
#include "core/VbText.h"

namespace zl {

namespace {

std::string joinFolder(const std::string& folder, const std::string& name)
{
    // A drive's root is written without a doubled separator.
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

FileSeek::FileSeek(std::string root, std::string pattern, size_t limit)
    : pattern_(std::move(pattern)), limit_(limit), everyFolderCounts_(UCase(Trim(pattern_)) == "ACRORD32.EXE")
{
    if (root.empty())
        return;
    struct stat st {};
    if (::stat(root.c_str(), &st) == 0) {
        device_ = static_cast<unsigned long long>(st.st_dev);
        deviceKnown_ = true;
    }
    enter(std::move(root));
}

void FileSeek::enter(std::string path)
{
    ++folders_;
    Frame frame;
    for (const std::string& name : subFolders(path)) {
        std::string sub = joinFolder(path, name);
        // Another file system mounted inside this one is not part of the drive.
        struct stat st {};
        // lstat reports a link as a link, so S_ISDIR turns it away and a link back up the tree
        // cannot cause an endless walk.
        if (::lstat(sub.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)
            || (deviceKnown_ && static_cast<unsigned long long>(st.st_dev) != device_))
            continue;
        frame.subs.push_back(std::move(sub));
    }
    frame.path = std::move(path);
    stack_.push_back(std::move(frame));
}

void FileSeek::listMatches(const std::string& folder)
{
    const std::vector<std::string> names = matchingFiles(folder, pattern_);
    if (names.empty() || (!everyFolderCounts_ && matchingFiles(folder, "*.kvo").empty()))
        return;
    for (const std::string& name : names) {
        // Tested before adding, so exactly limit_ matches still make a complete result; one more
        // sets tooMany_ and ends the walk.
        if (found_.size() >= limit_) {
            tooMany_ = true;
            return;
        }
        found_.push_back(joinFolder(folder, name));
    }
}

bool FileSeek::step()
{
    while (!done()) {
        Frame& top = stack_.back();
        if (top.next < top.subs.size()) {
            const size_t i = top.subs.size() - 1 - top.next++;
            // enter pushes onto stack_, which can leave `top` dangling, so nothing may use it
            // after this call.
            enter(std::move(top.subs[i]));
            return true;
        }
        const std::string folder = std::move(top.path);
        stack_.pop_back();
        listMatches(folder);
    }
    return false;
}

} // namespace zl
