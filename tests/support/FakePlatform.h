#pragma once

#include "platform/core/Desktop.h"
#include "platform/core/DocumentsFolder.h"
#include "platform/core/EditorMemory.h"
#include "platform/core/FileTypeRegistration.h"
#include "platform/core/Platform.h"
#include "platform/core/Prompts.h"
#include "platform/core/QtPictureLoader.h"
#include "support/FakeWebView.h"

#include <QQueue>
#include <QStringList>
#include <QWidget>

// Scripted stand-ins for the desktop: answers are queued by the test, and everything asked is
// recorded so the test can check what the author would have seen.
class FakePrompts : public Prompts {
public:
    QStringList shown; // every message and question, in order, prefixed with its kind
    QQueue<bool> yesNoAnswers;
    QQueue<Answer> yesNoCancelAnswers;
    QQueue<std::optional<QString>> fileAnswers;   // open and save dialogs
    QQueue<std::optional<QString>> folderAnswers; // the folder chooser
    QStringList dialogs;                          // title and filter of each dialog shown
    QStringList dialogStarts;                     // the name each file dialog started with

    void information(const QString& text) override { shown << QStringLiteral("info: ") + text; }
    void error(const QString& text) override { shown << QStringLiteral("error: ") + text; }
    bool askYesNo(const QString& text) override
    {
        shown << QStringLiteral("yes/no: ") + text;
        return yesNoAnswers.isEmpty() ? false : yesNoAnswers.dequeue();
    }
    Answer askYesNoCancel(const QString& text) override
    {
        shown << QStringLiteral("yes/no/cancel: ") + text;
        return yesNoCancelAnswers.isEmpty() ? Answer::Cancel : yesNoCancelAnswers.dequeue();
    }
    std::optional<QString> openFile(const QString& title, const QString& filter,
                                    const FileDialogStart& start) override
    {
        dialogs << title + QStringLiteral(" | ") + filter;
        dialogStarts << start.name;
        return fileAnswers.isEmpty() ? std::nullopt : fileAnswers.dequeue();
    }
    std::optional<QString> saveFile(const QString& title, const QString& filter, const QString&,
                                    const QString& startName) override
    {
        return openFile(title, filter, {startName, true, {}});
    }
    std::optional<QString> chooseFolder(const QString& title, const QString&) override
    {
        dialogs << title;
        return folderAnswers.isEmpty() ? std::nullopt : folderAnswers.dequeue();
    }
};

class FakeDesktop : public Desktop {
public:
    QStringList opened; // every address handed to the desktop

protected:
    void launch(const QUrl& address) override { opened << address.toString(); }
};

class FakeDocumentsFolder : public DocumentsFolder {
public:
    QString folder;
    QString path() const override { return folder; }
};

class FakeFileTypeRegistration : public FileTypeRegistration {
public:
    int calls = 0;
    QString message; // what each call returns; empty: the registration went well

    QString registerProjectFileType() override
    {
        ++calls;
        return message;
    }
};

class FakeWebViewFactory : public WebViewFactory {
public:
    FakeWebView* last = nullptr; // the view made most recently
    int made = 0;
    QString unavailable; // what prepare() returns: why no view can be made

    QString prepare() override { return unavailable; }

    WebView* create(QWidget* parent) override
    {
        ++made;
        auto* page = new QWidget(parent);
        page->setObjectName(QStringLiteral("Browser"));
        last = new FakeWebView(page, page);
        return last;
    }
};

// All the seams together; pictures are read for real, from files the test makes.
struct FakePlatform {
    FakePrompts prompts;
    FakeDesktop desktop;
    QtPictureLoader pictures;
    FakeDocumentsFolder documents;
    FakeFileTypeRegistration registration;
    FakeWebViewFactory webViews;
    // Keeps nothing unless a test gives it a file.
    EditorMemory memory{{}};
    Platform platform{prompts, desktop, pictures, documents, registration, webViews, memory};

    FakePlatform() { documents.folder = QStringLiteral("/home/author/Documents"); }
};
