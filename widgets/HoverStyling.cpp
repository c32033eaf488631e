/*
 * Buttons of a group get a bold, underlined caption when the mouse enters or moves over them, and
 * every button of that group goes back to normal when the mouse moves over one of the group's
 * surfaces. Buttons and surfaces share one event filter: a watched object found in m_surfaces
 * resets its group, and any other watched button highlights itself. addResetSurface reaches down
 * through plain labels and panels so that moves over them still count for the surface. Buttons
 * stop their moves from travelling on, so the surface behind them never sees them.
 */
#include "widgets/HoverStyling.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace {

// Labels and bare panels: what a surface is drawn with, as opposed to controls of their own.
bool isPartOfSurface(const QWidget* widget)
{
    // The exact class is compared, so subclasses such as group boxes or buttons are never taken as
    // part of a surface.
    const QMetaObject* kind = widget->metaObject();
    return kind == &QWidget::staticMetaObject || kind == &QLabel::staticMetaObject;
}

} // namespace

void HoverStyling::addButton(QAbstractButton* button, Group group)
{
    // Without tracking, MouseMove would only arrive while a mouse button is held; Enter arrives
    // either way.
    button->setMouseTracking(true);
    // A move over the button must not travel on to the surface behind it, which would reset it.
    button->setAttribute(Qt::WA_NoMousePropagation);
    button->installEventFilter(this);
    m_buttons[group] << button;
}

void HoverStyling::addResetSurface(QWidget* surface, Group group)
{
    watchSurface(surface, group);
    // Only direct children are listed here; the recursion goes deeper. The contains check skips a
    // widget that is already watched, so it keeps the group it was first given.
    const auto children = surface->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        if (isPartOfSurface(child) && !m_surfaces.contains(child))
            addResetSurface(child, group);
}

void HoverStyling::watchSurface(QWidget* widget, Group group)
{
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    m_surfaces.insert(widget, group);
}

bool HoverStyling::isHighlighted(const QAbstractButton* button)
{
    return button->font().bold() && button->font().underline();
}

void HoverStyling::setHighlighted(QAbstractButton* button, bool on)
{
    QFont font = button->font();
    // Every move over a surface calls this for each button of its group, so an unchanged font is
    // not set again.
    if (font.bold() == on && font.underline() == on)
        return;
    font.setBold(on);
    font.setUnderline(on);
    button->setFont(font);
}

bool HoverStyling::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::Enter)
        return false;
    const auto surface = m_surfaces.constFind(watched);
    if (surface != m_surfaces.constEnd()) {
        // Enter on a surface changes nothing; only a move resets. On a button, either event
        // highlights.
        if (type == QEvent::MouseMove)
            for (QAbstractButton* button : m_buttons.value(*surface))
                setHighlighted(button, false);
    } else if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
        setHighlighted(button, true);
    }
    // Returning false lets the watched widget handle the event as usual.
    return false;
}
