// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The additional sites panel Frame2: six further addresses that open at
// start-up, each in a new window of its own, kept in section Startup1. The
// panel is a band of the lower rebar, hidden until the Options menu asks for it.
#include <QHash>
#include <QObject>

#include <vector>

class FrameHost;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace settings {
struct Key;
}

namespace sites {

struct AdditionalSiteEntry {
    const char *box;
    const char *check;
    const settings::Key *address;
    const settings::Key *onOff;
};

const std::vector<AdditionalSiteEntry> &additionalSiteEntries();

class AdditionalSitesPanel : public QObject {
    Q_OBJECT
public:
    explicit AdditionalSitesPanel(FrameHost &frame);

    QLineEdit *box(const char *name) const;
    QCheckBox *check(const char *name) const;
    QPushButton *saveButton() const { return command7_; }
    QPushButton *closeButton() const { return command6_; }
    QLabel *warning() const { return warning_; }

    void LoadExtras();
    void ShowAddSites_Click();
    void Command7_Click();
    void Command6_Click();

private:
    // The named controls, as the program and its tests address them.
    QHash<QString, QLineEdit *> boxes_;
    QHash<QString, QCheckBox *> checks_;
    FrameHost &frame_;
    QLabel *warning_;
    QPushButton *command7_;
    QPushButton *command6_;
};

} // namespace sites
