// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/db_logging.h"

// Defines the one category object behind lcDb, which logging rules address as pathlark.db.
Q_LOGGING_CATEGORY(lcDb, "pathlark.db")
