// TCP connections for the mail sender: connect, send, wait for what the far
// end answers, and switch a connection to TLS (STARTTLS). Every wait lets
// the event loop run (one thread) and ends at its time-out, or at once when
// the connection's Cancellation is requested (the wait then fails as if
// the time had run out).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace zl {

class Cancellation;

struct TlsTrust {
    // Certificate files (PEM) trusted besides the system's certificate
    // authorities (a test's own server, a shop's own mail server).
    std::vector<std::string> extraCertificates;
};

class NetConnection {
public:
    virtual ~NetConnection() = default;

    enum class Wait { Data, TimedOut, Closed };
    // Appends what arrives to `into`, waiting at most `seconds` for the
    // first bytes. Closed: the far end closed the connection or it failed
    // (error() says why).
    virtual Wait receive(std::string& into, double seconds) = 0;
    // Queues `bytes` and waits until they have left (at most `seconds`);
    // false with error() when they could not be sent.
    virtual bool send(const std::string& bytes, double seconds) = 0;
    // Turns the connection into a TLS connection to `host`, the server's
    // certificate checked against the system's authorities and `trust`;
    // false, with error(), when the handshake or the check fails.
    virtual bool startTls(const std::string& host, const TlsTrust& trust, double seconds) = 0;
    virtual std::string error() const = 0;
    virtual void close() = 0;
};

class Network {
public:
    virtual ~Network() = default;
    // A connection to `host` (a name or a numeric address) at `port`;
    // nullptr, with `error` set, when it cannot be made within `seconds`.
    // `cancel` (may be null) ends this wait and every wait of the
    // connection when it is requested.
    virtual std::unique_ptr<NetConnection> connect(const std::string& host, int port, double seconds,
                                                   std::string& error, Cancellation* cancel) = 0;
};

} // namespace zl
