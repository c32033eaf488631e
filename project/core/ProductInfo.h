#pragma once

#include <QFileInfo>
#include <QString>

// Texts that name the product itself: shown by the editor and used as the defaults of a new book.
namespace ProductInfo {

inline const QString Name = QStringLiteral("Quillora");
inline const QString WindowCaption = QStringLiteral("Quillora v1.0");
inline const QString VersionLine = QStringLiteral("Version 1.0");
inline const QString WebAddress = QStringLiteral("https://www.quillora.org");
inline const QString SupportEmail = QStringLiteral("support@quillora.org");
inline const QString RightsNotice = QStringLiteral("Copyright (c) 2026 The Quillora authors");

// Placeholders a new book's About box offers until the author types real addresses.
inline const QString PlaceholderEmail = QStringLiteral("author@example.com");
inline const QString PlaceholderUrl = QStringLiteral("https://www.example.com");

// The four-line greeting used as the default About text and start message.
inline QString greetingText()
{
    return QStringLiteral("\nQuillora v1.0\n%1\n%2").arg(RightsNotice, WebAddress);
}

// The editor's caption: the project's name, marked while it holds changes its file lacks. A new
// project nobody has touched yet shows the product alone; one changed before its first save is
// "Untitled". The name is the file's own without its ".qlp", in whatever letters it has there.
inline QString windowCaption(const QString& projectFile, bool unsavedChanges)
{
    if (projectFile.isEmpty() && !unsavedChanges)
        return WindowCaption;
    QString name =
        projectFile.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(projectFile).fileName();
    if (name.size() > 4 && name.endsWith(QStringLiteral(".qlp"), Qt::CaseInsensitive))
        name.chop(4);
    if (unsavedChanges)
        name += u'*';
    return name + QStringLiteral(" \u2014 ") + WindowCaption;
}

inline QString defaultCloseMessage()
{
    return QStringLiteral("\nThanks for using this soft!\n\nGoodbye...");
}

} // namespace ProductInfo
