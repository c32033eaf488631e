#pragma once

#include <memory>

class TAbForm;
class TAboutForm;
class TMainForm;
class TSlpMesForm;
class TSlpStMesForm;
class TSpForm;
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

    TMainForm& mainForm() const { return *MainForm; }
    TAbForm& aboutBox() const { return *AbForm; }
    SplashPreviews& splashPreviews() const { return *Previews; }
    BookPreview& bookPreview() const { return *Preview; }

private:
    std::unique_ptr<TMainForm> MainForm;
    std::unique_ptr<TSpForm> SpForm;
    std::unique_ptr<TSlpMesForm> SlpMesForm;
    std::unique_ptr<TSlpStMesForm> SlpStMesForm;
    std::unique_ptr<TAboutForm> AboutForm;
    std::unique_ptr<TAbForm> AbForm;
    std::unique_ptr<SplashPreviews> Previews;
    std::unique_ptr<BookPreview> Preview;
};
