#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// A pair of arrow buttons that step a whole number shown in a read-only buddy field, stopping at
// both ends. The field can only be changed through the arrows (or the arrow keys on them).
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(QLineEdit* buddy, int minimum, int maximum, QWidget* parent = nullptr);

    int position() const;
    void setPosition(int value);

signals:
    void changed(int value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void step(int delta);

    QLineEdit* m_buddy;
    QToolButton* m_up;
    QToolButton* m_down;
    int m_minimum;
    int m_maximum;
};
