#pragma once
// The logging category of the page stores and their dialogs.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcDb)
