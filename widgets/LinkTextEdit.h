#pragma once

#include <QTextEdit>

// A plain-text field with centred lines that shows the web addresses in its text as links and
// reports a click on one.
class LinkTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit LinkTextEdit(QWidget* parent = nullptr);

    // The address under a point of the viewport, or an empty text.
    QString addressAt(const QPoint& position) const;

signals:
    void linkClicked(const QString& address);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QString m_pressedAddress;
};
