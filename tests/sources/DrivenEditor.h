#pragma once

#include "sources/ui/FilesTab.h"
#include "support/StartedEditor.h"

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

// The editor driven through its window, as the author's mouse and keys reach it: Qt picks the
// widget under the pointer and the key goes to whatever has the focus.
struct DrivenEditor : StartedEditor {
    QTemporaryDir root;

    void clickTab(int index) const
    {
        QTabBar* bar = find<QTabWidget>("PageControl1")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    void clickIn(const QWidget* widget, QPoint at) const
    {
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, widget->mapTo(&form, at));
    }
    void clickButton(const char* name) const
    {
        const QWidget* button = find(name);
        clickIn(button, button->rect().center());
    }
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::keyClick(form.windowHandle(), key, modifiers);
    }

    // ">>" beside the root folder with the chooser answering `folder`, or Reload, each clicked on
    // the Files tab; both return once the scan is over.
    void chooseRootFolder(const QString& folder)
    {
        fake.prompts.folderAnswers << folder;
        clickTab(1);
        clickButton("HTBut");
        QTRY_VERIFY(!form.isBusy());
    }
    void reload() const
    {
        clickTab(1);
        clickButton("ReldBut");
        QTRY_VERIFY(!form.isBusy());
    }

    QTreeView* fileList() const { return find<QTreeView>("FileListV"); }
    QModelIndex fileRow(const QString& relativeName, int column = 0) const
    {
        const FileList& rows = form.findChild<FilesTab*>("TabSheet2")->fileList();
        return fileList()->model()->index(int(rows.indexOf(relativeName)), column);
    }
    // Where the style draws the row's check box.
    QRect checkBox(const QString& relativeName) const
    {
        QTreeView* view = fileList();
        const QModelIndex index = fileRow(relativeName);
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.rect = view->visualRect(index);
        option.features =
            QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.checkState = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
        option.text = index.data().toString();
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        return view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    }
    void clickCheckBox(const QString& relativeName) const
    {
        clickIn(fileList()->viewport(), checkBox(relativeName).center());
    }
    void clickRowText(const QString& relativeName) const
    {
        clickIn(fileList()->viewport(), fileList()->visualRect(fileRow(relativeName, 1)).center());
    }
    bool ticked(const QString& relativeName) const
    {
        return fileRow(relativeName).data(Qt::CheckStateRole).value<Qt::CheckState>() ==
               Qt::Checked;
    }

    QStringList listed(const char* list) const
    {
        QStringList result;
        const QAbstractItemModel* model = find<QListView>(list)->model();
        for (int i = 0; i < model->rowCount(); ++i)
            result << model->index(i, 0).data().toString();
        return result;
    }
    void clickEntry(const char* list, const QString& entry) const
    {
        auto* view = find<QListView>(list);
        const int row = int(listed(list).indexOf(entry));
        QVERIFY2(row >= 0, qPrintable(entry));
        // The entries are wider than the list (it scrolls sideways): click near their start.
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        clickIn(view->viewport(), QPoint(rect.left() + 10, rect.center().y()));
    }

    // What the lists, the start page and the counter show and the project keeps of them and of
    // the ticks, in one list to compare.
    QStringList bookState() const
    {
        const ProjectSettings s = form.settings();
        QStringList ticked;
        for (const int row : s.tickedRows)
            ticked << s.foundFiles.at(row);
        ticked.sort();
        return {s.pageList.join(u' '),
                s.availablePages.join(u' '),
                QString::number(s.pages.startPageIndex),
                s.pages.startPageKey,
                ticked.join(u' '),
                listed("HTMLList").join(u' '),
                listed("FirstList").join(u' '),
                find<QComboBox>("StartBox")->currentText(),
                find<QLabel>("TotLab")->text()};
    }
};
