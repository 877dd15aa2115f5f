// The maker's standard actions: ready-made QActions with the text, icon and shortcuts that every
// application shows for the same command, so that all of them look and trigger alike.
//
// Only the actions the library asks for are here. An action is a child of the given parent, which
// owns it; the caller connects or places it.
#pragma once

#include <QAction>

namespace ZfStandardActions
{
enum StandardAction {
    Copy,
};

// A new action of that kind: translated text, theme icon, the platform's key bindings as
// shortcuts and a fixed object name ("edit_copy"); null for an unknown kind.
QAction *create(StandardAction id, QObject *parent);

// The standard Copy action: "&Copy", icon "edit-copy", the platform's Copy key sequences.
QAction *copy(QObject *parent);

// The same, with its triggered() signal connected to a slot (or functor) of the receiver.
template<typename Receiver, typename Func>
QAction *copy(const Receiver *receiver, Func slot, QObject *parent)
{
    QAction *action = copy(parent);
    QObject::connect(action, &QAction::triggered, receiver, slot);
    return action;
}
}
