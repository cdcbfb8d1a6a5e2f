#include "object_container.h"

#include <QApplication>
#include <QMenu>
#include <QResizeEvent>

namespace ole {

ObjectError::ObjectError(const QString &description)
    : std::runtime_error(description.toStdString()), description_(description)
{
}

void EmbeddedObject::loadDocument(const QString &)
{
    throw ObjectError(QStringLiteral("This kind of object does not open documents."));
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

EmbeddedObject *ObjectClassRegistry::create(const QString &className, QWidget *container) const
{
    const auto it = factories_.constFind(className);
    if (it == factories_.constEnd() || !*it)
        throw ObjectError(classNotRegisteredText(className));
    EmbeddedObject *object = (*it)(container);
    if (!object)
        throw ObjectError(QStringLiteral("The object class \"%1\" could not make a new object.").arg(className));
    return object;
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

void ObjectContainer::CreateEmbed(const QString &sourceDoc, const QString &className)
{
    // A class that cannot be made leaves the object held so far as it was.
    EmbeddedObject *made = registry_.create(className, this);
    deleteObject();
    object_ = made;
    className_ = className;
    made->setParent(this);
    made->setGeometry(rect());
    connect(made, &EmbeddedObject::menusChanged, this, &ObjectContainer::menusChanged);
    if (!sourceDoc.isEmpty())
        made->loadDocument(sourceDoc);
}

void ObjectContainer::DoVerb(int verb)
{
    if (!object_)
        throw ObjectError(QStringLiteral("The container holds no object to activate."));
    object_->setGeometry(rect());
    object_->doVerb(verb);
}

void ObjectContainer::setAction(int action)
{
    switch (action) {
    case ActionClose:
        if (object_)
            object_->closeObject();
        return;
    case ActionDelete:
        deleteObject();
        return;
    default:
        throw ObjectError(QStringLiteral("The container has no action %1.").arg(action));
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
    // keeps it until some other widget of ours takes it.
    if (!now)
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
