/*
 * Builds a fixed-size About box: a read-only, frameless, centred text above an Ok button, which a
 * stretch pushes to the right and which accepts the dialog.
 */
#include "viewer/ui/Me.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

TAboutForm::TAboutForm(QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(282, 142);

    AboutMemo = new QTextEdit(this);
    AboutMemo->setObjectName(QStringLiteral("AboutMemo"));
    AboutMemo->setReadOnly(true);
    AboutMemo->setFrameShape(QFrame::NoFrame);
    // Centring is set on the document's default option before the text is put in, so every
    // paragraph of it is centred.
    AboutMemo->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    AboutMemo->setPlainText(QStringLiteral("\n\nThis electronic book compiled by Quillora."));

    auto* button = new QPushButton(QStringLiteral("Ok"), this);
    button->setObjectName(QStringLiteral("Button1"));
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    auto* strip = new QHBoxLayout;
    strip->addStretch();
    strip->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    // Leaves 3 pixels at the right and 2 below the Ok button.
    layout->setContentsMargins(0, 0, 3, 2);
    layout->addWidget(AboutMemo, 1);
    layout->addLayout(strip);
    // Ok comes ahead of the text in tab order.
    setTabOrder(button, AboutMemo);
}
