// SPDX-License-Identifier: GPL-3.0-or-later
// The object container OLE1 and its registry of object classes: making an
// object by class name, the failure of a class nobody registered, verbs, the
// close and delete actions, and the focus reports.
#include "navigator/object_container.h"
#include "support/test_registry.h"

#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

using ole::ObjectContainer;
using platform::Status;

namespace {

// A small object that notes what the container asked of it.
class ProbeObject : public ole::EmbeddedObject {
public:
    // The edit and the menu are children of the probe, so they are deleted with it and a test must
    // not use them after that.
    explicit ProbeObject(QWidget *parent)
        : ole::EmbeddedObject(parent), edit(new QLineEdit(this)), menu(new QMenu(QStringLiteral("&Probe"), this))
    {
        auto *column = new QVBoxLayout(this);
        column->addWidget(edit);
        // An explicitly hidden child does not appear when its parent is shown, so the probe stays
        // out of sight until doVerb() shows it.
        hide();
    }
    Status doVerb(int verb) override
    {
        // Noted before the refusal check, so a verb that fails is recorded too.
        verbs.append(verb);
        // A refusal returns before the probe is shown, marked active or emits anything, so it
        // leaves no trace but the entry in verbs.
        if (failVerbs)
            return Status::failure(QStringLiteral("The probe will not start."));
        show();
        // Set before the signal, so a slot that asks isActive() while handling menusChanged() gets
        // the new state.
        active = true;
        emit menusChanged();
        return Status::success();
    }
    void closeObject() override
    {
        // There is no check for an inactive probe: every call counts, so closes shows exactly how
        // often the container asked.
        ++closes;
        active = false;
        emit menusChanged();
    }
    // The menu is returned whether or not the probe is active. An empty objectMenus() on a
    // container that holds an idle probe is therefore the container's doing.
    QList<QMenu *> menus() const override { return {menu}; }
    bool isActive() const override { return active; }

    QLineEdit *edit;
    QMenu *menu;
    QList<int> verbs;
    int closes = 0;
    bool active = false;
    bool failVerbs = false;
};

// A window holding a container beside a field of its own, for focus to move between.
struct Host {
    // Parent of container and outside, which it deletes in its destructor; the raw pointers below
    // own nothing.
    QWidget window;
    ole::ObjectClassRegistry registry;
    ObjectContainer *container;
    QLineEdit *outside;
    // Grows with each run of the factory and is never pruned, so an entry dangles once its probe
    // is deleted. Use it to tell whether the factory ran, not to reach a probe.
    QList<ProbeObject *> made;

    Host()
    {
        // The factory captures this, so a Host has to stay at one address; its QWidget member
        // already rules out copying.
        registry.registerClass(QStringLiteral("Probe.Document"), [this](QWidget *parent) {
            auto *probe = new ProbeObject(parent);
            made.append(probe);
            return probe;
        });
        auto *column = new QVBoxLayout(&window);
        outside = new QLineEdit(&window);
        column->addWidget(outside);
        container = new ObjectContainer(registry, &window);
        container->setMinimumSize(200, 120);
        column->addWidget(container, 1);
    }
    // The unchecked cast holds only while the object came from the Probe.Document factory. An
    // empty container gives null.
    ProbeObject *probe() const { return static_cast<ProbeObject *>(container->object()); }
};

} // namespace

// Test data columns carry their values through Qt's meta-type system, and factoryFailures_data()
// has a column of this type.
Q_DECLARE_METATYPE(ole::ObjectClassRegistry::Factory)

class ObjectContainerTest : public QObject {
    Q_OBJECT

private slots:
    void createsAnObjectOfARegisteredClass()
    {
        Host h;
        h.window.resize(400, 300);
        h.window.show();
        QVERIFY(!h.container->hasObject());
        QVERIFY(h.container->CreateEmbed(QString(), QStringLiteral("Probe.Document")));
        QVERIFY(h.probe());
        QCOMPARE(h.container->className(), QStringLiteral("Probe.Document"));
        // The probe's parent is the container itself, so the rectangles compared below share one
        // coordinate system.
        QCOMPARE(h.probe()->parentWidget(), h.container);
        // Made but not yet activated: no verb ran, no menus on offer.
        QVERIFY(h.probe()->verbs.isEmpty());
        QVERIFY(h.container->objectMenus().isEmpty());
        // The object fills the container, before and after a resize.
        QCOMPARE(h.probe()->geometry(), h.container->rect());
        h.window.resize(520, 380);
        // Layouts react to a resize through events, so this comparison waits, while the one before
        // the resize expects the fit at once.
        QTRY_COMPARE(h.probe()->geometry(), h.container->rect());
    }

    void classNamesAreExact_data()
    {
        QTest::addColumn<QString>("className");
        QTest::newRow("never registered") << QStringLiteral("Other.Document");
        QTest::newRow("other letter case") << QStringLiteral("probe.document");
        QTest::newRow("trailing blank") << QStringLiteral("Probe.Document ");
        QTest::newRow("empty") << QString();
    }

