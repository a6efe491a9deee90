// The Network service on QSslSocket. Waits run a local event loop, so the
// windows stay alive while a mail goes out (one thread).
#pragma once

#include "core/Network.h"

namespace zl {

class QtNetwork : public Network {
public:
    std::unique_ptr<NetConnection> connect(const std::string& host, int port, double seconds,
                                           std::string& error) override;
};

} // namespace zl
