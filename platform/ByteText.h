#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace quillbox::platform {

// Text that may hold bytes which are not UTF-8: values read from
// Quillbox.ini (a file written on Windows in its 8-bit code page, a Latin-1
// file name) and paths from the file system. Valid UTF-8 decodes as usual;
// every other byte b becomes the lone surrogate U+DC00 + b, so that
// encode(decode(bytes)) == bytes for any bytes, and the same bytes reach
// the file and the programs we start.
namespace ByteText {

QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);

// The text as people should see it: escaped bytes shown as the
// Windows-1252 characters they stand for.
QString readable(QStringView text);

} // namespace ByteText

} // namespace quillbox::platform