    void classNamesAreExact()
    {
        QFETCH(QString, className);
        Host h;
        const Status status = h.container->CreateEmbed(QString(), className);
        QVERIFY(!status);
        // This compares against the function that builds the text; the exact wording is pinned
        // once, in unregisteredClassFailsInOurOwnWords().
        QCOMPARE(status.message(), ole::classNotRegisteredText(className));
        QVERIFY(!h.container->hasObject());
        // A near miss such as "probe.document" must not reach the registered factory at all.
        QVERIFY(h.made.isEmpty());
    }

    void unregisteredClassFailsInOurOwnWords()
    {
        QCOMPARE(ole::classNotRegisteredText(QStringLiteral("NetscapeMarkup")),
                 QStringLiteral("The object class \"NetscapeMarkup\" is not registered on this system, so no object "
                                "of it can be created."));
    }

    void failedCreateKeepsTheObjectHeld()
    {
        Host h;
        QVERIFY(h.container->CreateEmbed(QString(), QStringLiteral("Probe.Document")));
        ProbeObject *first = h.probe();
        // The object outlives its class: unregistering only stops new ones from being made.
        QVERIFY(h.registry.unregisterClass(QStringLiteral("Probe.Document")));
        QVERIFY(!h.registry.isRegistered(QStringLiteral("Probe.Document")));
        QVERIFY(!h.container->CreateEmbed(QString(), QStringLiteral("Probe.Document")));
        // The same pointer shows that the old object was kept, not replaced by an equal one.
        QCOMPARE(h.probe(), first);
        QCOMPARE(h.container->className(), QStringLiteral("Probe.Document"));
    }

    void factoryFailures_data()
    {
        using Factory = ole::ObjectClassRegistry::Factory;
        using Made = platform::Result<ole::EmbeddedObject *>;
        QTest::addColumn<Factory>("factory");
        QTest::addColumn<QString>("error");
        // Shared by the first and last rows: the text of a thrown exception, "out of probes" here,
        // does not reach the message.
        const QString madeNothing = QStringLiteral("The object class \"Broken.Document\" could not make a new object.");
        QTest::newRow("makes nothing") << Factory([](QWidget *) { return nullptr; }) << madeNothing;
        // A factory that knows why it made nothing says so in its own words.
        QTest::newRow("says why") << Factory([](QWidget *) -> Made {
            // The spelled-out return type converts this Status to a Result; by deduction the
            // lambda would return a plain Status.
            return Status::failure(QStringLiteral("The probe has nothing to work with."));
        }) << QStringLiteral("The probe has nothing to work with.");
        // Someone else's factory throwing fails the creation, not the program.
        QTest::newRow("throws") << Factory([](QWidget *) -> Made { throw std::runtime_error("out of probes"); })
                                << madeNothing;
    }

    void factoryFailures()
    {
        QFETCH(ole::ObjectClassRegistry::Factory, factory);
        QFETCH(QString, error);
        Host h;
        h.registry.registerClass(QStringLiteral("Broken.Document"), factory);
        const Status status = h.container->CreateEmbed(QString(), QStringLiteral("Broken.Document"));
        QVERIFY(!status);
        QCOMPARE(status.message(), error);
        QVERIFY(!h.container->hasObject());
    }

    void sourceDocumentIsRefusedByObjectsWithout()
    {
        Host h;
        // The class is registered and ProbeObject overrides nothing for opening documents, so the
        // source argument alone causes the failure.
        const Status status = h.container->CreateEmbed(QStringLiteral("/tmp/page.html"), QStringLiteral("Probe.Document"));
        QVERIFY(!status);
        QCOMPARE(status.message(), QStringLiteral("This kind of object does not open documents."));
    }

    void defaultVerbActivatesAndOffersTheMenus()
    {
        Host h;
        // Attached before the creation, so the final count of 1 covers both steps: none from
        // CreateEmbed(), one from the probe's doVerb().
        QSignalSpy menus(h.container, &ObjectContainer::menusChanged);
        QVERIFY(h.container->CreateEmbed(QString(), QStringLiteral("Probe.Document")));
        QVERIFY(h.container->DoVerb());
        QCOMPARE(h.probe()->verbs, QList<int>{ole::DefaultVerb});
        QVERIFY(h.probe()->isActive());
        QCOMPARE(h.container->objectMenus(), QList<QMenu *>{h.probe()->menu});
        QCOMPARE(menus.count(), 1);
    }

    void verbFailures_data()
    {
        QTest::addColumn<bool>("withObject");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty container") << false << QStringLiteral("The container holds no object to activate.");
        QTest::newRow("object refuses") << true << QStringLiteral("The probe will not start.");
    }

