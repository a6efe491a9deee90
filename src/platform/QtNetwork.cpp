#include "platform/QtNetwork.h"

#include "platform/PlatformModule.h"

namespace zl {

QtNetwork::QtNetwork() = default;
QtNetwork::~QtNetwork() = default;

std::unique_ptr<NetConnection> QtNetwork::connect(const std::string& host, int port, double seconds,
                                                  std::string& error)
{
    if (!tried_) {
        tried_ = true;
        network_ = MakeFromModule<Network>("zephlog-network.so", "zlMakeNetwork", loadError_);
    }
    if (!network_) {
        error = "The network cannot be used: " + loadError_;
        return nullptr;
    }
    return network_->connect(host, port, seconds, error);
}

} // namespace zl
