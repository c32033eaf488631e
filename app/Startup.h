#pragma once

#include <memory>

class EditorAboutDialog;
class BookAboutDialog;
class MainWindow;
class MessageSplash;
class PictureSplash;
class SplashPreviews;
class BookPreview;
struct Platform;

// Brings the editor's windows into being in their fixed order and owns them until the program
// ends: the main window first (it greets with the start-up splash while it is created), then the
// splash windows and the two About boxes, hidden.
class Startup {
public:
    explicit Startup(Platform& platform);
    ~Startup();

    // Shows the main window centred on the desktop with the Options tab active.
    void showMainWindow();

    MainWindow& mainForm() const { return *m_mainWindow; }
    EditorAboutDialog& aboutBox() const { return *m_editorAbout; }
    SplashPreviews& splashPreviews() const { return *m_splashPreviews; }
    BookPreview& bookPreview() const { return *m_bookPreview; }

private:
    void connectMainWindow();

    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<PictureSplash> m_pictureSplash;
    std::unique_ptr<MessageSplash> m_closeMessageSplash;
    std::unique_ptr<MessageSplash> m_startMessageSplash;
    std::unique_ptr<BookAboutDialog> m_bookAbout;
    std::unique_ptr<EditorAboutDialog> m_editorAbout;
    std::unique_ptr<SplashPreviews> m_splashPreviews;
    std::unique_ptr<BookPreview> m_bookPreview;
};
