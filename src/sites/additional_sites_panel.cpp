// SPDX-License-Identifier: GPL-3.0-or-later
#include "sites/additional_sites_panel.h"

#include "shell/app_context.h"
#include "shell/frame_host.h"
#include "shell/rebar.h"
#include "shell/settings_keys.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "sites/check_value.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sites {

const std::vector<AdditionalSiteEntry> &additionalSiteEntries()
{
    namespace s1 = settings::startup1;
    // The widget names double as lookup keys for box() and check(), so their uneven letter case
    // matters. The order sets the grid position, the order in which windows open, and which box
    // gets the focus.
    static const std::vector<AdditionalSiteEntry> entries{
        {"SITE1", "Check1", &s1::sone, &s1::c1},   {"SITE2", "Check2", &s1::stwo, &s1::c2},
        {"SITE3", "Check3", &s1::sthree, &s1::c3}, {"site4", "Check4", &s1::sfour, &s1::c4},
        {"site5", "Check5", &s1::sfive, &s1::c5},  {"SiTe6", "Check6", &s1::scool, &s1::c6},
    };
    return entries;
}

AdditionalSitesPanel::AdditionalSitesPanel(FrameHost &frame) : QObject(frame.frameWindow()), frame_(frame)
{
    setObjectName(QStringLiteral("additionalSitesPanel"));
    QGroupBox *panel = frame_.frame2();
    auto *column = new QVBoxLayout(panel);
    warning_ = new QLabel(
        QStringLiteral("Not recommended unless you have a high-speed Internet / Intranet connection."), panel);
    // Blue on a light palette, as a link is; a dark palette gives links a
    // colour that can be read on it.
    warning_->setForegroundRole(QPalette::Link);
    column->addWidget(warning_);

    // Entries 1 to 3 on the left, 4 to 6 on the right.
    auto *grid = new QGridLayout;
    const auto &entries = additionalSiteEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto *box = new QLineEdit(panel);
        box->setObjectName(QString::fromLatin1(entries[i].box));
        boxes_.insert(box->objectName(), box);
        auto *on = new QCheckBox(panel);
        on->setObjectName(QString::fromLatin1(entries[i].check));
        // The controls have no labels; named after the panel alone, all
        // twelve would sound alike.
        box->setAccessibleName(QStringLiteral("Additional site %1").arg(i + 1));
        on->setAccessibleName(QStringLiteral("Load additional site %1 at startup").arg(i + 1));
        checks_.insert(on->objectName(), on);
        const int row = static_cast<int>(i % 3);
        const int column0 = static_cast<int>(i / 3) * 2;
        grid->addWidget(box, row, column0);
        grid->addWidget(on, row, column0 + 1);
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    column->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    // Alt+S belongs to the frame's Surfing menu, and two owners of one key
    // leave it doing nothing; the panel saves with Alt+A.
    command7_ = new QPushButton(QStringLiteral("S&ave"), panel);
    command7_->setObjectName(QStringLiteral("Command7"));
    command6_ = new QPushButton(QStringLiteral("&Close"), panel);
    command6_->setObjectName(QStringLiteral("Command6"));
    buttons->addStretch(1);
    buttons->addWidget(command7_);
    buttons->addWidget(command6_);
    column->addLayout(buttons);

    connect(command7_, &QPushButton::clicked, this, &AdditionalSitesPanel::Command7_Click);
    connect(command6_, &QPushButton::clicked, this, &AdditionalSitesPanel::Command6_Click);
}

// A name missing from the table gives a null pointer, and callers use the result unchecked, so
// pass only names from additionalSiteEntries().
QLineEdit *AdditionalSitesPanel::box(const char *name) const
{
    return boxes_.value(QString::fromLatin1(name));
}

QCheckBox *AdditionalSitesPanel::check(const char *name) const
{
    return checks_.value(QString::fromLatin1(name));
}

void AdditionalSitesPanel::LoadExtras()
{
    SettingsStore &store = frame_.context().settings();
    const auto &entries = additionalSiteEntries();
    // A stored number no check box can hold leaves the box as the panel made it.
    for (const AdditionalSiteEntry &entry : entries)
        (void)loadCheckValue(check(entry.check), store.get(*entry.onOff));
    QStringList addresses;
    for (const AdditionalSiteEntry &entry : entries)
        addresses.append(store.get(*entry.address));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const AdditionalSiteEntry &entry = entries[i];
        box(entry.box)->setText(addresses[static_cast<qsizetype>(i)]);
        if (checkValue(check(entry.check)) != 1)
            continue;
        // A window of its own that no slot refers to: closing it is final.
        BrowserWindow *window = frame_.createBrowserWindow();
        if (!window)
            continue;
        window->showWindow();
        // An empty box is no address: its window opens blank, and nothing is told.
        (void)window->web()->Navigate(box(entry.box)->text());
        window->maximize();
    }
}

void AdditionalSitesPanel::ShowAddSites_Click()
{
    frame_.additionalSitesBand().setVisible(true);
    // Ready to type, as the menu item's "Edit" promises.
    box(additionalSiteEntries().front().box)->setFocus(Qt::OtherFocusReason);
}

void AdditionalSitesPanel::Command7_Click()
{
    SettingsStore &store = frame_.context().settings();
    const auto &entries = additionalSiteEntries();
    // A failed write is told by the store's saveFailed; the boxes keep what
    // was typed, and the panel closes all the same.
    for (const AdditionalSiteEntry &entry : entries)
        (void)store.save(*entry.onOff, QString::number(checkValue(check(entry.check))));
    for (const AdditionalSiteEntry &entry : entries)
        (void)store.save(*entry.address, box(entry.box)->text());
    frame_.additionalSitesBand().setVisible(false);
}

void AdditionalSitesPanel::Command6_Click()
{
    // The edits stay in the boxes: reopening the panel in this run shows them.
    frame_.additionalSitesBand().setVisible(false);
}

} // namespace sites
