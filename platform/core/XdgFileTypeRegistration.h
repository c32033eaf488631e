#pragma once

#include "platform/core/FileTypeRegistration.h"

#include <QString>
#include <QStringList>
#include <functional>

// The registration as freedesktop.org desktops read it: a MIME type for "*.qlp" and a desktop
// entry under the user's data folder, and that entry as the type's default application in the
// user's mimeapps.list. The entry and the list keep what the user added to them. A program whose
// path some desktops cannot start (blanks, quotes, "%") is named through a link to it under the
// data folder.
//
// Each file is written whole or not at all. A folder that cannot be made, or a file that cannot
// be opened, is passed over in silence, as a user who may not write there has nothing to act on;
// a file that opened but could not be written is reported, and the files after it are left alone.
//
// The entry's actions, which desktops offer on the program's icon, open the recent projects.
class XdgFileTypeRegistration final : public FileTypeRegistration {
public:
    // Whether the desktop's caches are rebuilt after writing; a test that only reads the files
    // back has no need of it.
    enum class Caches { Keep, Refresh };

    XdgFileTypeRegistration(QString program, QString dataHome, QString configHome, Caches caches,
                            std::function<QStringList()> recentProjects = {});

    QString registerProjectFileType() override;

    static QString mimeType();
    static QString desktopFileName();

private:
    QString launcherPath() const;
    QString execProgram() const;

    QString m_program;
    QString m_dataHome;
    QString m_configHome;
    Caches m_caches;
    std::function<QStringList()> m_recentProjects;
};
