/*
 * Serves an icon from picture files of known sizes, loading each file only when a size near it is
 * first requested. bestFor picks the picture for every request, so actualSize, pixmap and paint
 * agree on it. pixmap keeps each loaded file in its Picture and the most recent scaled copy in
 * m_lastScaled. paint multiplies the request by the device pixel ratio before asking pixmap.
 */
#include "resources/FileIconEngine.h"

#include <QPainter>

namespace quillbox::resources {

FileIconEngine::FileIconEngine(QList<Picture> pictures)
    : m_pictures(std::move(pictures))
{}

// The copy carries the picture list, with any pixmaps already loaded, and the last scaled copy.
QIconEngine *FileIconEngine::clone() const { return new FileIconEngine(*this); }

QString FileIconEngine::key() const { return QStringLiteral("FileIconEngine"); }

bool FileIconEngine::isNull() { return m_pictures.isEmpty(); }

QList<QSize> FileIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    QList<QSize> sizes;
    for (const Picture &picture : std::as_const(m_pictures))
        sizes.append(picture.size);
    return sizes;
}

QSize FileIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    const Picture *picture = bestFor(size);
    if (!picture)
        return {};
    // A picture is never enlarged: asking 300x300 of a 256x256 picture gives 256x256, and asking
    // 20x20 of a 22x22 one gives 20x20.
    return picture->size.scaled(size.boundedTo(picture->size), Qt::KeepAspectRatio);
}

FileIconEngine::Picture *FileIconEngine::bestFor(const QSize &size)
{
    Picture *best = nullptr;
    for (Picture &picture : m_pictures) {
        const bool covers = picture.size.width() >= size.width() && picture.size.height() >= size.height();
        const bool bestCovers = best && best->size.width() >= size.width() && best->size.height() >= size.height();
        const qint64 area = qint64(picture.size.width()) * picture.size.height();
        const qint64 bestArea = best ? qint64(best->size.width()) * best->size.height() : 0;
        // Any picture beats none, a covering one beats a non-covering or larger covering one, and
        // among non-covering ones the larger wins. For 20x20 over 16, 22, 24 and up, 16 is taken
        // first and then replaced by 22, which nothing later beats. Equal areas keep the earlier
        // picture.
        if (!best || (covers && (!bestCovers || area < bestArea)) || (!covers && !bestCovers && area > bestArea))
            best = &picture;
    }
    return best;
}

QPixmap FileIconEngine::pixmap(const QSize &size, QIcon::Mode, QIcon::State)
{
    Picture *picture = bestFor(size);
    if (!picture || size.isEmpty())
        return {};
    if (picture->pixmap.isNull())
        picture->pixmap = QPixmap(picture->file);
    const QSize wanted = picture->size.scaled(size.boundedTo(picture->size), Qt::KeepAspectRatio);
    if (picture->pixmap.size() == wanted)
        return picture->pixmap;
    if (m_lastScaled.size() != wanted)
        m_lastScaled = picture->pixmap.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return m_lastScaled;
}

void FileIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    // A 22x22 rect at ratio 2 asks for 44x44, which comes from the 48x48 picture and is drawn back
    // into 22 logical pixels.
    QPixmap picture = pixmap(rect.size() * ratio, mode, state);
    picture.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, picture);
}

} // namespace quillbox::resources
