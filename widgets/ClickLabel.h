#pragma once

#include <QLabel>

// A label (text or picture) that reports a left click, like a link or a picture that reacts.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
