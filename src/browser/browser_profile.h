#pragma once
#include <QString>

class QObject;
class QWebEngineProfile;

// A web profile kept on disk under the user's data directory, so cookies,
// logins and history survive a restart. Each name is a separate profile.
QWebEngineProfile *createPersistentProfile(const QString &name, QObject *parent);
