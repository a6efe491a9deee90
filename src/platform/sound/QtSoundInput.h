// The recording devices through Qt Multimedia (QAudioSource): a device is
// listed when it records 8-bit unsigned stereo at the rate asked for. Built
// as the module zephlog-sound.so, which the program loads when it first
// needs the devices (platform/LazySoundInput.h).
#pragma once

#include "core/SoundInput.h"

namespace zl {

class QtSoundInput : public SoundInput {
public:
    std::vector<std::string> devices(int rate) override;
    std::unique_ptr<SoundCapture> start(int index, int rate, std::string& error) override;
};

} // namespace zl
