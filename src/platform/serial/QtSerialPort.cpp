/*
 * Drives a serial port through QSerialPort and reports trouble as numbered comm faults. Opening
 * looks up the device for the port number, checks that it is a terminal, applies the settings and
 * discards stale input. Arriving data calls the receive handler, which can fetch it with input().
 * Bytes may wait in two places, Qt's buffer and the system's, so reading and counting look at
 * both. Read, write and device errors meet in lost(), which records the fault and closes the port,
 * so a port can close in the middle of a call.
 */
#include "platform/serial/SerialBackend.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSerialPort>
#include <QSerialPortInfo>

namespace zl {

namespace {

// True when `path` opens as a terminal (a serial line or a pseudo-terminal).
bool isTerminal(const std::string& path)
{
    // O_NOCTTY keeps the line from becoming the program's controlling terminal, and O_NONBLOCK
    // keeps the open from waiting for a carrier.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;   // it cannot say; the open's own fault stands
    const bool tty = ::isatty(fd) == 1;
    ::close(fd);
    return tty;
}

// Keeps a reference to the SerialPorts that maps port numbers to devices, which must outlive this
// object.
class QtSerialPort : public SerialPort {
public:
    explicit QtSerialPort(SerialPorts& owner) : owner_(owner)
    {
        QObject::connect(&port_, &QSerialPort::readyRead, [this] { receiveEvent(); });
        QObject::connect(&port_, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
            // Other errors do not end the session. A timeout from a wait, for instance, is
            // reported through this signal too and is ignored.
            if (e == QSerialPort::ReadError || e == QSerialPort::ResourceError || e == QSerialPort::WriteError)
                lost(port_.errorString().toStdString());
        });
    }
    ~QtSerialPort() override
    {
        // Cleared before the port closes, so no event raised during teardown calls out to the
        // owner.
        handler_ = nullptr;
        port_.close();
    }

    void setCommPort(int port) override
    {
        if (port_.isOpen()) {
            setFault(kCommFaultPortOpen);
            return;
        }
        commPort_ = port;
    }
    int commPort() const override { return commPort_; }

    void setSettings(const std::string& settings) override
    {
        settings_ = settings;
        // On a closed port the text is just stored; setPortOpen() applies it.
        if (port_.isOpen()) applySettings();
    }
    std::string settings() const override { return settings_; }
    void setBufferSizes(int inSize, int outSize) override
    {
        if (port_.isOpen()) setFault(kCommFaultPortOpen);
    }

    void setPortOpen(bool open) override
    {
        if (!open) {
            port_.close();
            return;
        }
        if (port_.isOpen()) {
            setFault(kCommFaultPortOpen);
            return;
        }
        // Looked up at each opening, so a changed assignment takes effect at the next one.
        path_ = owner_.devicePath(commPort_);
        struct stat st {};
        if (path_.empty()) {
            setFault(kCommFaultInvalidPort, "no device is set for this port in " + std::string(kComPortsFile));
            return;
        }
        // stat() follows symbolic links, so a link to a serial device passes as the device itself.
        if (::stat(path_.c_str(), &st) != 0) {
            setFault(kCommFaultInvalidPort, "there is no device " + path_);
            return;
        }
        // This sorts out plain files and directories. A character device need not be a serial line
        // (/dev/null is one), which is why terminal checks follow.
        if (!S_ISCHR(st.st_mode)) {
            setFault(kCommFaultInvalidPort, path_ + " is not a serial device");
            return;
        }
        port_.setPortName(QString::fromStdString(path_));
        if (!port_.open(QIODevice::ReadWrite)) {
            // Code and text are copied first because clearError() resets both.
            const QSerialPort::SerialPortError e = port_.error();
            const std::string why = port_.errorString().toStdString();
            port_.clearError();
            if (e == QSerialPort::PermissionError)
                setFault(kCommFaultPortOpen, path_ + " is in use by another program or not open to this user: " + why);
            else if (e == QSerialPort::DeviceNotFoundError)
                setFault(kCommFaultInvalidPort, "there is no device " + path_);
            else if (!isTerminal(path_))
                setFault(kCommFaultInvalidPort, path_ + " is not a serial device");
            else
                setFault(kCommFaultDeviceUnavailable, why);
            return;
        }
        // Qt opening the device does not settle that it is a terminal, so the open descriptor
        // itself is asked.
        if (!::isatty(static_cast<int>(port_.handle()))) {
            port_.close();
            setFault(kCommFaultInvalidPort, path_ + " is not a serial device");
            return;
        }
        // Done before the input is discarded, so bytes received at an earlier speed go too.
        applySettings();
        // Bytes sent while the port was closed are not this session's.
        port_.clear(QSerialPort::Input);
        // Empties what Qt itself still has buffered.
        port_.readAll();
    }
    bool portOpen() const override { return port_.isOpen(); }

