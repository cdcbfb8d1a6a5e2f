// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up pages: LoadSites opens the category windows that are switched
// on, each on its own address or its category's default page, and the
// Options menu opens the Startup Options dialog Form2 that edits them.
#include "shell/form_holder.h"
#include "sites/startup_options_dialog.h"

#include <QObject>

class FrameHost;

namespace sites {

class StartupPages : public QObject {
    Q_OBJECT
public:
    explicit StartupPages(FrameHost &frame);

    // Loads Form2 if it is not loaded and shows it modally.
    void Options_Click();
    // Opens the start-up pages, reading them from Form2 (loaded hidden if need be).
    void LoadSites();

    // The Form2 instance, loading it hidden if it is not loaded.
    StartupOptionsDialog *form2() { return form2_.get(); }
    StartupOptionsDialog *loadedForm2() const { return form2_.loaded(); }

    // The page an entry opens while its address box is empty.
    QString defaultAddress(const StartupEntry &entry) const;

private:
    void openEntry(const StartupEntry &entry, StartupOptionsDialog *form);

    FrameHost &frame_;
    FormHolder<StartupOptionsDialog> form2_;
};

} // namespace sites
