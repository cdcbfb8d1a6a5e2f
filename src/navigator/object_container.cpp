// SPDX-License-Identifier: GPL-3.0-or-later
#include "object_container.h"

#include "navigator/navigator_logging.h"
#include "platform/guarded.h"
#include "browser/menu_focus.h"

#include <QApplication>
#include <QMenu>
#include <QResizeEvent>

namespace ole {

using platform::Result;
using platform::Status;

Status EmbeddedObject::loadDocument(const QString &)
{
    return Status::failure(QStringLiteral("This kind of object does not open documents."));
}

QString classNotRegisteredText(const QString &className)
{
    return QStringLiteral("The object class \"%1\" is not registered on this system, so no object of it can be "
                          "created.")
        .arg(className);
}

void ObjectClassRegistry::registerClass(const QString &className, Factory factory)
{
    factories_.insert(className, std::move(factory));
}

bool ObjectClassRegistry::unregisterClass(const QString &className)
{
    return factories_.remove(className) > 0;
}

bool ObjectClassRegistry::isRegistered(const QString &className) const
{
    return factories_.contains(className);
}

QStringList ObjectClassRegistry::classNames() const
{
    QStringList names = factories_.keys();
    names.sort();
    return names;
}

Result<EmbeddedObject *> ObjectClassRegistry::create(const QString &className, QWidget *container) const
{
    const auto it = factories_.constFind(className);
    if (it == factories_.constEnd() || !*it)
        return Status::failure(classNotRegisteredText(className));
    const Status madeNothing =
        Status::failure(QStringLiteral("The object class \"%1\" could not make a new object.").arg(className));
    // Whoever registered the class wrote its factory: whatever it throws
    // counts as making nothing.
    Result<EmbeddedObject *> made = madeNothing;
    guarded(lcNavigator, "make an object of a registered class", [&] { made = (*it)(container); });
    if (made && !*made)
        return madeNothing;
    return made;
}

ObjectContainer::ObjectContainer(ObjectClassRegistry &registry, QWidget *parent)
    : QWidget(parent), registry_(registry)
{
    setObjectName(QStringLiteral("OLE1"));
    connect(qApp, &QApplication::focusChanged, this, &ObjectContainer::focusChanged);
}

ObjectContainer::~ObjectContainer()
{
    // No focus reports from a container on its way out; the object goes while
    // the container still stands, so that its menus leave whatever bar they
    // were merged into first.
    disconnect(qApp, nullptr, this, nullptr);
    delete object_.data();
}

Status ObjectContainer::CreateEmbed(const QString &sourceDoc, const QString &className)
{
    // A class that cannot be made leaves the object held so far as it was.
    Result<EmbeddedObject *> creation = registry_.create(className, this);
    if (!creation)
        return creation.status();
    EmbeddedObject *made = *creation;
    deleteObject();
    object_ = made;
    className_ = className;
    made->setParent(this);
    made->setGeometry(rect());
    connect(made, &EmbeddedObject::menusChanged, this, &ObjectContainer::menusChanged);
    // An object that cannot open the document stays held, as made.
    if (!sourceDoc.isEmpty())
        return made->loadDocument(sourceDoc);
    return Status::success();
}

Status ObjectContainer::DoVerb(int verb)
{
    if (!object_)
        return Status::failure(QStringLiteral("The container holds no object to activate."));
    object_->setGeometry(rect());
    return object_->doVerb(verb);
}

Status ObjectContainer::setAction(int action)
{
    switch (action) {
    case ActionClose:
        if (object_)
            object_->closeObject();
        return Status::success();
    case ActionDelete:
        deleteObject();
        return Status::success();
    default:
        return Status::failure(QStringLiteral("The container has no action %1.").arg(action));
    }
}

void ObjectContainer::deleteObject()
{
    if (!object_)
        return;
    EmbeddedObject *object = object_;
    object_ = nullptr;
    className_.clear();
    if (object->isActive())
        object->closeObject();
    // Focus inside the object leaves with it.
    if (focusInside_) {
        focusInside_ = false;
        emit LostFocus();
    }
    object->hide();
    object->deleteLater();
    emit menusChanged();
}

QList<QMenu *> ObjectContainer::objectMenus() const
{
    if (!object_ || !object_->isActive())
        return {};
    return object_->menus();
}

bool ObjectContainer::holds(const QWidget *widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

void ObjectContainer::focusChanged(QWidget *, QWidget *now)
{
    // Focus that leaves the program's windows altogether (another program, a
    // hidden frame) is not focus moving elsewhere in the program: the object
    // keeps it until some other widget of ours takes it. Nor is a menu opened
    // and closed again (the Navigator menu, with Escape).
    if (!now || isMenuFocus(now))
        return;
    const bool inside = holds(now);
    if (inside == focusInside_)
        return;
    focusInside_ = inside;
    if (inside)
        emit GotFocus();
    else
        emit LostFocus();
}

void ObjectContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (object_)
        object_->setGeometry(rect());
}

} // namespace ole
