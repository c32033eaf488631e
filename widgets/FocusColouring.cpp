#include "widgets/FocusColouring.h"

#include "widgets/Contrast.h"

#include <QColor>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

const QColor Silver(Qt::lightGray);

// Whether `field` holds the focus of its own window. The window keeps its focus widget while
// another program is active or a popup such as the context menu is open, so those pass unseen.
bool holdsWindowFocus(const QWidget* field)
{
    return field->window()->focusWidget() == field;
}

} // namespace

void FocusColouring::paint(QWidget* field, const QColor& colour)
{
    QPalette palette = field->palette();
    if (colour.alpha() == 0) {
        // A caption drawn like a label: its text is the label text of the group behind it.
        const QPalette behind =
            field->parentWidget() ? field->parentWidget()->palette() : QPalette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base, colour);
            palette.setColor(group, QPalette::Text, behind.color(group, QPalette::WindowText));
        }
    } else {
        Contrast::setBackground(palette, QPalette::Base, colour, QPalette::Text);
    }
    field->setPalette(palette);
}

void FocusColouring::addField(QWidget* field, bool silverAtFirst)
{
    paint(field, silverAtFirst ? Silver : QColor(Qt::white));
    field->installEventFilter(this);
}

void FocusColouring::addCaptionField(QWidget* field)
{
    field->setAutoFillBackground(false);
    paint(field, Qt::transparent);
    m_captionFields.insert(field);
    field->installEventFilter(this);
}

void FocusColouring::addFixedField(QWidget* field)
{
    paint(field, Silver);
}

bool FocusColouring::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return false;
    auto* field = static_cast<QWidget*>(watched);
    if (holdsWindowFocus(field))
        paint(field, Qt::white);
    else if (type == QEvent::FocusOut)
        left(field);
    return false;
}

void FocusColouring::left(QWidget* field)
{
    if (!m_captionFields.contains(field)) {
        paint(field, Silver);
        return;
    }
    // Reads as a label again: the group shows through, the caret after the first character.
    paint(field, Qt::transparent);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->deselect();
        edit->setCursorPosition(qMin(1, int(edit->text().size())));
    }
}
