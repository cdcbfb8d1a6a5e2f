// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the browser windows of a run in the session file (platform/
// session_file.h) and brings them back at the next start: after a run that
// did not end, when the user says so; every start, with Options > Restore
// Windows at Start-up. The help window, the Navigator window and the
// program's other windows are not kept.
#include "platform/session_file.h"
#include "shell/menu_handlers.h"

#include <QObject>
#include <QString>
#include <QTimer>

class BrowserWindow;
class MainFrame;

class SessionKeeper : public QObject {
    Q_OBJECT
public:
    // Changes are written at most this often: a window dragged across the
    // frame moves hundreds of times, and a page's redirects come in bursts.
    static constexpr int WriteDelayMs = 1000;

    SessionKeeper(MainFrame &frame, QString sessionFile, QObject *parent = nullptr);

    // The user's own folder: QStandardPaths::AppDataLocation.
    static QString defaultFilePath();

    // After the load sequence: reads what the last run left, restores it
    // (asking first unless the option says always), and keeps this run's
    // windows from then on. A copy started beside a running one keeps
    // nothing: the file is the running copy's.
    void resumeAfterLoad();
    // The program ends as the user asked: the windows as they are now, the
    // run marked as ended, and nothing written after.
    void endCleanly();

    MenuHandlers menuHandlers();

protected:
    // A browser window's child window moved, resized, shown or hidden.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(BrowserWindow *window);
    void changed();
    void writeNow(bool endedCleanly);
    platform::SessionRecord snapshot() const;
    void restore(const platform::SessionRecord &session);
    bool askToRestore();
    // Options > Restore Windows at Start-up, as the settings hold it.
    bool restoresAlways() const;
    void restoreAtStartChosen();

    MainFrame &frame_;
    QString path_;
    QTimer writeTimer_{this};
    bool recording_ = false;
    bool ended_ = false;
};
