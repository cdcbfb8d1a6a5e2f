/*
 * Defines the logging category that the Navigator layer's sources share.
 */
#include "navigator/navigator_logging.h"

Q_LOGGING_CATEGORY(lcNavigator, "pathlark.navigator")
