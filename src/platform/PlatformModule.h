// Parts of the platform layer that pull in large Qt modules (Qt Multimedia,
// Qt Network, Qt Serial Port) are built as modules of their own and loaded
// on first use, so that a start does not load what only one window needs.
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

// The object a module's entry makes, made on first use; the module is tried
// once.
template <typename T>
class LazyModule {
public:
    LazyModule(const char* file, const char* entry) : file_(file), entry_(entry) {}

    // nullptr when the module could not be loaded (why: error()).
    T* get()
    {
        if (!tried_) {
            tried_ = true;
            object_ = MakeFromModule<T>(file_, entry_, error_);
        }
        return object_.get();
    }
    const std::string& error() const { return error_; }

private:
    const char* file_;
    const char* entry_;
    std::unique_ptr<T> object_;
    std::string error_;
    bool tried_ = false;
};

} // namespace zl