    // 0 stands for everything waiting; a negative length is taken as 0.
    void setInputLen(int n) override { inputLen_ = n < 0 ? 0 : n; }
    int inputLen() const override { return inputLen_; }

    std::string input() override
    {
        if (!port_.isOpen()) {
            closedFault();
            return {};
        }
        // With a length of 0, want is -1 and everything is read. With a length of 5 and 3 bytes
        // buffered, the device is polled first, then up to 5 bytes are returned, fewer if no more
        // came.
        const qint64 want = inputLen_ == 0 ? -1 : inputLen_;
        if (want < 0 || port_.bytesAvailable() < want) {
            // Moves bytes from the system into Qt's buffer without waiting. It can also raise
            // readyRead, so the receive handler may run inside this call unless it is already
            // running.
            if (waitingInDevice() > 0) port_.waitForReadyRead(0);
            // The poll can hit a device error, and lost() then closes the port.
            if (!port_.isOpen()) return {};
        }
        const QByteArray b = want < 0 ? port_.readAll() : port_.read(want);
        // Built with an explicit size, so zero bytes in the data do not cut it short.
        return std::string(b.constData(), static_cast<size_t>(b.size()));
    }

    void output(std::string_view bytes) override
    {
        if (!port_.isOpen()) {
            closedFault();
            return;
        }
        if (port_.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0) {
            lost(port_.errorString().toStdString());
            return;
        }
        port_.flush();
        // The port is tested again because a failing flush closes it through lost(). The wait
        // lasts at most 2000 ms, and bytes still queued after it stay with Qt.
        if (port_.isOpen() && port_.bytesToWrite() > 0) port_.waitForBytesWritten(2000);
    }

    int inBufferCount() override
    {
        if (!port_.isOpen()) {
            closedFault();
            return 0;
        }
        // With 3 bytes in Qt's buffer and 5 still in the system's, the count is 8. A device that
        // cannot give its number is treated as failed and the port is closed.
        const int inDevice = waitingInDevice();
        if (inDevice < 0) {
            setFault(kCommFaultCountWaiting);
            port_.close();
            return 0;
        }
        return static_cast<int>(port_.bytesAvailable()) + inDevice;
    }

    void setRTSEnable(bool on) override
    {
        // A pseudo-terminal has no modem lines: its refusal is not a fault.
        if (port_.isOpen()) port_.setRequestToSend(on);
        port_.clearError();
    }
    void setDTREnable(bool on) override
    {
        if (port_.isOpen()) port_.setDataTerminalReady(on);
        port_.clearError();
    }
    bool ctsHolding() override { return port_.isOpen() && (port_.pinoutSignals() & QSerialPort::ClearToSendSignal); }
    bool dsrHolding() override
    {
        return port_.isOpen() && (port_.pinoutSignals() & QSerialPort::DataSetReadySignal);
    }

