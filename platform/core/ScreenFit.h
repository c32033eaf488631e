#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>

// A window larger than the screen it opens on, or partly off it, may have its title bar where
// the reader cannot reach it (a book made for a large screen, a desktop at 2x scale, an editor
// last closed on a monitor that has gone). These rules bring such a window onto the screen.
namespace ScreenFit {

// `frame` made to fit `area`: shrunk to the largest size that fits, keeping its width to its
// height, when it is larger, then moved the least that puts it wholly inside. A frame that fits
// stays as it is; an empty frame or area is left alone.
QRect fitted(const QRect& frame, const QRect& area);

// A window's geometry as QWidget::saveGeometry() keeps it, with the window fitted to the
// available area of the screen it was on (`areas` in the order of QGuiApplication::screens(), the
// primary first): the one holding its centre, else the one it was saved on, else the primary. The
// frame keeps its aspect and the window keeps its border. What is not such a geometry comes back
// unchanged.
QByteArray fittedGeometry(const QByteArray& saved, const QList<QRect>& areas);
// The same for the screens of this moment.
QByteArray fittedGeometry(const QByteArray& saved);

} // namespace ScreenFit
