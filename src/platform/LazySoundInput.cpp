/*
 * Passes device listing and starting on to the input `module_` hands out, or answers itself when
 * that is null.
 */
#include "platform/LazySoundInput.h"

namespace zl {

LazySoundInput::LazySoundInput() = default;
LazySoundInput::~LazySoundInput() = default;

std::vector<std::string> LazySoundInput::devices(int rate)
{
    SoundInput* input = module_.get();
    return input ? input->devices(rate) : std::vector<std::string>{};
}

std::unique_ptr<SoundCapture> LazySoundInput::start(int index, int rate, std::string& error)
{
    SoundInput* input = module_.get();
    if (!input) {
        error = "The sound input cannot be used: " + module_.error();
        return nullptr;
    }
    // From here a failure is the module's own to report through `error`.
    return input->start(index, rate, error);
}

} // namespace zl
