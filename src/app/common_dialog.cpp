/*
 * Runs the open-file dialog, starting from the last file chosen.
 */
#include "common_dialog.h"

#include "platform/dialog_start.h"
#include "platform/services.h"

bool CommonDialog::ShowOpen(QWidget *parent)
{
    const auto chosen = dialogs_.openFile(parent, platform::dialogStartForLastFile(fileName_));
    // A cancelled dialog leaves the earlier file name in place.
    if (!chosen)
        return false;
    fileName_ = *chosen;
    return true;
}
