#pragma once

#include "project/ProjectSettings.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

// The Pages tab: the available list, the book's page list and its start page.
class PagesTab : public QWidget {
    Q_OBJECT
public:
    explicit PagesTab(QWidget* parent = nullptr);

    // The three lists, the start page and the counter; a new project empties them all and turns
    // the four move buttons off.
    void apply(const ProjectSettings& settings);
    void readInto(ProjectSettings& settings) const;

private:
    void setPages(const QStringList& pages);

    QString m_startPageKey;

    QListWidget* FirstList;
    QPushButton* AdAll;
    QPushButton* Ad;
    QPushButton* RemAll;
    QPushButton* Rem;
    QListWidget* HTMLList;
    QToolButton* UpFil;
    QToolButton* DownFil;
    QLabel* TotLab;
    QComboBox* StartBox;
};
