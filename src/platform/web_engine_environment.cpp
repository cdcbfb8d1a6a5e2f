// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_engine_environment.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <unistd.h>

namespace platform {

void prepareWebEngineEnvironment()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // No phoning home: component updates and background fetches only fail
    // (and slow the start) on machines without a route to the outside.
    for (const char *flag : {"--disable-background-networking", "--disable-component-update"}) {
        if (!flags.contains(flag))
            flags += QByteArray(flags.isEmpty() ? "" : " ") + flag;
    }
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && !flags.contains("--disable-gpu"))
        flags += " --disable-gpu";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

} // namespace platform
