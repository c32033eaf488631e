#include "splash/ui/MessageSplash.h"

#include <QFrame>
#include <QTextEdit>
#include <QVBoxLayout>

MessageSplash::MessageSplash(const QString& name, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(name);
    setModal(true);
    setFixedSize(310, 150);

    auto* panel3 = new QFrame(this);
    panel3->setObjectName(QStringLiteral("Panel3"));
    panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel3->setLineWidth(2);
    Memo1 = new QTextEdit(panel3);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->viewport()->setAutoFillBackground(false);
    Memo1->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    QFont bold = Memo1->font();
    bold.setBold(true);
    Memo1->setFont(bold);

    auto* inner = new QVBoxLayout(panel3);
    inner->setContentsMargins(2, 25, 2, 25);
    inner->addWidget(Memo1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->addWidget(panel3);
}
