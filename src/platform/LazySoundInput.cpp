#include "platform/LazySoundInput.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>

#ifndef ZL_SOUND_MODULE_DIR
#error "ZL_SOUND_MODULE_DIR names the folder the sound module is built in"
#endif

namespace zl {

namespace {

constexpr const char* kSoundModule = "zephlog-sound.so";

using MakeSoundInput = SoundInput* (*)();

} // namespace

LazySoundInput::LazySoundInput() = default;
LazySoundInput::~LazySoundInput() = default;

SoundInput* LazySoundInput::loaded()
{
    if (tried_) return input_.get();
    tried_ = true;
    QStringList folders;
    if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath();
    folders << QStringLiteral(ZL_SOUND_MODULE_DIR);
    for (const QString& folder : folders) {
        // The library stays loaded for the rest of the run: the devices and
        // captures it made run its code.
        QLibrary module(folder + "/" + kSoundModule);
        if (!module.load()) {
            loadError_ = module.errorString().toStdString();
            continue;
        }
        const auto make = reinterpret_cast<MakeSoundInput>(module.resolve("zlMakeSoundInput"));
        if (!make) {
            loadError_ = module.errorString().toStdString();
            continue;
        }
        input_.reset(make());
        return input_.get();
    }
    return nullptr;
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
