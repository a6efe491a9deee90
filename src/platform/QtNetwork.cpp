/*
 * Passes connection requests to the network module, which get() supplies; without a module the
 * caller receives nullptr and the loader's reason in the error text.
 */
#include "platform/QtNetwork.h"

namespace zl {

QtNetwork::QtNetwork() = default;
QtNetwork::~QtNetwork() = default;

std::unique_ptr<NetConnection> QtNetwork::connect(const std::string& host, int port, double seconds,
                                                  std::string& error, Cancellation* cancel)
{
    Network* network = network_.get();
    if (!network) {
        error = "The network cannot be used: " + network_.error();
        return nullptr;
    }
    return network->connect(host, port, seconds, error, cancel);
}

} // namespace zl
