// A window just shown or made active does its activation work from the
// event loop, and input that comes meanwhile waits behind that work. The
// user's click comes to a window done with it: a test waits for that here
// before it clicks or types. False when input still waits after `ms`.
#pragma once

#include <QCoreApplication>
#include <QTest>

#include "platform/CommandWatch.h"

namespace zl::test {

inline bool activationSettled(int ms = 5000)
{
    auto* app = dynamic_cast<CommandApplication*>(QCoreApplication::instance());
    if (!app)
        return true;
    QCoreApplication::processEvents();
    return QTest::qWaitFor([app] { return app->inputSettled(); }, ms);
}

} // namespace zl::test
