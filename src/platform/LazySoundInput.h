// The recording devices of the running program. Qt Multimedia and the sound
// libraries below it are loaded only when a device is first listed or
// started: they come in the module zephlog-sound.so (platform/sound, see
// PlatformModule.h). Loading them at every start cost about a tenth of the
// start of a bare window, while only the EZ logger's live readings use them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/SoundInput.h"
#include "platform/PlatformModule.h"

namespace zl {

class LazySoundInput : public SoundInput {
public:
    LazySoundInput();
    ~LazySoundInput() override;

    // No devices while the module cannot be loaded.
    std::vector<std::string> devices(int rate) override;
    // nullptr with the reason the module could not be loaded in `error`.
    std::unique_ptr<SoundCapture> start(int index, int rate, std::string& error) override;

private:
    LazyModule<SoundInput> module_{"zephlog-sound.so", "zlMakeSoundInput"};
};

} // namespace zl
