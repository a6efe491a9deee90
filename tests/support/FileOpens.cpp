/*
 * Counts how often each path is opened during `work` by placing inotify watches first and reading
 * the queued events afterwards.
 */
#include "support/FileOpens.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace zl::test {

std::vector<int> OpensOf(const std::vector<std::string>& paths, const std::function<void()>& work)
{
    std::vector<int> opens(paths.size(), -1);
    // Non-blocking, so that read() fails once the queue is drained and ends the loop instead of
    // waiting.
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        work();
        return opens;
    }
    std::vector<int> watches(paths.size(), -1);
    for (size_t i = 0; i < paths.size(); ++i) {
        watches[i] = inotify_add_watch(fd, paths[i].c_str(), IN_OPEN | IN_ACCESS | IN_CLOSE);
        if (watches[i] >= 0) opens[i] = 0;
    }
    work();
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        // Events vary in size: `len` bytes of name follow each header.
        for (char* p = buffer; p < buffer + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len) {
            const auto* e = reinterpret_cast<inotify_event*>(p);
            if (!(e->mask & IN_OPEN)) continue;
            // Paths naming the same file share one watch descriptor, so every match is counted.
            for (size_t i = 0; i < paths.size(); ++i)
                if (watches[i] == e->wd) ++opens[i];
        }
    }
    close(fd);
    return opens;
}

} // namespace zl::test
