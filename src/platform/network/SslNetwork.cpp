/*
 * Opens a socket to a host and hands it out as a connection that can receive, send and switch to
 * TLS. Each wait runs a local event loop that ends on a socket signal, on the timer or on
 * cancellation. The result is then read from the socket's state, not from which signal ended the
 * loop. Methods that fail leave their reason in error_, which error() returns. Because other
 * events run during a wait, code elsewhere in the program can be entered before a call returns.
 */
#include "platform/network/SslNetwork.h"

#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "core/Cancellation.h"

namespace zl {

namespace {

// Owns the socket but merely borrows the Cancellation, which may be null and otherwise has to
// outlive the connection.
class QtConnection : public NetConnection {
public:
    QtConnection(std::unique_ptr<QSslSocket> socket, Cancellation* cancel)
        : socket_(std::move(socket)), cancel_(cancel)
    {
    }
    ~QtConnection() override { close(); }

    Wait receive(std::string& into, double seconds) override
    {
        // Bytes already buffered are handed out without waiting, even if the peer has since
        // closed. The closed result comes once the buffer is empty.
        if (socket_->bytesAvailable() == 0) {
            if (socket_->state() != QAbstractSocket::ConnectedState)
                return closedWith(socket_->errorString());
            waitFor(seconds, [this] { return socket_->bytesAvailable() > 0 || !connected(); },
                    {SIGNAL(readyRead()), SIGNAL(disconnected()), SIGNAL(errorOccurred(QAbstractSocket::SocketError))});
        }
        // Read however the wait ended: bytes that arrived together with the disconnect still reach
        // the caller, and the next call reports the close.
        const QByteArray bytes = socket_->readAll();
        if (!bytes.isEmpty()) {
            into.append(bytes.constData(), static_cast<size_t>(bytes.size()));
            return Wait::Data;
        }
        if (!connected())
            return closedWith(socket_->errorString());
        // A cancelled wait on an open connection also ends here, so the caller tells the two apart
        // by asking its Cancellation.
        return Wait::TimedOut;
    }

    // Success means the socket reports nothing left to write. It does not mean that the server has
    // read the bytes or accepted them.
    bool send(const std::string& bytes, double seconds) override
    {
        if (!connected()) {
            error_ = socket_->errorString().toStdString();
            return false;
        }
        if (socket_->write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
            error_ = socket_->errorString().toStdString();
            return false;
        }
        waitFor(seconds, [this] { return socket_->bytesToWrite() == 0 || !connected(); },
                {SIGNAL(bytesWritten(qint64)), SIGNAL(encryptedBytesWritten(qint64)), SIGNAL(disconnected()),
                 SIGNAL(errorOccurred(QAbstractSocket::SocketError))});
        // Tested before the queue, because a lost connection also ends the wait and its own error
        // says more than a timeout would.
        if (!connected()) {
            error_ = socket_->errorString().toStdString();
            return false;
        }
        if (socket_->bytesToWrite() > 0) {
            error_ = cancelled() ? "cancelled" : "the server took nothing in time";
            return false;
        }
        return true;
    }

    bool startTls(const std::string& host, const TlsTrust& trust, double seconds) override
    {
        if (!QSslSocket::supportsSsl()) {
            error_ = "this computer offers no TLS";
            return false;
        }
        QSslConfiguration config = socket_->sslConfiguration();
        // Extra certificates add to the system's authorities and do not replace them. A file that
        // yields no certificate fails the call before the handshake starts.
        QList<QSslCertificate> authorities = QSslConfiguration::systemCaCertificates();
        for (const std::string& file : trust.extraCertificates) {
            const QList<QSslCertificate> extra = QSslCertificate::fromPath(QString::fromStdString(file));
            if (extra.isEmpty()) {
                error_ = "the certificate file \"" + file + "\" could not be read";
                return false;
            }
            authorities += extra;
        }
        config.setCaCertificates(authorities);
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        socket_->setSslConfiguration(config);
        QString sslErrors;
        QObject::connect(socket_.get(), &QSslSocket::sslErrors, socket_.get(), [&sslErrors](const QList<QSslError>& list) {
            for (const QSslError& e : list)
                sslErrors += (sslErrors.isEmpty() ? QString() : QStringLiteral("; ")) + e.errorString();
        });
        // The name the server's certificate has to match. It must be set before the handshake
        // begins.
        socket_->setPeerVerifyName(QString::fromStdString(host));
        socket_->startClientEncryption();
        waitFor(seconds, [this] { return socket_->isEncrypted() || !connected(); },
                {SIGNAL(encrypted()), SIGNAL(disconnected()), SIGNAL(errorOccurred(QAbstractSocket::SocketError))});
        // The handler writes to a local string by reference, so it has to be gone before this
        // method returns.
        QObject::disconnect(socket_.get(), &QSslSocket::sslErrors, nullptr, nullptr);
        if (socket_->isEncrypted())
            return true;
        // The most specific reason comes first. Certificate faults win, joined as "first; second";
        // then cancellation; then a connection still up, which means time ran out; and last the
        // socket's own error.
        error_ = !sslErrors.isEmpty() ? sslErrors.toStdString()
                 : cancelled()        ? std::string("cancelled")
                 : connected()        ? std::string("the server did not finish the handshake in time")
                                      : socket_->errorString().toStdString();
        // A failed handshake ends the connection, so nothing can go out on it unencrypted
        // afterwards.
        socket_->abort();
        return false;
    }

