#pragma once

#include <QImage>
#include <QString>

// One picture showing every generated file as stored in resourcesDir:
// the small ones enlarged four times, icons on a light and a dark menu,
// backgrounds under regular and bold menu text. For people to look at.
QImage ContactSheet(const QString &resourcesDir);
