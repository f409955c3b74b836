/*
 * Converts an image to 8-bit indexed form. ToIndexed8 first collects distinct colours, treating
 * every fully transparent pixel as one colour. If there are 256 or fewer, they become the palette
 * and each pixel is found by exact lookup. Otherwise medianCut builds a palette of at most 256
 * entries from all the pixels, and each pixel takes its nearest entry. Comparisons and averages
 * use premultiplied channels.
 */
#include "Indexed.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Channels = std::array<int, 4>; // alpha, red, green, blue

// Compared and averaged premultiplied, so faint edge pixels match by what
// they add to the picture, not by a colour that barely shows.
Channels channels(QRgb c)
{
    const QRgb p = qPremultiply(c);
    return {qAlpha(p), qRed(p), qGreen(p), qBlue(p)};
}

// Every fully transparent pixel is the same colour to us.
QRgb normalised(QRgb c) { return qAlpha(c) == 0 ? 0u : c; }

struct Bucket
{
    std::vector<QRgb> colours; // one per pixel, so the average is weighted

    int widestChannel(int *range) const
    {
        Channels low{255, 255, 255, 255}, high{0, 0, 0, 0};
        for (QRgb c : colours) {
            const Channels v = channels(c);
            for (int i = 0; i < 4; ++i) {
                low[i] = std::min(low[i], v[i]);
                high[i] = std::max(high[i], v[i]);
            }
        }
        int widest = 0;
        for (int i = 1; i < 4; ++i)
            if (high[i] - low[i] > high[widest] - low[widest])
                widest = i;
        *range = high[widest] - low[widest];
        return widest;
    }

    QRgb average() const
    {
        Channels sum{0, 0, 0, 0};
        for (QRgb c : colours) {
            const Channels v = channels(c);
            for (int i = 0; i < 4; ++i)
                sum[i] += v[i];
        }
        const int n = int(colours.size());
        return qUnpremultiply(
            qRgba((sum[1] + n / 2) / n, (sum[2] + n / 2) / n, (sum[3] + n / 2) / n, (sum[0] + n / 2) / n));
    }
};

QList<QRgb> medianCut(const QImage &image)
{
    std::vector<Bucket> buckets(1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            buckets[0].colours.push_back(normalised(image.pixel(x, y)));
    while (buckets.size() < 256) {
        // Because bestRange starts at 0, a bucket whose colours are all equal is never chosen.
        int best = -1, bestRange = 0, bestChannel = 0;
        for (int i = 0; i < int(buckets.size()); ++i) {
            int range = 0;
            const int channel = buckets[i].widestChannel(&range);
            if (range > bestRange) {
                best = i;
                bestRange = range;
                bestChannel = channel;
            }
        }
        // Every bucket holds a single colour, so no split can help, and the palette ends with
        // fewer than 256 entries.
        if (best < 0)
            break;
        std::vector<QRgb> &colours = buckets[best].colours;
        std::sort(colours.begin(), colours.end(),
                  [&](QRgb a, QRgb b) { return channels(a)[bestChannel] < channels(b)[bestChannel]; });
        Bucket upper;
        // The upper half by count moves to a new bucket, so 7 colours split into 3 kept and 4
        // moved. A chosen bucket has at least two different colours, so both halves are non-empty.
        upper.colours.assign(colours.begin() + colours.size() / 2, colours.end());
        colours.resize(colours.size() / 2);
        buckets.push_back(std::move(upper));
    }
    QList<QRgb> palette;
    for (const Bucket &bucket : buckets)
        palette.append(bucket.average());
    return palette;
}

int nearest(const QList<QRgb> &palette, QRgb colour)
{
    const Channels v = channels(colour);
    int best = 0;
    // -1 marks that no entry has been measured yet. Ties keep the lower index.
    long bestDistance = -1;
    for (int i = 0; i < palette.size(); ++i) {
        const Channels p = channels(palette[i]);
        long distance = 0;
        for (int c = 0; c < 4; ++c)
            distance += long(p[c] - v[c]) * (p[c] - v[c]);
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

QImage ToIndexed8(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    QList<QRgb> palette;
    QHash<QRgb, int> exact;
    // Scanning stops once a 257th colour is recorded, because that already rules out an exact
    // palette.
    for (int y = 0; y < image.height() && palette.size() <= 256; ++y)
        for (int x = 0; x < image.width() && palette.size() <= 256; ++x) {
            const QRgb c = normalised(image.pixel(x, y));
            if (!exact.contains(c)) {
                exact.insert(c, int(palette.size()));
                palette.append(c);
            }
        }
    const bool isExact = palette.size() <= 256;
    if (!isExact)
        palette = medianCut(image);

    QImage indexed(image.size(), QImage::Format_Indexed8);
    indexed.setColorTable(palette);
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = indexed.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = normalised(image.pixel(x, y));
            // An exact image needs only the hash lookup. Otherwise every pixel searches the full
            // palette.
            line[x] = uchar(isExact ? exact.value(c) : nearest(palette, c));
        }
    }
    return indexed;
}
