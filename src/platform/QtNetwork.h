// The Network service of the running program. Qt Network and the libraries
// below it (Kerberos, the proxy lookup) are loaded when the first connection
// is made, not at every start: the sockets come in the module
// zephlog-network.so (platform/network, on QSslSocket).
#pragma once

#include <memory>

#include "core/Network.h"
#include "platform/PlatformModule.h"

namespace zl {

class QtNetwork : public Network {
public:
    QtNetwork();
    ~QtNetwork() override;

    // nullptr with the reason the module could not be loaded in `error`.
    std::unique_ptr<NetConnection> connect(const std::string& host, int port, double seconds,
                                           std::string& error, Cancellation* cancel) override;

private:
    LazyModule<Network> network_{"zephlog-network.so", "zlMakeNetwork"};
};

} // namespace zl
