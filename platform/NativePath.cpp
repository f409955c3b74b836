/*
 * Hands paths straight to ByteText, so decoding and then encoding returns the same bytes.
 */
#include "platform/NativePath.h"

#include "platform/ByteText.h"

namespace NativePath {

QByteArray encode(QStringView path)
{
    return ByteText::encode(path);
}

QString decode(QByteArrayView bytes)
{
    return ByteText::decode(bytes);
}

} // namespace NativePath
