/*
 * Creates the personal details and the program launchers for a main frame and ties menu items to
 * their click handlers. The frame's child list is the only record of the two objects: they are
 * given object names here, and the lookup functions find them again by type and name.
 */
#include "personal_and_tools.h"

#include "app/main_frame.h"
#include "platform/guarded.h"
#include "personal_details.h"
#include "tools/launchers.h"

#include <QAction>

namespace {

// An item name the frame does not know is skipped, and the other items still connect. The owner is
// also the connection's context object, so destroying it ends the connection and the captured
// pointer is not used afterwards.
template <class Owner>
void connectItem(MainFrame &frame, const char *item, Owner *owner, void (Owner::*handler)())
{
    if (QAction *action = frame.menuItem(QString::fromLatin1(item)))
        QObject::connect(action, &QAction::triggered, owner, [owner, handler] {
            guarded([&] { (owner->*handler)(); });
        });
}

} // namespace

void attachPersonalAndTools(MainFrame &frame)
{
    // A second call stops here; otherwise each menu click would run its handler twice.
    if (personalDetailsOf(frame))
        return;
    AppContext &context = frame.context();

    auto *details = new PersonalDetails(context, frame.menu(QStringLiteral("mnuPDs")), &frame, &frame);
    // This name must stay the same as the one personalDetailsOf searches for, or the check above
    // would no longer find the object.
    details->setObjectName(QStringLiteral("PersonalDetails"));
    connectItem(frame, "personal", details, &PersonalDetails::personal_Click);
    connectItem(frame, "Show", details, &PersonalDetails::Show_Click);
    connectItem(frame, "n1", details, &PersonalDetails::n1_Click);
    connectItem(frame, "n2", details, &PersonalDetails::n2_Click);
    connectItem(frame, "n3", details, &PersonalDetails::n3_Click);
    connectItem(frame, "n4", details, &PersonalDetails::n4_Click);
    connectItem(frame, "n5", details, &PersonalDetails::n5_Click);
    connectItem(frame, "n6", details, &PersonalDetails::n6_Click);
    connectItem(frame, "n12", details, &PersonalDetails::n12_Click);
    connectItem(frame, "n7", details, &PersonalDetails::n7_Click);
    connectItem(frame, "n8", details, &PersonalDetails::n8_Click);
    connectItem(frame, "n9", details, &PersonalDetails::n9_Click);
    connectItem(frame, "n10", details, &PersonalDetails::n10_Click);
    connectItem(frame, "n11", details, &PersonalDetails::n11_Click);

    auto *launchers = new ProgramLaunchers(
        context, [&frame](const QString &text) { frame.setStatusText(text); }, &frame, &frame);
    launchers->setObjectName(QStringLiteral("ProgramLaunchers"));
    connectItem(frame, "IntraOpt", launchers, &ProgramLaunchers::IntraOpt_Click);
    connectItem(frame, "Word", launchers, &ProgramLaunchers::Word_Click);
    connectItem(frame, "Spread", launchers, &ProgramLaunchers::Spread_Click);
    connectItem(frame, "mnFTP", launchers, &ProgramLaunchers::mnFTP_Click);
    connectItem(frame, "mnZip", launchers, &ProgramLaunchers::mnZip_Click);
}

// Searches direct children only, so an object of the same name deeper in the frame is not picked
// up.
PersonalDetails *personalDetailsOf(const MainFrame &frame)
{
    return frame.findChild<PersonalDetails *>(QStringLiteral("PersonalDetails"), Qt::FindDirectChildrenOnly);
}

ProgramLaunchers *programLaunchersOf(const MainFrame &frame)
{
    return frame.findChild<ProgramLaunchers *>(QStringLiteral("ProgramLaunchers"), Qt::FindDirectChildrenOnly);
}
