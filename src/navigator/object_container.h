// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The object container OLE1: holds at most one embedded document object,
// created by class name from a registry of object classes. The container
// places the object, activates it with a verb, closes it (action 9: the object
// stops and lets go of what it holds, the container keeps it) and deletes it
// (action 10: the container is empty again), and reports the keyboard focus
// arriving in the object and leaving it. A failing operation says why in the
// Status it returns; that message is the text the user is shown.
#include "platform/status.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QMenu;

namespace ole {

// Verbs an object is activated with.
inline constexpr int DefaultVerb = 0;
inline constexpr int ShowVerb = -1;
inline constexpr int HideVerb = -3;

// The container's action codes.
inline constexpr int ActionClose = 9;
inline constexpr int ActionDelete = 10;

// An embedded document object: a widget the container hosts, plus the menus
// it merges into its host's menu bar while it is active.
class EmbeddedObject : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Runs a verb; fails for a verb the object does not know.
    virtual platform::Status doVerb(int verb) = 0;
    // Stops the object and lets go of its document; it stays in the container.
    virtual void closeObject() = 0;
    // Opens a source document; objects without documents refuse.
    virtual platform::Status loadDocument(const QString &source);
    // The menus the host shows beside its own while the object is active.
    virtual QList<QMenu *> menus() const { return {}; }
    virtual bool isActive() const = 0;

signals:
    // The object's menus came or went (activation, close).
    void menusChanged();
};

// The object classes the program knows, by class name. A class name is
// matched exactly, letter case included, as the system's class names are.
class ObjectClassRegistry {
public:
    // A new object, a child of the container, or why none could be made.
    using Factory = std::function<platform::Result<EmbeddedObject *>(QWidget *container)>;

    void registerClass(const QString &className, Factory factory);
    bool unregisterClass(const QString &className);
    bool isRegistered(const QString &className) const;
    QStringList classNames() const;
    // A new object of the class, a child of the container; fails for a class
    // nobody registered or a factory that made nothing.
    platform::Result<EmbeddedObject *> create(const QString &className, QWidget *container) const;

private:
    QHash<QString, Factory> factories_;
};

// The texts of the container's failures.
QString classNotRegisteredText(const QString &className);

class ObjectContainer : public QWidget {
    Q_OBJECT
public:
    ObjectContainer(ObjectClassRegistry &registry, QWidget *parent = nullptr);
    ~ObjectContainer() override;

    // Makes a new embedded object of the class, replacing the one held; with a
    // source document the object opens it.
    platform::Status CreateEmbed(const QString &sourceDoc, const QString &className);
    // Runs a verb on the object held.
    platform::Status DoVerb(int verb = DefaultVerb);
    // Runs a container action: ActionClose or ActionDelete; fails for any
    // other code.
    platform::Status setAction(int action);

    EmbeddedObject *object() const { return object_; }
    QString className() const { return className_; }
    bool hasObject() const { return object_ != nullptr; }
    // The object's menus while it is active, none otherwise.
    QList<QMenu *> objectMenus() const;
    bool hasFocusInside() const { return focusInside_; }

signals:
    void GotFocus();
    void LostFocus();
    void menusChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void focusChanged(QWidget *old, QWidget *now);
    bool holds(const QWidget *widget) const;
    void deleteObject();

    ObjectClassRegistry &registry_;
    QPointer<EmbeddedObject> object_;
    QString className_;
    bool focusInside_ = false;
};

} // namespace ole
