// SPDX-License-Identifier: GPL-3.0-or-later
#include "shutdown.h"

#include "platform/services.h"
#include "window_list.h"

Shutdown::Shutdown(OpenWindowList &windows, platform::ProcessControl &process) : windows_(windows), process_(process)
{
}

void Shutdown::ShutdownApp(const QString &keepName)
{
    emit beginning();
    if (shuttingDown_)
        return;
    // Set before the windows close: a close handler that calls ShutdownApp again must find it
    // true, or the unloading would start over inside itself.
    shuttingDown_ = true;
    windows_.unloadAllBut(keepName);
    process_.endNow();
}
