#pragma once

#include <QFrame>
#include <QStringList>
#include <functional>

class ClickLabel;
class QLabel;
class QMenu;
class QToolButton;

// The strip along the top of the main window: the product name over a background picture, the
// three project commands and the About button. It only says which command was given. Their
// shortcuts work anywhere in the window; Save As and the recent projects are on the right-click
// menus of Save Project and Open Project, so the strip keeps its look.
class HeaderStrip : public QFrame {
    Q_OBJECT
public:
    explicit HeaderStrip(QWidget* parent = nullptr);

    // The project commands are held off while a long operation runs; About stays available.
    void setProjectCommandsEnabled(bool enabled);
    // Where Open Project's menu finds the recent projects, the latest first.
    void setRecentProjects(std::function<QStringList()> recent);
    // Ctrl+N, Ctrl+O, Ctrl+S and Ctrl+Shift+S, anywhere in the window the strip is in.
    void addShortcuts();

signals:
    void newProjectRequested();
    void openProjectRequested();
    void saveProjectRequested();
    void saveProjectAsRequested();
    void recentProjectRequested(const QString& path);
    void aboutRequested();
    void productNameClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showRecentProjects(const QPoint& at);
    void showSaveMenu(const QPoint& at);

    std::function<QStringList()> m_recentProjects;
    QLabel* m_background;
    ClickLabel* m_productName;
    QToolButton* m_newButton;
    QToolButton* m_openButton;
    QToolButton* m_saveButton;
    QToolButton* m_aboutButton;
};
