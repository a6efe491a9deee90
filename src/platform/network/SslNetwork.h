// The Network service on QSslSocket. Waits run a local event loop, so the
// windows stay alive while a mail goes out (one thread). Built as the module
// zephlog-network.so, which the program loads when it first connects
// (platform/QtNetwork.h).
#pragma once

#include "core/Network.h"

namespace zl {

class SslNetwork : public Network {
public:
    std::unique_ptr<NetConnection> connect(const std::string& host, int port, double seconds,
                                           std::string& error, Cancellation* cancel) override;
};

} // namespace zl
