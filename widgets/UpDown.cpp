/*
 * Two arrow buttons, stacked in a column, step the integer shown in a read-only QLineEdit between
 * a minimum and a maximum. The buddy's text is the only stored value: position parses it, and
 * setPosition clamps it and writes it back. changed is emitted only when the text actually
 * changes. The buttons and the Up and Down keys both go through step.
 */
#include "widgets/UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

UpDown::UpDown(QLineEdit* buddy, int minimum, int maximum, QWidget* parent)
    : QWidget(parent)
    , m_buddy(buddy)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this))
    , m_minimum(minimum)
    , m_maximum(maximum)
{
    m_buddy->setReadOnly(true);
    setFocusPolicy(Qt::StrongFocus);
    // The name is copied once; later changes to the buddy's name are not followed.
    setAccessibleName(buddy->accessibleName());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (auto [button, arrow, delta] :
         {std::tuple{m_up, Qt::UpArrow, 1}, std::tuple{m_down, Qt::DownArrow, -1}}) {
        button->setArrowType(arrow);
        button->setAccessibleName(arrow == Qt::UpArrow ? tr("Up") : tr("Down"));
        button->setAutoRepeat(true);
        // The focus stays on the UpDown itself, so its keyPressEvent receives the arrow keys.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(16, 10);
        layout->addWidget(button);
        // delta is captured by copy because C++17 lambdas cannot capture structured bindings.
        connect(button, &QToolButton::clicked, this, [this, delta = delta] { step(delta); });
    }
    setFixedSize(16, 20);
}

int UpDown::position() const
{
    bool ok = false;
    const int value = m_buddy->text().toInt(&ok);
    // Text that does not parse reads as the minimum. With a range of 1 to 10, empty text gives 1
    // and "42" gives 10.
    return ok ? std::clamp(value, m_minimum, m_maximum) : m_minimum;
}

void UpDown::setPosition(int value)
{
    value = std::clamp(value, m_minimum, m_maximum);
    const QString text = QString::number(value);
    // At a limit, clamping yields the same text, so there is no write and no signal.
    if (m_buddy->text() == text)
        return;
    m_buddy->setText(text);
    emit changed(value);
}

void UpDown::step(int delta)
{
    setPosition(position() + delta);
}

void UpDown::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up)
        step(1);
    else if (event->key() == Qt::Key_Down)
        step(-1);
    else
        QWidget::keyPressEvent(event);
}
