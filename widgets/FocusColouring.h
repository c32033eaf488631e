#pragma once

#include <QObject>
#include <QSet>

class QColor;
class QWidget;

// Focus colouring of a window's text fields: white while a field holds its window's focus, silver
// once another control of the window has taken it. Switching to another program or opening a
// field's context menu leaves the field as it is, caret and selection included.
class FocusColouring : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // `silverAtFirst`: whether the field starts silver or stays white until its first focus.
    void addField(QWidget* field, bool silverAtFirst);
    // Captions drawn like labels: white while edited, in the colour their group is drawn in
    // otherwise.
    void addCaptionField(QWidget* field);
    // A read-only field: silver for good.
    static void addFixedField(QWidget* field);

    static void paint(QWidget* field, const QColor& colour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void left(QWidget* field);

    QSet<QObject*> m_captionFields;
};
