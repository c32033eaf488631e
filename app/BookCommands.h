#pragma once

#include "book/core/BookInput.h"
#include "book/core/LinkCheck.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>

struct BuildResult;
class Desktop;
class LinkCheckWindow;
class Prompts;
class QWidget;
struct ProjectSettings;

// Build and Check links: the book's EPUB and the check of its pages' links, each run on a
// worker thread while the window stays answering, with its progress in the status bar and a
// Stop that takes effect within a tenth of a second.
class BookCommands : public QObject {
    Q_OBJECT
public:
    // The link-check window opens over `window`.
    BookCommands(Prompts& prompts, Desktop& desktop, QWidget* window);
    ~BookCommands() override;

    bool isRunning() const;
    // Both start the work and return at once; finished() tells the end.
    void build(const ProjectSettings& settings);
    void checkLinks(const ProjectSettings& settings);
    void stop();

    LinkCheckWindow& linkCheckWindow();

signals:
    void progressText(const QString& text);
    // The status bar's text once the work has ended; failures have been shown as messages.
    void finished(const QString& text);

private:
    void startProgress(const QString& what);
    void showProgress();
    void showProblems(const LinkCheckResult& result, const QString& root);
    void buildEnded(const QList<BuildResult>& results, const QString& root);

    Prompts& m_prompts;
    Desktop& m_desktop;
    QWidget* m_windowParent;
    // The work reads the stop flag and the counters below; its end comes back in a
    // continuation, which clears the running flag.
    QFuture<void> m_work;
    bool m_running = false;
    QPointer<LinkCheckWindow> m_window; // belongs to the window it opens over
    BookStop m_stop{false};
    // Written by the worker, read by the progress timer on the window's thread.
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
    QString m_what;
    QTimer m_progressTimer;
};
