#include "store/db_logging.h"

Q_LOGGING_CATEGORY(lcDb, "pathlark.db")
