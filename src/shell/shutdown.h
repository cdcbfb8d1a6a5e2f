// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shutdown routine ShutdownApp and its ShuttingDown flag. What must close
// before the windows go (the Navigator object the Navigator window sent to the
// tray) is its owner's business: it listens to beginning().
#include <QObject>
#include <QString>

class OpenWindowList;
namespace platform {
class ProcessControl;
}

class Shutdown : public QObject {
    Q_OBJECT
public:
    Shutdown(OpenWindowList &windows, platform::ProcessControl &process);

    // Set by the first run of ShutdownApp, never cleared.
    bool isShuttingDown() const { return shuttingDown_; }

    // Closes every loaded window whose name differs from keepName, newest
    // first, and ends the process. Entered again while it runs, it returns
    // at once after beginning().
    void ShutdownApp(const QString &keepName);

signals:
    // The first step of every run, a run entered again included.
    void beginning();

private:
    OpenWindowList &windows_;
    platform::ProcessControl &process_;
    bool shuttingDown_ = false;
};
