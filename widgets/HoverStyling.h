#pragma once

#include <QHash>
#include <QList>
#include <QObject>

class QAbstractButton;
class QWidget;

// Hover styling of a window's buttons: a button under the mouse gets a bold, underlined caption,
// which goes back to normal only when the mouse moves over a reset surface of the button's group.
class HoverStyling : public QObject {
    Q_OBJECT
public:
    // The main window's two groups: the buttons of the settings tabs, and those of the file and
    // page lists. A button may be in both.
    enum class Group { Settings, Lists };

    using QObject::QObject;

    void addButton(QAbstractButton* button, Group group);
    // A surface counts with the labels and bare panels drawn on it, which would otherwise take
    // the mouse moves over them and hide them from the surface.
    void addResetSurface(QWidget* surface, Group group);

    static bool isHighlighted(const QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchSurface(QWidget* widget, Group group);
    static void setHighlighted(QAbstractButton* button, bool on);

    QHash<Group, QList<QAbstractButton*>> m_buttons;
    QHash<QObject*, Group> m_surfaces;
};
