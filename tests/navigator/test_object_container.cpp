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

using ole::ObjectContainer;
using ole::ObjectError;

namespace {

// A small object that notes what the container asked of it.
class ProbeObject : public ole::EmbeddedObject {
public:
    explicit ProbeObject(QWidget *parent)
        : ole::EmbeddedObject(parent), edit(new QLineEdit(this)), menu(new QMenu(QStringLiteral("&Probe"), this))
    {
        auto *column = new QVBoxLayout(this);
        column->addWidget(edit);
        hide();
    }
    void doVerb(int verb) override
    {
        verbs.append(verb);
        if (failVerbs)
            throw ObjectError(QStringLiteral("The probe will not start."));
        show();
        active = true;
        emit menusChanged();
    }
    void closeObject() override
    {
        ++closes;
        active = false;
        emit menusChanged();
    }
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
    QWidget window;
    ole::ObjectClassRegistry registry;
    ObjectContainer *container;
    QLineEdit *outside;
    QList<ProbeObject *> made;

    Host()
    {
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
    ProbeObject *probe() const { return static_cast<ProbeObject *>(container->object()); }
};

QString failureOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const ObjectError &error) {
        return error.description();
    }
    return QString();
}

} // namespace

class ObjectContainerTest : public QObject {
    Q_OBJECT

private slots:
    void createsAnObjectOfARegisteredClass()
    {
        Host h;
        h.window.resize(400, 300);
        h.window.show();
        QVERIFY(!h.container->hasObject());
        h.container->CreateEmbed(QString(), QStringLiteral("Probe.Document"));
        QVERIFY(h.probe());
        QCOMPARE(h.container->className(), QStringLiteral("Probe.Document"));
        QCOMPARE(h.probe()->parentWidget(), h.container);
        // Made but not yet activated: no verb ran, no menus on offer.
        QVERIFY(h.probe()->verbs.isEmpty());
        QVERIFY(h.container->objectMenus().isEmpty());
        // The object fills the container, before and after a resize.
        QCOMPARE(h.probe()->geometry(), h.container->rect());
        h.window.resize(520, 380);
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
        const QString error = failureOf([&] { h.container->CreateEmbed(QString(), className); });
        QCOMPARE(error, ole::classNotRegisteredText(className));
        QVERIFY(!h.container->hasObject());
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
        h.container->CreateEmbed(QString(), QStringLiteral("Probe.Document"));
        ProbeObject *first = h.probe();
        QVERIFY(h.registry.unregisterClass(QStringLiteral("Probe.Document")));
        QVERIFY(!h.registry.isRegistered(QStringLiteral("Probe.Document")));
        QVERIFY(!failureOf([&] { h.container->CreateEmbed(QString(), QStringLiteral("Probe.Document")); }).isEmpty());
        QCOMPARE(h.probe(), first);
        QCOMPARE(h.container->className(), QStringLiteral("Probe.Document"));
    }

    void factoryThatMakesNothingFails()
    {
        Host h;
        h.registry.registerClass(QStringLiteral("Empty.Document"), [](QWidget *) { return nullptr; });
        const QString error = failureOf([&] { h.container->CreateEmbed(QString(), QStringLiteral("Empty.Document")); });
        QVERIFY(error.contains(QStringLiteral("Empty.Document")));
        QVERIFY(!h.container->hasObject());
    }

    void sourceDocumentIsRefusedByObjectsWithout()
    {
        Host h;
        const QString error =
            failureOf([&] { h.container->CreateEmbed(QStringLiteral("/tmp/page.html"), QStringLiteral("Probe.Document")); });
        QCOMPARE(error, QStringLiteral("This kind of object does not open documents."));
    }

    void defaultVerbActivatesAndOffersTheMenus()
    {
        Host h;
        QSignalSpy menus(h.container, &ObjectContainer::menusChanged);
        h.container->CreateEmbed(QString(), QStringLiteral("Probe.Document"));
        h.container->DoVerb();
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
            h.container->CreateEmbed(QString(), QStringLiteral("Probe.Document"));
            h.probe()->failVerbs = true;
        }
        QCOMPARE(failureOf([&] { h.container->DoVerb(); }), error);
        QVERIFY(h.container->objectMenus().isEmpty());
    }

    void closeKeepsTheObjectDeleteEmptiesTheContainer()
    {
        Host h;
        h.container->CreateEmbed(QString(), QStringLiteral("Probe.Document"));
        h.container->DoVerb();
        QPointer<ProbeObject> probe = h.probe();

        h.container->setAction(ole::ActionClose);
        QCOMPARE(probe->closes, 1);
        QCOMPARE(h.container->object(), probe.data());
        QVERIFY(h.container->objectMenus().isEmpty());

        // Activated again, then deleted: an active object is closed on the way out.
        h.container->DoVerb();
        QSignalSpy menus(h.container, &ObjectContainer::menusChanged);
        h.container->setAction(ole::ActionDelete);
        QVERIFY(!h.container->hasObject());
        QVERIFY(h.container->className().isEmpty());
        QCOMPARE(probe->closes, 2);
        QVERIFY(menus.count() >= 1);
        QTRY_VERIFY(probe.isNull());

        // Both actions on an empty container do nothing.
        h.container->setAction(ole::ActionClose);
        h.container->setAction(ole::ActionDelete);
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
        h.container->CreateEmbed(QString(), QStringLiteral("Probe.Document"));
        QCOMPARE(failureOf([&] { h.container->setAction(action); }),
                 QStringLiteral("The container has no action %1.").arg(action));
        QVERIFY(h.container->hasObject());
    }

    void reportsFocusArrivingAndLeaving()
    {
        Host h;
        h.window.resize(400, 300);
        h.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&h.window));
        h.container->CreateEmbed(QString(), QStringLiteral("Probe.Document"));
        h.container->DoVerb();
        QSignalSpy got(h.container, &ObjectContainer::GotFocus);
        QSignalSpy lost(h.container, &ObjectContainer::LostFocus);

        h.outside->setFocus();
        QTRY_VERIFY(h.outside->hasFocus());
        QCOMPARE(got.count(), 0);
        QCOMPARE(lost.count(), 0);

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
        h.container->setAction(ole::ActionDelete);
        QCOMPARE(lost.count(), 2);
    }
};

PATHLARK_TEST(ObjectContainerTest)

#include "test_object_container.moc"
