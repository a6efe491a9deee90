// Parts of the platform layer that pull in large Qt modules (Qt Multimedia,
// Qt Network) are built as modules of their own and loaded on first use, so
// that a start does not load what only one window needs.
#pragma once

#include <memory>
#include <string>

namespace zl {

// Loads the module `file` (looked for beside the program, then in the build
// folder) and calls its entry `entry`, a function without arguments that
// returns a new T. nullptr with the reason in `error` when the module or its
// entry is not there. A loaded module stays loaded for the rest of the run:
// the objects it made run its code.
void* LoadModuleEntry(const char* file, const char* entry, std::string& error);

template <typename T>
std::unique_ptr<T> MakeFromModule(const char* file, const char* entry, std::string& error)
{
    using Make = T* (*)();
    void* make = LoadModuleEntry(file, entry, error);
    return make ? std::unique_ptr<T>(reinterpret_cast<Make>(make)()) : nullptr;
}

} // namespace zl
