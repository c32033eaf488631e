#pragma once

// What the web book's tests share: books to build, the reader opened in a real browser engine
// from disk or from a web server of the test's own, and ways to reach into it.
#include "book/BookFixtures.h"
#include "book/core/WebBook.h"
#include "platform/WebViewHarness.h"
#include "project/core/ProjectSettings.h"

#include <QDirIterator>
#include <QMimeDatabase>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>
#include <memory>
#include <unistd.h>

namespace webbook {

using namespace bookfixtures;

// The page the frame shows, as its own script reported it: its file name.
inline const QString ShownPage =
    QStringLiteral("(document.getElementById('Browser').dataset.address || '').split('/').pop()");

inline QString click(const char* button)
{
    return QStringLiteral("document.getElementById('%1').click()").arg(QLatin1StringView(button));
}

// Every address a page of the web book loads or links to, outside the web and the page itself.
inline QStringList addressesIn(const QByteArray& page)
{
    static const QRegularExpression address(QStringLiteral(R"re((?:href|src)="([^"#?]+))re"));
    QStringList found;
    for (const QRegularExpressionMatch& m : address.globalMatch(QString::fromUtf8(page))) {
        const QString written = m.captured(1);
        if (!written.contains(u':'))
            found << QUrl::fromPercentEncoding(written.toUtf8());
    }
    return found;
}

// A web server for one folder, as an author's readers might have it: each request answered with
// the file and the type its name says.
class FolderServer : public QObject {
public:
    explicit FolderServer(const QString& folder)
        : m_folder(folder)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
        m_server.listen(QHostAddress::LocalHost);
    }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path));
    }

private:
    void answer(QTcpSocket* socket)
    {
        if (!socket->canReadLine())
            return;
        const QList<QByteArray> request = socket->readLine().split(' ');
        const QString path = QUrl::fromPercentEncoding(request.value(1).split('?').first());
        QFile file(m_folder + path);
        const bool found = !path.contains(QStringLiteral("..")) && file.open(QIODevice::ReadOnly);
        const QByteArray body = found ? file.readAll() : QByteArray("not found");
        const QByteArray type =
            found ? QMimeDatabase().mimeTypeForFile(file.fileName()).name().toUtf8() : "text/plain";
        socket->write(QByteArray(found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                      "Content-Type: " + type + "\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QString m_folder;
    QTcpServer m_server;
};

// Where a reader clicks on the element `selector` finds in the reader.
inline QPoint centreOf(QWebEnginePage* page, const QString& selector)
{
    const QVariantList box = evaluateIn(page, "(r => [r.left + r.width / 2, r.top + r.height / 2])"
                                              "(document.querySelector('" +
                                                  selector + "').getBoundingClientRect())")
                                 .toList();
    return box.size() == 2 ? QPoint(box.at(0).toInt(), box.at(1).toInt()) : QPoint();
}

// The frame's top left corner, to click on what a page shows there.
inline QPoint frameCorner(QWebEnginePage* page)
{
    const QVariantList frame =
        evaluateIn(page, "(r => [r.left, r.top])(document.getElementById('Browser')"
                         ".getBoundingClientRect())")
            .toList();
    return frame.size() == 2 ? QPoint(frame.at(0).toInt(), frame.at(1).toInt()) : QPoint();
}

// Before a test case that starts the engine: no real home touched, and no sandbox for root,
// where Chromium refuses to start it.
inline void startEngineTests()
{
    QStandardPaths::setTestModeEnabled(true);
    // Chromium refuses to start its sandbox for root.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// Three pages (a .txt among them), a style sheet and pictures, one of them unticked.
inline void addPages(Project& project)
{
    // The link to the second page is a block across the top, for a reader's click.
    project.add(
        {{"a.htm", "<html lang=de><title>Alpha</title><link rel=stylesheet href=look/book.css>"
                   "<p><a href=\"part two/b.htm\" style=\"display:block;height:60px\">on</a>"
                   "<img src=pics/a.png alt=a>"
                   "<a href=gone.htm>gone</a>"},
         // Its script and style sheet compare, as a browser reads them in an HTML page.
         {"part two/b.htm", "<title>Beta</title><style>p > b { color: red }</style>"
                            "<script>if (1 < 2 && 3 > 2) document.title += ' ok';</script>"
                            "<p><a href=../c.txt>c</a>"},
         {"c.txt", "plain <text>"},
         {"look/book.css", "body { background: url(../pics/a.png) }"},
         {"pics/a.png", png(2, 2)},
         {"pics/unused.png", png(3, 3)}});
    project.add({{"pics/unticked.png", png(1, 1)}}, false);
    project.input.pages = {"a.htm", "part two\\b.htm", "c.txt"};
    project.input.startIndex = 0;
}

inline WebBookDesign sequenceDesign()
{
    WebBookDesign design;
    design.title = "My Book";
    design.pageTitleInCaption = true;
    design.sequenceNavigation = true;
    for (int i = 0; i < ToolbarButtonCount; ++i) {
        design.buttonShown[size_t(i)] = true;
        design.captions[size_t(i)] = QString::fromLatin1(ToolbarButtons[size_t(i)].defaultCaption);
    }
    return design;
}

// From disk, or from a web server when `server` is given one; true once the start page has told
// the reader where it is.
inline bool openIn(QWebEnginePage* page, Project& project, const WebBookDesign& design,
                   std::unique_ptr<FolderServer>* server = nullptr)
{
    BookStop stop{false};
    const WebBookResult result = buildWebBook(project.input, design, stop);
    if (!result.ok()) {
        qWarning() << result.error;
        return false;
    }
    QSignalSpy finished(page, &QWebEnginePage::loadFinished);
    if (server)
        *server = std::make_unique<FolderServer>(result.bookPath);
    page->load(server ? (*server)->url("index.html")
                      : QUrl::fromLocalFile(result.bookPath + "/index.html"));
    if (!finished.wait(EngineTimeout) || !finished.at(0).at(0).toBool())
        return false;
    const QDeadlineTimer deadline(EngineTimeout);
    while (evaluateIn(page, ShownPage).toString().isEmpty()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// A view of `size` showing the book, for a reader's clicks and keys.
inline bool openInView(QWebEngineView& view, QSize size, Project& project,
                       const WebBookDesign& design)
{
    view.resize(size);
    return showAndActivate(&view) && openIn(view.page(), project, design);
}

// The book with `design`, built and opened in a fresh page.
inline std::unique_ptr<QWebEnginePage> openBook(Project& project, const WebBookDesign& design)
{
    auto page = std::make_unique<QWebEnginePage>();
    return openIn(page.get(), project, design) ? std::move(page) : nullptr;
}

// Three pages where "Épée" is written on the third only.
inline void addSearchPages(Project& project)
{
    project.add({{"a.htm", "<title>Alpha</title><p>The garden gate opens onto the garden path"
                           "<p>Rain is H<sub>2</sub>O."},
                 // A script's words are no text a reader sees.
                 {"b.htm", "<title>Beta garden</title><p>The path leads to the pond."
                           "<script>var epee = 'Épée';</script>"},
                 {"c.htm", "<title>Gamma</title><p>Here the old <b>Épée</b> rests by the garden "
                           "wall. Garden, garden."}});
    project.input.pages = {"a.htm", "b.htm", "c.htm"};
    project.input.startIndex = 0;
}

} // namespace webbook
