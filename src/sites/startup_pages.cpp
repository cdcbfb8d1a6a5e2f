// SPDX-License-Identifier: GPL-3.0-or-later
#include "sites/startup_pages.h"

#include "shell/app_context.h"
#include "shell/frame_host.h"
#include "browser/browser_window.h"
#include "browser/web_view.h"
#include "sites/check_value.h"
#include "sites/default_pages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

namespace sites {

namespace {

// Intranet, tools, search, IT news, newsgroups, news, business: the business
// window comes last, so it is the one in front when the frame is restored.
constexpr std::size_t kOpeningOrder[] = {6, 2, 3, 5, 4, 0, 1};

} // namespace

StartupPages::StartupPages(FrameHost &frame)
    : QObject(frame.frameWindow()), frame_(frame), form2_([this] {
          AppContext &context = frame_.context();
          auto *dialog = new StartupOptionsDialog(
              context.settings(), context.cd1(),
              // The file dialog is the program's one shared dialog: it keeps
              // the name last chosen when this form goes.
              [this] { form2_.discard(); }, [this](const StartupEntry &entry) { return defaultAddress(entry); },
              frame_.frameWindow());
          context.windows().add(dialog->objectName(), dialog);
          dialog->Form_Load();
          return dialog;
      })
{
    setObjectName(QStringLiteral("startupPages"));
}

void StartupPages::Options_Click()
{
    form2_.get()->exec();
}

QString StartupPages::defaultAddress(const StartupEntry &entry) const
{
    if (entry.defaultPage)
        return defaultStartupPage(*entry.defaultPage);
    return intranetDefaultPage(frame_.context().appDir());
}

void StartupPages::LoadSites()
{
    const QPointer<StartupOptionsDialog> form = form2_.get();
    const std::span<const StartupEntry> entries = startupEntries();
    for (std::size_t index : kOpeningOrder)
        openEntry(entries[index], form);
}

void StartupPages::openEntry(const StartupEntry &entry, StartupOptionsDialog *form)
{
    const QString slot = QString::fromLatin1(entry.slot);
    // Without the form the check cannot be read, and a check that cannot be
    // read lets the page open.
    int on = 1;
    if (form)
        on = checkValue(form->check(entry.check));
    if (on != 1)
        return;
    // Shown the way a child window is shown: with the frame, and in front, so
    // the last one opened is the active one.
    frame_.slotWindow(slot)->showWindow();
    QString address;
    if (form)
        address = form->box(entry.box)->text();
    const bool useDefault = address.isEmpty();
    // A stored address of blanks is no address: the window opens blank, as
    // the user left it, and nothing is told.
    if (useDefault)
        (void)frame_.slotWindow(slot)->web()->Navigate(defaultAddress(entry));
    else
        (void)frame_.slotWindow(slot)->web()->Navigate(address);
    frame_.slotWindow(slot)->setCaption(QString::fromLatin1(entry.caption));
    if (useDefault && slot == QLatin1String("News"))
        frame_.rez();
}

} // namespace sites
