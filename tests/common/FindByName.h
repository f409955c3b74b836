#pragma once

#include <QObject>
#include <QtGlobal>

// The child of parent with objectName, of type Control; null, with a
// warning that names it, when there is none.
template <typename Control> Control *Find(const QObject *parent, const char *objectName)
{
    auto *control = parent ? parent->findChild<Control *>(QLatin1String(objectName)) : nullptr;
    if (!control)
        qWarning("no control %s", objectName);
    return control;
}
