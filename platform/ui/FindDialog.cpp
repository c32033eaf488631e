/*
 * Builds the find box's widgets and keeps Next and Previous enabled only while the field holds
 * text. Either button becomes a findRequested signal that carries the text, the direction and
 * whether case counts.
 */
#include "platform/ui/FindDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FindDialog::FindDialog(QWidget* parent)
    : QDialog(parent)
    , m_text(new QLineEdit(this))
    , m_matchCase(new QCheckBox(tr("Match case"), this))
    , m_next(new QPushButton(tr("Next"), this))
    , m_previous(new QPushButton(tr("Previous"), this))
{
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(tr("Find"));
    m_text->setObjectName(QStringLiteral("FindText"));
    m_matchCase->setObjectName(QStringLiteral("MatchCase"));
    m_next->setObjectName(QStringLiteral("FindNext"));
    m_previous->setObjectName(QStringLiteral("FindPrevious"));

    auto* label = new QLabel(tr("Fi&nd what:"), this);
    // The "&n" in the label makes Alt+N put the focus in the text field.
    label->setBuddy(m_text);
    auto* form = new QFormLayout;
    form->addRow(label, m_text);
    form->addRow(m_matchCase);

    // Enter in the text field goes on to the next place, as in every find box.
    m_next->setDefault(true);
    auto* buttons = new QDialogButtonBox(this);
    // ActionRole keeps a click from accepting or rejecting the dialog, so the box stays open
    // between searches.
    buttons->addButton(m_previous, QDialogButtonBox::ActionRole);
    buttons->addButton(m_next, QDialogButtonBox::ActionRole);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    const auto updateButtons = [this] {
        const bool hasText = !m_text->text().isEmpty();
        m_next->setEnabled(hasText);
        m_previous->setEnabled(hasText);
    };
    connect(m_text, &QLineEdit::textChanged, this, updateButtons);
    // Run once here because textChanged has not fired yet, so both buttons start disabled for the
    // empty field.
    updateButtons();
    connect(m_next, &QPushButton::clicked, this, [this] { request(false); });
    connect(m_previous, &QPushButton::clicked, this, [this] { request(true); });
}

void FindDialog::request(bool backward)
{
    // No signal carries an empty text, whatever way this is reached.
    if (!m_text->text().isEmpty())
        emit findRequested(m_text->text(), backward, m_matchCase->isChecked());
}