    void verbFailures()
    {
        QFETCH(bool, withObject);
        QFETCH(QString, error);
        Host h;
        if (withObject) {
            QVERIFY(h.container->CreateEmbed(QString(), QStringLiteral("Probe.Document")));
            // Set after creation because the factory makes probes that accept verbs.
            h.probe()->failVerbs = true;
        }
        const Status status = h.container->DoVerb();
        QVERIFY(!status);
        // The second row expects the probe's own text, so the container has to pass an object's
        // failure on unchanged.
        QCOMPARE(status.message(), error);
        QVERIFY(h.container->objectMenus().isEmpty());
    }

    void closeKeepsTheObjectDeleteEmptiesTheContainer()
    {
        Host h;
        QVERIFY(h.container->CreateEmbed(QString(), QStringLiteral("Probe.Document")));
        QVERIFY(h.container->DoVerb());
        // A QPointer turns null when its object is destroyed, which lets the end of the test
        // observe the deletion.
        QPointer<ProbeObject> probe = h.probe();

        QVERIFY(h.container->setAction(ole::ActionClose));
        QCOMPARE(probe->closes, 1);
        QCOMPARE(h.container->object(), probe.data());
        QVERIFY(h.container->objectMenus().isEmpty());

        // Activated again, then deleted: an active object is closed on the way out.
        QVERIFY(h.container->DoVerb());
        // Created after the second activation, so it counts only what the delete action causes.
        QSignalSpy menus(h.container, &ObjectContainer::menusChanged);
        QVERIFY(h.container->setAction(ole::ActionDelete));
        QVERIFY(!h.container->hasObject());
        QVERIFY(h.container->className().isEmpty());
        // One close from ActionClose and one from the delete make 2. The probe is read here after
        // the delete action, so its destruction has to be deferred past the return of setAction().
        QCOMPARE(probe->closes, 2);
        // A lower bound, since the probe emits once on closing and the container may add a report
        // of its own.
        QVERIFY(menus.count() >= 1);
        QTRY_VERIFY(probe.isNull());

        // Both actions on an empty container do nothing.
        QVERIFY(h.container->setAction(ole::ActionClose));
        QVERIFY(h.container->setAction(ole::ActionDelete));
        QVERIFY(!h.container->hasObject());
    }

    void otherActionCodesFail_data()
    {
        QTest::addColumn<int>("action");
        QTest::newRow("0") << 0;
        QTest::newRow("7") << 7;
        QTest::newRow("8") << 8;
        QTest::newRow("11") << 11;
        QTest::newRow("-1") << -1;
    }

    void otherActionCodesFail()
    {
        QFETCH(int, action);
        Host h;
        // With an object held, the failure can only come from the code, not from an empty
        // container.
        QVERIFY(h.container->CreateEmbed(QString(), QStringLiteral("Probe.Document")));
        const Status status = h.container->setAction(action);
        QVERIFY(!status);
        QCOMPARE(status.message(), QStringLiteral("The container has no action %1.").arg(action));
        QVERIFY(h.container->hasObject());
    }

    void reportsFocusArrivingAndLeaving()
    {
        Host h;
        h.window.resize(400, 300);
        h.window.show();
        // Keyboard focus is given only inside an active window, so every hasFocus() check below
        // depends on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&h.window));
        QVERIFY(h.container->CreateEmbed(QString(), QStringLiteral("Probe.Document")));
        QVERIFY(h.container->DoVerb());
        // The spies start after activation, so focus changes during CreateEmbed() and DoVerb() are
        // not counted.
        QSignalSpy got(h.container, &ObjectContainer::GotFocus);
        QSignalSpy lost(h.container, &ObjectContainer::LostFocus);

        h.outside->setFocus();
        QTRY_VERIFY(h.outside->hasFocus());
        QCOMPARE(got.count(), 0);
        // Had the activation left focus inside the container, moving to the outside field would
        // have reported a loss here.
        QCOMPARE(lost.count(), 0);

        // The edit can take focus because DoVerb() has made the probe visible.
        h.probe()->edit->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(got.count(), 1);
        QVERIFY(h.container->hasFocusInside());
        QCOMPARE(lost.count(), 0);

        h.outside->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(lost.count(), 1);
        QCOMPARE(got.count(), 1);
        QVERIFY(!h.container->hasFocusInside());

        // Focus deleted along with the object leaves the container with it.
        h.probe()->edit->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(got.count(), 2);
        QVERIFY(h.container->setAction(ole::ActionDelete));
        // One loss from the move outside and one from the delete make 2. The check does not wait,
        // so the report must arrive before setAction() returns.
        QCOMPARE(lost.count(), 2);
    }
};

// The class above is declared with Q_OBJECT in a .cpp, so its generated .moc has to be included at
// the end.
PATHLARK_TEST(ObjectContainerTest)

#include "test_object_container.moc"
