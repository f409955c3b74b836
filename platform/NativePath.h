#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// File names are bytes to the system, and not every name is UTF-8 (a
// folder named on another system, "caf\xE9"). Paths travel through the
// program as text that keeps every byte (see ByteText); these two are the
// only crossings between that text and the bytes the system calls take.
namespace NativePath {

// The bytes to hand to open(), stat(), rename() for path.
QByteArray encode(QStringView path);

// A path the system gave us, as text that encodes back to the same bytes.
QString decode(QByteArrayView bytes);

} // namespace NativePath
