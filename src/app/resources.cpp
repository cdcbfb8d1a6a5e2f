/*
 * Makes the compiled-in pathlark resources available under their :/ paths.
 */
#include "resources.h"

#include <QtGlobal>

void initPathlarkResources()
{
    Q_INIT_RESOURCE(pathlark);
}
