/*
 * Loads the engine library from the first listed folder that holds it and takes its view factory
 * from the exported entry; prepare() runs only once, and later calls return the same message.
 * create() needs a successful prepare(), and warmUpLater() runs prepare() and then the factory's
 * warm-up on separate event-loop turns.
 */
#include "platform/ui/WebEngineLibrary.h"

#include "platform/ui/EngineViews.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QTimer>

WebEngineLibrary::WebEngineLibrary(QStringList folders)
    : m_folders(std::move(folders))
{
}

QStringList WebEngineLibrary::programFolders()
{
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir::cleanPath(program + QStringLiteral("/" QUILLORA_ENGINE_INSTALL_DIR))};
}

QString WebEngineLibrary::prepare()
{
    // An empty message means success, so a second call after success also returns empty.
    if (m_tried)
        return m_error;
    m_tried = true;
    const QString fileName = QString::fromLatin1(EngineLibraryFileName);
    // Folders are tried in order, and a folder without the file is skipped, but a library whose
    // entry fails to resolve ends the search.
    for (const QString& folder : m_folders) {
        const QString path = folder + u'/' + fileName;
        if (!QFileInfo::exists(path))
            continue;
        // Never unloaded: the engine's threads and processes outlive any one view.
        QLibrary library(path);
        const auto entry =
            reinterpret_cast<EngineViewsEntry>(library.resolve(EngineViewsEntryName));
        if (!entry) {
            m_error =
                QStringLiteral("The reader window cannot open: %1").arg(library.errorString());
            return m_error;
        }
        m_views = entry();
        return QString();
    }
    m_error = QStringLiteral("The reader window cannot open: %1 is not in %2")
                  .arg(fileName, m_folders.join(QStringLiteral(" or ")));
    return m_error;
}

WebView* WebEngineLibrary::create(QWidget* parent)
{
    Q_ASSERT(m_views);
    return m_views->create(parent);
}

void WebEngineLibrary::warmUpLater(int delayMs)
{
    QTimer::singleShot(delayMs, &m_timers, [this] {
        if (prepare().isEmpty())
            QTimer::singleShot(0, &m_timers, [this] { m_views->warmUp(); });
    });
}
