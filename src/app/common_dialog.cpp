#include "common_dialog.h"

#include "platform/services.h"

bool CommonDialog::ShowOpen(QWidget *parent)
{
    const auto chosen = dialogs_.openFile(parent, fileName_);
    if (!chosen)
        return false;
    fileName_ = *chosen;
    return true;
}
