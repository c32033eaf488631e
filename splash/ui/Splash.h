#pragma once

#include <QDialog>

class QLabel;

// The image splash a book shows when it opens or closes: a borderless window that takes the size
// of its picture.
class TSpForm : public QDialog {
    Q_OBJECT
public:
    explicit TSpForm(QWidget* parent = nullptr);

private:
    QLabel* SpImage;
};
