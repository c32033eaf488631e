/*
 * Two event filters restyle widgets by state. FocusColouring paints a field's Base colour white on
 * focus, and silver or its parent's window colour when focus leaves. HoverStyling makes a button
 * bold and underlined when the mouse enters or moves over it, and clears that when the mouse moves
 * over a registered surface. Widgets must be registered through addField, addCaptionField,
 * addButton or addResetSurface, which install the filter. Neither filter consumes events.
 */
#include "widgets/FieldStyling.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

void FocusColouring::paint(QWidget* field, const QColor& colour)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, colour);
    field->setPalette(palette);
}

void FocusColouring::addField(QWidget* field, bool silverAtFirst)
{
    paint(field, silverAtFirst ? QColor(Qt::lightGray) : QColor(Qt::white));
    field->installEventFilter(this);
}

void FocusColouring::addCaptionField(QWidget* field)
{
    field->setAutoFillBackground(false);
    // Base takes the window colour, so the unfocused field looks like the background around it.
    paint(field, field->palette().color(QPalette::Window));
    m_captionFields.insert(field);
    field->installEventFilter(this);
}

bool FocusColouring::eventFilter(QObject* watched, QEvent* event)
{
    // The static cast holds because only widgets are registered.
    auto* field = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn) {
        paint(field, Qt::white);
    } else if (event->type() == QEvent::FocusOut) {
        if (!m_captionFields.contains(watched)) {
            paint(field, QColor(Qt::lightGray));
        } else {
            // Reads as a label again: the surrounding colour, caret after the first character.
            paint(field, field->parentWidget()->palette().color(QPalette::Window));
            if (auto* edit = qobject_cast<QLineEdit*>(field)) {
                edit->deselect();
                // qMin gives 0 for empty text, so the position never exceeds the length.
                edit->setCursorPosition(qMin(1, int(edit->text().size())));
            }
        }
    }
    return false;
}

void HoverStyling::addButton(QAbstractButton* button)
{
    button->setMouseTracking(true);
    // A move over the button must not travel on to the surface behind it, which would reset it.
    button->setAttribute(Qt::WA_NoMousePropagation);
    button->installEventFilter(this);
}

void HoverStyling::addResetSurface(QWidget* surface, const QList<QAbstractButton*>& buttons)
{
    surface->setMouseTracking(true);
    surface->installEventFilter(this);
    // Registering a surface again appends its buttons, and a duplicate only clears the same button
    // twice.
    m_surfaces[surface] += buttons;
}

bool HoverStyling::isHighlighted(const QAbstractButton* button)
{
    return button->font().bold() && button->font().underline();
}

void HoverStyling::setHighlighted(QAbstractButton* button, bool on)
{
    QFont font = button->font();
    // Skips setFont when nothing changes, so repeated mouse moves cause no font changes.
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
        // Enter on a surface changes nothing; only a move over it clears its buttons.
        if (type == QEvent::MouseMove)
            for (QAbstractButton* button : *surface)
                setHighlighted(button, false);
    } else if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
        setHighlighted(button, true);
    }
    return false;
}
