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

    MainWindow& mainForm() const { return *MainForm; }
    EditorAboutDialog& aboutBox() const { return *AbForm; }
    SplashPreviews& splashPreviews() const { return *Previews; }
    BookPreview& bookPreview() const { return *Preview; }

private:
    void connectMainWindow();

    std::unique_ptr<MainWindow> MainForm;
    std::unique_ptr<PictureSplash> SpForm;
    std::unique_ptr<MessageSplash> SlpMesForm;
    std::unique_ptr<MessageSplash> SlpStMesForm;
    std::unique_ptr<BookAboutDialog> AboutForm;
    std::unique_ptr<EditorAboutDialog> AbForm;
    std::unique_ptr<SplashPreviews> Previews;
    std::unique_ptr<BookPreview> Preview;
};
