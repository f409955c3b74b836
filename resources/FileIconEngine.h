#pragma once

#include <QIconEngine>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace quillbox::resources {

// An icon drawn from one picture file per size, each file read only when a
// pixmap of about its size is first asked for, and kept from then on.
// QIcon::addFile reads every file at once: for the program icon that is
// eight pictures up to 256x256 when the tray shows one of 22 pixels.
// Every mode draws the normal picture: the program never shows a disabled
// or selected icon.
class FileIconEngine final : public QIconEngine
{
public:
    struct Picture
    {
        QString file;
        QSize size;
        QPixmap pixmap; // null until first needed
    };

    explicit FileIconEngine(QList<Picture> pictures);

    QIconEngine *clone() const override;
    QString key() const override;
    bool isNull() override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;

private:
    // The smallest picture that covers size, else the largest one.
    Picture *bestFor(const QSize &size);

    QList<Picture> m_pictures;
    QPixmap m_lastScaled; // the last picture drawn at a size no file has
};

} // namespace quillbox::resources
