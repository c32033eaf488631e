#pragma once

#include <QFrame>

class ClickLabel;
class QLabel;
class QToolButton;

// The strip along the top of the main window: the product name over a background picture, the
// three project commands and the About button. It only says which command was given.
class HeaderStrip : public QFrame {
    Q_OBJECT
public:
    explicit HeaderStrip(QWidget* parent = nullptr);

    // The project commands are held off while a long operation runs; About stays available.
    void setProjectCommandsEnabled(bool enabled);

signals:
    void newProjectRequested();
    void openProjectRequested();
    void saveProjectRequested();
    void aboutRequested();
    void productNameClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_background;
    ClickLabel* m_productName;
    QToolButton* m_newButton;
    QToolButton* m_openButton;
    QToolButton* m_saveButton;
    QToolButton* m_aboutButton;
};