    // An empty handler turns receive events off; the bytes still wait for input().
    void setReceiveHandler(std::function<void(int)> handler) override { handler_ = std::move(handler); }
    std::string devicePath() const override { return path_.empty() ? owner_.devicePath(commPort_) : path_; }

private:
    // Bytes the system holds for the port that Qt has not read yet; -1 when
    // it cannot say.
    int waitingInDevice()
    {
        int n = 0;
        if (::ioctl(static_cast<int>(port_.handle()), FIONREAD, &n) != 0) return -1;
        return n;
    }

    // Missing fields are padded with empty ones, which fall back to defaults: "19200,e" gives
    // 19200 baud, even parity, 8 data bits and 1 stop bit.
    void applySettings()
    {
        // "baud,parity,data bits,stop bits"
        QStringList parts = QString::fromStdString(settings_).split(',');
        while (parts.size() < 4) parts << QString();
        bool ok = false;
        const int baud = parts[0].trimmed().toInt(&ok);
        // An unreadable or non-positive speed leaves the port's current one in place.
        if (ok && baud > 0) port_.setBaudRate(baud);
        // Just the first letter counts, in either case, so "Even" and "e" mean the same. Letters
        // not listed below mean no parity.
        const QChar parity = parts[1].trimmed().isEmpty() ? QChar('N') : parts[1].trimmed().at(0).toUpper();
        port_.setParity(parity == 'E'   ? QSerialPort::EvenParity
                        : parity == 'O' ? QSerialPort::OddParity
                        : parity == 'M' ? QSerialPort::MarkParity
                        : parity == 'S' ? QSerialPort::SpaceParity
                                        : QSerialPort::NoParity);
        // Text that is no number reads as 0 and so ends up as 8 data bits.
        const int bits = parts[2].trimmed().toInt();
        port_.setDataBits(bits == 5 ? QSerialPort::Data5 : bits == 6 ? QSerialPort::Data6
                          : bits == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
        const QString stop = parts[3].trimmed();
        port_.setStopBits(stop == "2" ? QSerialPort::TwoStop : stop == "1.5" ? QSerialPort::OneAndHalfStop
                                                                              : QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        port_.clearError();
    }

    // A closed port refuses; when it closed because the device went away,
    // that fault stays the one reported.
    void closedFault()
    {
        if (fault() != kCommFaultDeviceUnavailable) setFault(kCommFaultPortClosed);
    }

    void lost(const std::string& why)
    {
        // Recorded before the close, so later calls on the closed port find this fault and
        // closedFault() leaves it standing.
        setFault(kCommFaultDeviceUnavailable, why);
        // Qt repeats a read error without end once the far end is gone.
        if (port_.isOpen()) port_.close();
    }

    void receiveEvent()
    {
        // Data arriving while the handler runs starts no second call. No event is queued for it,
        // but the bytes stay readable through input().
        if (!handler_ || inHandler_) return;
        inHandler_ = true;
        // Called through a copy, so a handler that replaces itself does not destroy the function
        // being run.
        auto h = handler_;
        h(kCommEventReceive);
        inHandler_ = false;
    }

    SerialPorts& owner_;
    QSerialPort port_;
    int commPort_ = 1;
    int inputLen_ = 0;
    std::string settings_ = kSettings9600;
    // The device of the latest opening attempt, kept after the port closes; empty before the
    // first.
    std::string path_;
    std::function<void(int)> handler_;
    bool inHandler_ = false;
};

class QtSerialBackend : public SerialBackend {
public:
    std::unique_ptr<SerialPort> create(SerialPorts& ports) override { return std::make_unique<QtSerialPort>(ports); }
    std::vector<std::string> systemDevices() override
    {
        std::vector<std::string> paths;
        // systemLocation() gives the full path, such as /dev/ttyS0, where portName() would give
        // ttyS0.
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            paths.push_back(info.systemLocation().toStdString());
        return paths;
    }
};

} // namespace

} // namespace zl

extern "C" __attribute__((visibility("default"))) zl::SerialBackend* zlMakeSerialBackend()
{
    // The caller takes ownership of the new backend, which holds no state of its own.
    return new zl::QtSerialBackend;
}
