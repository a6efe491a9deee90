/*
 * Makes serial ports and maps port numbers to device paths, both through one backend that is kept
 * once loaded. Without a backend create() still returns a port object, so callers meet the failure
 * as a port fault and not as a null pointer. Path lookup then has the ports file alone.
 */
#include "platform/QtSerialPorts.h"

#include "core/InputFile.h"
#include "platform/serial/SerialBackend.h"

namespace zl {

namespace {

std::string readComPortsFile(const std::string& folder)
{
    std::string bytes;
    if (!readWholeFile(folder + "/" + kComPortsFile, bytes)) return {};
    return bytes;
}

// A port where the serial module could not be loaded: every open fails
// with the reason, and a closed port has nothing to give.
class UnusablePort : public SerialPort {
public:
    UnusablePort(SerialPorts& owner, std::string why) : owner_(owner), why_(std::move(why)) {}
    void setCommPort(int port) override { port_ = port; }
    int commPort() const override { return port_; }
    void setSettings(const std::string& settings) override { settings_ = settings; }
    std::string settings() const override { return settings_; }
    void setBufferSizes(int, int) override {}
    void setPortOpen(bool open) override
    {
        // Closing sets no fault, since this port is closed at all times.
        if (open) setFault(kCommFaultDeviceUnavailable, "the serial ports cannot be used: " + why_);
    }
    bool portOpen() const override { return false; }
    void setInputLen(int n) override { inputLen_ = n < 0 ? 0 : n; }
    int inputLen() const override { return inputLen_; }
    // The comma operator raises the fault first, then yields the empty result.
    std::string input() override { return closed(), std::string(); }
    void output(std::string_view) override { closed(); }
    int inBufferCount() override { return closed(), 0; }
    void setRTSEnable(bool) override {}
    void setDTREnable(bool) override {}
    void setReceiveHandler(std::function<void(int)>) override {}
    std::string devicePath() const override { return owner_.devicePath(port_); }

private:
    void closed() { setFault(kCommFaultPortClosed); }

    // Not owned: devicePath() calls back into it, so the QtSerialPorts that made this port must
    // outlive it.
    SerialPorts& owner_;
    std::string why_;
    int port_ = 1;
    int inputLen_ = 0;
    std::string settings_ = kSettings9600;
};

} // namespace

QtSerialPorts::QtSerialPorts(std::string programFolder)
    : programFolder_(std::move(programFolder)), backend_("zephlog-serial.so", "zlMakeSerialBackend")
{
}
QtSerialPorts::~QtSerialPorts() = default;

std::unique_ptr<SerialPort> QtSerialPorts::create()
{
    if (SerialBackend* b = backend_.get()) return b->create(*this);
    return std::make_unique<UnusablePort>(*this, backend_.error());
}

std::string QtSerialPorts::devicePath(int port)
{
    // The system list is passed as a function, so this lookup loads the backend only if
    // comPortDevice() calls it.
    return comPortDevice(port, readComPortsFile(programFolder_), [this] {
        SerialBackend* b = backend_.get();
        return b ? orderSystemPorts(b->systemDevices()) : std::vector<std::string>{};
    });
}

} // namespace zl
