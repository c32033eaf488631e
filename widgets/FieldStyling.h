#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

class QAbstractButton;
class QWidget;

// Focus colouring of the main window's text fields: white while a field has the focus, silver
// once it has lost it.
class FocusColouring : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // `silverAtFirst`: whether the field starts silver or stays white until its first focus.
    void addField(QWidget* field, bool silverAtFirst);
    // Captions drawn like labels: white while edited, the surrounding colour otherwise.
    void addCaptionField(QWidget* field);

    static void paint(QWidget* field, const QColor& colour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSet<QObject*> m_captionFields;
};

// Hover styling of the main window's buttons: a button under the mouse gets a bold, underlined
// caption, which goes back to normal only when the mouse crosses one of the reset surfaces.
class HoverStyling : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void addButton(QAbstractButton* button);
    void addResetSurface(QWidget* surface, const QList<QAbstractButton*>& buttons);

    static bool isHighlighted(const QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void setHighlighted(QAbstractButton* button, bool on);

    QHash<QObject*, QList<QAbstractButton*>> m_surfaces;
};
