/*
 * Defines the logging category declared in the header, named pathlark.sites.
 */
#include "sites/sites_logging.h"

Q_LOGGING_CATEGORY(lcSites, "pathlark.sites")
