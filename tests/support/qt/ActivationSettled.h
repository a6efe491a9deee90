// A window just shown or made active does its activation work from the
// event loop, and input that comes meanwhile waits behind that work. The
// user's click comes to a window done with it: a test waits for that here
// before it clicks or types. False when input still waits after `ms`.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/CommandWatch.h"

namespace zl::test {

inline bool activationSettled(int ms = 5000)
{
    auto* app = dynamic_cast<CommandApplication*>(QCoreApplication::instance());
    if (!app)
        return true;
    QElapsedTimer waited;
    waited.start();
    QCoreApplication::processEvents();
    while (!app->inputSettled()) {
        if (waited.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace zl::test
