// SPDX-License-Identifier: GPL-3.0-or-later
#include "sites/sites_logging.h"

// Defines the function lcSites(); Qt's logging rules select its messages by "pathlark.sites".
Q_LOGGING_CATEGORY(lcSites, "pathlark.sites")
