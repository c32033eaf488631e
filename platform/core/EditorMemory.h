#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the editor keeps between runs, in its own settings file under the XDG config folder: the
// folder each file chooser was last in, the projects last opened or saved, and the window's
// place and size. These are conveniences: a file that cannot be read or written costs only them.
// Where the settings file is something else (a pipe, a folder, a device, a link in a circle, a
// file this user may not read), nothing is remembered and the thing is left alone.
class EditorMemory {
public:
    // The choosers that remember their folder.
    static constexpr const char* RootFolderChooser = "root";
    static constexpr const char* IconChooser = "icon";
    static constexpr const char* LogoChooser = "logo";
    static constexpr const char* SplashChooser = "splash";
    static constexpr const char* ProjectChooser = "project";
    static constexpr const char* OutputFolderChooser = "output";
    static constexpr int MostRecentProjects = 10;

    // Keeps its settings in `settingsFile`; empty keeps nothing.
    explicit EditorMemory(QString settingsFile);
    // "quillora/quillora.conf" in the user's config folder.
    static QString defaultFile();

    // Where `chooser` was last: empty when it never chose or its folder is gone.
    QString folder(const QString& chooser) const;
    void rememberFolder(const QString& chooser, const QString& folder);

    // The projects last opened or saved, the latest first. A path that is not valid UTF-8 keeps
    // its bytes (as NativeFile spells them), so it leads back to its file.
    QStringList recentProjects() const;
    void rememberProject(const QString& path);
    void forgetProject(const QString& path);

    QByteArray windowGeometry() const;
    void rememberWindowGeometry(const QByteArray& geometry);

private:
    // Whether the settings file is there to be read and written: no file yet, or a regular one
    // this user may read.
    bool usable() const;
    void storeProjects(const QStringList& projects);

    QString m_file;
};