    std::string error() const override { return error_; }

    void close() override
    {
        if (socket_ && socket_->state() != QAbstractSocket::UnconnectedState) {
            socket_->disconnectFromHost();
            // disconnectFromHost() lingers while bytes are still queued; abort() then drops them,
            // so closing does not wait for the peer.
            if (socket_->state() != QAbstractSocket::UnconnectedState)
                socket_->abort();
        }
    }

private:
    bool connected() const { return socket_->state() == QAbstractSocket::ConnectedState; }
    bool cancelled() const { return cancel_ && cancel_->requested(); }

    Wait closedWith(const QString& why)
    {
        error_ = why.isEmpty() ? std::string("the connection was closed") : why.toStdString();
        return Wait::Closed;
    }

    // Runs the event loop until `done`, `seconds` have passed or the wait
    // is cancelled; each of `wakers` (signals of the socket) looks at `done`
    // again. The mail server is the peer of an exchange: the e-mail
    // window's send runs as its window's step, never inside a command.
    void waitFor(double seconds, const std::function<bool()>& done, std::initializer_list<const char*> wakers)
    {
        // Tested before the loop starts: if the condition already holds, no further signal may
        // come to wake it.
        if (done() || cancelled())
            return;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        for (const char* waker : wakers)
            QObject::connect(socket_.get(), waker, &loop, SLOT(quit()));
        // Declared after the loop, so it is destroyed first and its callback cannot reach a loop
        // that is gone.
        Cancellation::Waiting waiting(cancel_, [&loop] { loop.quit(); });
        // A waker shows that something happened, not that the wait is over: a few bytes written
        // may leave more queued. So the condition is tested again after each wake.
        while (!done() && !cancelled()) {
            timer.start(static_cast<int>(std::max(0.0, seconds) * 1000));
            loop.exec();
            if (!timer.isActive())
                break;   // the time ran out
            // Carries the rest of the time into the next round, so wakes do not extend the limit.
            // With 10 seconds given and a wake after 4, the timer restarts with 6000 ms.
            seconds = timer.remainingTime() / 1000.0;
        }
    }

    std::unique_ptr<QSslSocket> socket_;
    Cancellation* cancel_;
    std::string error_;
};

} // namespace

std::unique_ptr<NetConnection> SslNetwork::connect(const std::string& host, int port, double seconds,
                                                   std::string& error, Cancellation* cancel)
{
    if (cancel && cancel->requested()) {
        error = "cancelled";
        return nullptr;
    }
    auto socket = std::make_unique<QSslSocket>();
    socket->connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
    if (socket->state() != QAbstractSocket::ConnectedState) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(socket.get(), &QAbstractSocket::connected, &loop, &QEventLoop::quit);
        QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
        Cancellation::Waiting waiting(cancel, [&loop] { loop.quit(); });
        // A negative limit counts as 0, which would otherwise give the timer an invalid interval.
        timer.start(static_cast<int>(std::max(0.0, seconds) * 1000));
        loop.exec();
    }
    if (socket->state() != QAbstractSocket::ConnectedState) {
        // UnknownSocketError is what a socket holds before any error has occurred, so here it
        // means that the timer ended the wait.
        error = cancel && cancel->requested() ? std::string("cancelled")
                : socket->error() == QAbstractSocket::UnknownSocketError
                    ? std::string("no answer in time")
                    : socket->errorString().toStdString();
        socket->abort();
        return nullptr;
    }
    return std::make_unique<QtConnection>(std::move(socket), cancel);
}

} // namespace zl

// The module's one entry: the program loads the module and calls it when it
// first connects (QtNetwork).
extern "C" __attribute__((visibility("default"))) zl::Network* zlMakeNetwork()
{
    // Created with new and kept nowhere here, so the caller takes ownership. C linkage keeps the
    // symbol's name plain for lookup in the loaded module.
    return new zl::SslNetwork;
}
