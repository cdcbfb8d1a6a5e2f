// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

class QObject;
class QWebEngineProfile;

// A web profile kept on disk under the user's data directory, so cookies,
// logins and history survive a restart. Each name is a separate profile.
// Its pages keep local files local, and the windows their scripts open come
// to the program to decide.
QWebEngineProfile *createPersistentProfile(const QString &name, QObject *parent);
