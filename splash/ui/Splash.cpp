/*
 * Builds the plain image splash: a modal, frameless splash-screen dialog holding one named label.
 */
#include "splash/ui/Splash.h"

#include <QLabel>

TSpForm::TSpForm(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , SpImage(new QLabel(this))
{
    setObjectName(QStringLiteral("SpForm"));
    setModal(true);
    SpImage->setObjectName(QStringLiteral("SpImage"));
}
