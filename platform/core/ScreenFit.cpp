/*
 * Brings a saved window back onto a screen. fittedGeometry decodes QWidget::saveGeometry() bytes
 * into SavedGeometry and picks a screen area for them. It then shrinks and moves the outer frame
 * with fitted, rebuilds the inner rectangles with the same border, and encodes the result again.
 * Bytes it cannot read, and a window that already fits, come back exactly as given.
 */
#include "platform/core/ScreenFit.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QIODevice>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace ScreenFit {

QRect fitted(const QRect& frame, const QRect& area)
{
    if (frame.isEmpty() || area.isEmpty())
        return frame;
    QSize size = frame.size();
    // Both sides take the smaller ratio, so the aspect is kept. A 2000x1000 frame in a 1920x1040
    // area scales by 0.96 to 1920x960.
    if (size.width() > area.width() || size.height() > area.height()) {
        const double scale =
            std::min(double(area.width()) / size.width(), double(area.height()) / size.height());
        // Rounded down, so the result never outgrows the area, and never to nothing.
        size = QSize(std::max(1, int(std::floor(size.width() * scale))),
                     std::max(1, int(std::floor(size.height() * scale))));
    }
    // The size now fits the area, so the upper bound of the clamp is never below the lower one.
    // That upper bound is the last x that keeps the right edge inside the area.
    const int x = std::clamp(frame.x(), area.left(), area.left() + area.width() - size.width());
    const int y = std::clamp(frame.y(), area.top(), area.top() + area.height() - size.height());
    return QRect(QPoint(x, y), size);
}

namespace {

// QWidget::saveGeometry()'s layout since Qt 5.12 (its version 3): a mark, the version, the
// frame, the normal geometry, the screen's number, the maximized and full-screen flags, the
// screen's width and the geometry, in a stream of Qt 4.0's format.
constexpr quint32 GeometryMark = 0x1D9D0CB;
constexpr quint16 GeometryVersion = 3;

struct SavedGeometry {
    quint16 minorVersion = 0;
    QRect frame;
    QRect normal;
    qint32 screenNumber = 0;
    quint8 maximized = 0;
    quint8 fullScreen = 0;
    qint32 screenWidth = 0;
    QRect geometry;
};

// Fails on any other mark or version, on a short stream, or on bytes left over, so only the exact
// layout is rewritten.
bool read(const QByteArray& bytes, SavedGeometry& saved)
{
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 mark = 0;
    quint16 majorVersion = 0;
    stream >> mark >> majorVersion;
    if (mark != GeometryMark || majorVersion != GeometryVersion)
        return false;
    stream >> saved.minorVersion >> saved.frame >> saved.normal >> saved.screenNumber >>
        saved.maximized >> saved.fullScreen >> saved.screenWidth >> saved.geometry;
    return stream.status() == QDataStream::Ok && stream.atEnd();
}

// The field order must stay that of read, or the saved bytes would no longer read back.
QByteArray written(const SavedGeometry& saved)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    stream << GeometryMark << GeometryVersion << saved.minorVersion << saved.frame << saved.normal
           << saved.screenNumber << saved.maximized << saved.fullScreen << saved.screenWidth
           << saved.geometry;
    return bytes;
}

QRect areaFor(const SavedGeometry& saved, const QList<QRect>& areas)
{
    for (const QRect& area : areas) {
        if (area.contains(saved.frame.center()))
            return area;
    }
    // The saved screen number is used only while that screen still exists; the caller guarantees
    // areas is not empty for the final fallback.
    if (saved.screenNumber >= 0 && saved.screenNumber < areas.size())
        return areas.at(saved.screenNumber);
    return areas.value(0);
}

} // namespace

QByteArray fittedGeometry(const QByteArray& saved, const QList<QRect>& areas)
{
    SavedGeometry geometry;
    if (areas.isEmpty() || !read(saved, geometry) || geometry.frame.isEmpty())
        return saved;
    const QRect area = areaFor(geometry, areas);
    const QRect frame = fitted(geometry.frame, area);
    if (frame == geometry.frame)
        return saved;
    // The window manager's frame stays as wide as it was; the window inside it gives way.
    const QMargins border(geometry.geometry.left() - geometry.frame.left(),
                          geometry.geometry.top() - geometry.frame.top(),
                          geometry.frame.right() - geometry.geometry.right(),
                          geometry.frame.bottom() - geometry.geometry.bottom());
    // A window shown at its normal geometry keeps the two equal. Otherwise, say when it was
    // maximized, the normal rectangle gets a frame of its own, fitted separately and stripped of
    // the border again.
    const bool normalShown = geometry.normal == geometry.geometry;
    geometry.frame = frame;
    // With a 5-pixel border and a 30-pixel title, a frame fitted to 1920x960 leaves a 1910x925
    // window.
    geometry.geometry = frame.marginsRemoved(border);
    geometry.normal =
        normalShown ? geometry.geometry
                    : fitted(geometry.normal.marginsAdded(border), area).marginsRemoved(border);
    return written(geometry);
}

// Each screen's available geometry, without panels and docks, in QGuiApplication::screens() order
// so the first is the primary.
QByteArray fittedGeometry(const QByteArray& saved)
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return fittedGeometry(saved, areas);
}

} // namespace ScreenFit
