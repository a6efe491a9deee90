#include "platform/LazySoundInput.h"

#include "platform/PlatformModule.h"

namespace zl {

LazySoundInput::LazySoundInput() = default;
LazySoundInput::~LazySoundInput() = default;

SoundInput* LazySoundInput::loaded()
{
    if (!tried_) {
        tried_ = true;
        input_ = MakeFromModule<SoundInput>("zephlog-sound.so", "zlMakeSoundInput", loadError_);
    }
    return input_.get();
}

std::vector<std::string> LazySoundInput::devices(int rate)
{
    SoundInput* input = loaded();
    return input ? input->devices(rate) : std::vector<std::string>{};
}

std::unique_ptr<SoundCapture> LazySoundInput::start(int index, int rate, std::string& error)
{
    SoundInput* input = loaded();
    if (!input) {
        error = "The sound input cannot be used: " + loadError_;
        return nullptr;
    }
    return input->start(index, rate, error);
}

} // namespace zl
