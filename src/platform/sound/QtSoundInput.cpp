/*
 * Lists the sound inputs that take one fixed sample format and records from a chosen one into a
 * byte buffer. Listing and starting run the same device filter, so an index fits only the rate it
 * was listed with. Recording has no reader thread or callback here: bytes move from Qt to the
 * buffer when the caller asks for the count, takes some or stops.
 */
#include "platform/sound/QtSoundInput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>

namespace zl {

namespace {

// Two channels of one byte each make a frame of 2 bytes, so a rate of 22050 yields 44100 bytes a
// second.
QAudioFormat ezFormat(int rate)
{
    QAudioFormat f;
    f.setSampleRate(rate);
    f.setChannelCount(2);
    f.setSampleFormat(QAudioFormat::UInt8);
    return f;
}

QList<QAudioDevice> usableDevices(int rate)
{
    QList<QAudioDevice> out;
    const QAudioFormat f = ezFormat(rate);
    for (const QAudioDevice& d : QMediaDevices::audioInputs())
        if (d.isFormatSupported(f)) out.push_back(d);
    return out;
}

class QtSoundCapture : public SoundCapture {
public:
    QtSoundCapture(std::unique_ptr<QAudioSource> source, QIODevice* io) : source_(std::move(source)), io_(io) {}
    ~QtSoundCapture() override { stop(); }
    size_t available() override
    {
        pull();
        return buffer_.size();
    }
    std::string take(size_t bytes) override
    {
        pull();
        const size_t n = std::min(bytes, buffer_.size());
        std::string out = buffer_.substr(0, n);
        buffer_.erase(0, n);
        return out;
    }
    bool ended() override
    {
        return !source_ || source_->state() == QAudio::StoppedState || source_->error() != QAudio::NoError;
    }
    // The last bytes are pulled before the source stops and stay in the buffer for take. The
    // device behind io_ belongs to the source and is not read after that, so the pointer is
    // cleared: later pulls do nothing, and the destructor may call stop again.
    void stop() override
    {
        if (!source_) return;
        pull();
        source_->stop();
        io_ = nullptr;
    }

private:
    void pull()
    {
        if (!io_) return;
        const QByteArray b = io_->readAll();
        buffer_.append(b.constData(), static_cast<size_t>(b.size()));
    }

    std::unique_ptr<QAudioSource> source_;
    QIODevice* io_;
    std::string buffer_;
};

} // namespace

std::vector<std::string> QtSoundInput::devices(int rate)
{
    std::vector<std::string> names;
    for (const QAudioDevice& d : usableDevices(rate)) names.push_back(d.description().toLocal8Bit().toStdString());
    return names;
}

std::unique_ptr<SoundCapture> QtSoundInput::start(int index, int rate, std::string& error)
{
    const QList<QAudioDevice> list = usableDevices(rate);
    if (index < 0 || index >= list.size()) {
        error = "No such sound input device.";
        return nullptr;
    }
    auto source = std::make_unique<QAudioSource>(list[index], ezFormat(rate));
    QIODevice* io = source->start();
    if (!io) {
        error = "The sound input device did not start.";
        return nullptr;
    }
    return std::make_unique<QtSoundCapture>(std::move(source), io);
}

} // namespace zl

// The module's one entry: the program loads the module and calls it when it
// first needs the recording devices (LazySoundInput).
extern "C" __attribute__((visibility("default"))) zl::SoundInput* zlMakeSoundInput()
{
    return new zl::QtSoundInput;
}
