/*
 * Checks how a book's pages are ordered by their links: orderByLinks on link tables given in
 * memory, scanReadingLinks on markup, orderPagesByLinks on pages written to a temporary folder,
 * and linkOrderReport on the text made from a result. An ordering begins at a page and follows its
 * rel="next" chain before that page's own links, placing linked pages depth first. Pages never
 * reached follow in their old order. Without a start page, the rows expect, in turn, the head of
 * the longest next chain, the root folder's index page, and then the first listed page. Reads that
 * could hang run on OrderOnThread, so a stuck read fails the test instead of stalling it.
 */
#include "sources/core/LinkOrder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using Links = QHash<QString, ReadingLinks>;

namespace {

// What a page links to in document order, the page its rel="next" names and its rel="prev".
ReadingLinks page(const QStringList& links, const QString& next = {}, const QString& prev = {})
{
    return {links, next, prev};
}

void writePage(const QString& path, const QByteArray& html)
{
    QFile out(path);
    // On failure QVERIFY2 returns from this helper only, and the caller runs on; the path goes
    // into the message.
    QVERIFY2(out.open(QIODevice::WriteOnly), qPrintable(path));
    out.write(html);
}

// The order of a tree on a thread of its own, so that a read that never ends fails the test
// instead of holding it; a pipe a reader waits on is then opened and closed for writing, which
// lets the read end.
class OrderOnThread {
public:
    // The thread starts at once. Its lambda writes m_order and then m_done, so order() is to be
    // read only after done() has turned true.
    OrderOnThread(const QString& root, const QStringList& pages, const QString& start,
                  const QString& pipe)
        : m_pipe(pipe)
        , m_thread(QThread::create([this, root, pages, start] {
            // The atomic store that follows this line publishes m_order to the test thread that
            // polls done().
            m_order = orderPagesByLinks(root, pages, start);
            m_done.store(true);
        }))
    {
        m_thread->start();
    }
    ~OrderOnThread()
    {
        // Waits in 50 ms steps. While the thread still runs and a pipe was given, the pipe is
        // opened for writing and closed at once, so a reader blocked on it sees end of file. A
        // non-blocking write-only open fails while no reader has the pipe open yet, hence the
        // check and the retry on the next round.
        while (!m_thread->wait(50) && !m_pipe.isEmpty()) {
            const int writer = ::open(QFile::encodeName(m_pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        // Once the loop ends, or when there is no pipe, this waits with no limit, because a
        // QThread must have finished before m_thread destroys it.
        m_thread->wait();
    }
    bool done() const { return m_done.load(); }
    const LinkOrder& order() const { return m_order; }

private:
    QString m_pipe;
    // Polled from the test thread while the worker sets it, hence atomic.
    std::atomic_bool m_done{false};
    LinkOrder m_order;
    // Declared last, so m_pipe, m_done and m_order are built before the thread starts in the
    // constructor body. It is also destroyed first, after the destructor has waited.
    std::unique_ptr<QThread> m_thread;
};

} // namespace

class TestLinkOrder : public QObject {
    Q_OBJECT

private slots:
    void order_data();
    void order();
    void readsLinksOfMarkup_data();
    void readsLinksOfMarkup();
    void readsOnlyRegularFilesInsideTheRoot_data();
    void readsOnlyRegularFilesInsideTheRoot();
    void missingPageOfTheChainOnDisk();
    void stopEndsTheWork();
    void report_data();
    void report();
};

// The start is empty for none, links are keyed by page name, reached counts the pages placed by
// links, and begun and from give the page the ordering began at and why.
void TestLinkOrder::order_data()
{
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("start");
    QTest::addColumn<Links>("links");
    QTest::addColumn<QStringList>("ordered");
    QTest::addColumn<int>("reached");
    QTest::addColumn<QString>("begun");
    QTest::addColumn<ReadingStart>("from");

    // Used by every row that names a start page.
    const auto chosen = ReadingStart::StartPage;
    const QStringList abcd{"a.htm", "b.htm", "c.htm", "d.htm"};
    // a names d as next, d names c, and c names b. The chain is followed to its end before a's own
    // link to b, so the order is a, d, c, b, with all four reached.
    QTest::newRow("next chain") << abcd << "a.htm"
                                << Links{{"a.htm", page({"b.htm"}, "d.htm")},
                                         {"d.htm", page({}, "c.htm")},
                                         {"c.htm", page({}, "b.htm")}}
                                << QStringList{"a.htm", "d.htm", "c.htm", "b.htm"} << 4 << "a.htm"
                                << chosen;
    // c's next a#top drops its fragment and names a, which is already placed, so the chain ends. b
    // and d, never reached, keep their list order after it.
    QTest::newRow("next chain loops back")
        << abcd << "a.htm" << Links{{"a.htm", page({}, "c.htm")}, {"c.htm", page({}, "a.htm#top")}}
        << QStringList{"a.htm", "c.htm", "b.htm", "d.htm"} << 2 << "a.htm" << chosen;
    // The start page comes first even when it is listed later. c and a lead to each other, and b
    // and d follow unreached.
    QTest::newRow("next chain from a later start page")
        << abcd << "c.htm" << Links{{"c.htm", page({}, "a.htm")}, {"a.htm", page({}, "c.htm")}}
        << QStringList{"c.htm", "a.htm", "b.htm", "d.htm"} << 2 << "c.htm" << chosen;
    // Depth first: a links c and then b. c's own links, d and then a (already placed), are taken
    // before a's second link, which gives a, c, d, b.
    QTest::newRow("contents depth first")
        << abcd << "a.htm"
        << Links{{"a.htm", page({"c.htm", "b.htm"})}, {"c.htm", page({"d.htm", "a.htm"})}}
        << QStringList{"a.htm", "c.htm", "d.htm", "b.htm"} << 4 << "a.htm" << chosen;
    // Each page is placed once, so two pages that link each other end the walk after two.
    QTest::newRow("loop between contents pages")
        << abcd << "a.htm" << Links{{"a.htm", page({"b.htm"})}, {"b.htm", page({"a.htm"})}}
        << QStringList{"a.htm", "b.htm", "c.htm", "d.htm"} << 2 << "a.htm" << chosen;
    // Of b's links only d.htm counts. A bare fragment, b's own page with a fragment, links with a
    // scheme or starting with //, and a name not in the list are all passed over. A next naming b
    // itself leads nowhere new.
    QTest::newRow("anchors of the same page and external links")
        << abcd << "b.htm"
        << Links{{"b.htm", page({"#intro", "b.htm#x", "http://example.org/d.htm", "mailto:d.htm",
                                 "//h/c.htm", "picture.png", "d.htm"},
                                "b.htm#next")}}
        << QStringList{"b.htm", "d.htm", "a.htm", "c.htm"} << 2 << "b.htm" << chosen;
    // Unreached pages keep the list's own order, d before c, not a sorted one.
    QTest::newRow("pages not reached keep their order")
        << QStringList{"d.htm", "a.htm", "c.htm", "b.htm"} << "a.htm"
        << Links{{"a.htm", page({"b.htm"})}} << QStringList{"a.htm", "b.htm", "d.htm", "c.htm"} << 2
        << "a.htm" << chosen;
    // Page keys use backslashes, while links use forward slashes relative to the linking page's
    // folder. ../TOP.HTML matches top.html in any case, %20 becomes a space and ?x=1 is dropped.
    // ../../index.html climbs above the root, so it is not index.html, which stays unreached:
    // three pages are reached.
    QTest::newRow("folders, escapes and case")
        << QStringList{"index.html", "chapter 1\\one.html", "chapter 1\\two.html", "top.html"}
        << "chapter 1\\one.html"
        << Links{{"chapter 1\\one.html",
                  page({"../TOP.HTML", "../chapter%201/two.html?x=1", "../../index.html"})}}
        << QStringList{"chapter 1\\one.html", "top.html", "chapter 1\\two.html", "index.html"} << 3
        << "chapter 1\\one.html" << chosen;
    // An unknown start page orders nothing. The list comes back as given, with no start and zero
    // reached, though from still says StartPage.
    QTest::newRow("start page not in the list")
        << abcd << "e.htm" << Links{{"e.htm", page({"b.htm"})}} << abcd << 0 << "" << chosen;

    // A Sphinx book: the contents page leads along next through the chapters; one chapter's
    // page went missing (compressed by the packager), and the page after it still names it as
    // its prev. The pages only the contents page links (the index, in its header before its
    // table of contents) come after the chain.
    const QStringList sphinx{"about.html",          "contents.html",       "faq\\general.html",
                             "faq\\index.html",     "genindex.html",       "tutorial\\index.html",
                             "whatsnew\\3.11.html", "whatsnew\\index.html"};
    // whatsnew/3.11's next names changelog.html, which is not in the list. tutorial/index names
    // that same page as its prev, so the chain carries on there and on through faq to general.
    // Only then come the contents page's links not yet placed, genindex and about, in link order.
    const Links sphinxLinks{
        {"contents.html", page({"genindex.html", "whatsnew/index.html", "tutorial/index.html",
                                "faq/index.html", "about.html"},
                               "whatsnew/index.html")},
        {"whatsnew\\index.html", page({"3.11.html"}, "3.11.html", "../contents.html")},
        {"whatsnew\\3.11.html", page({}, "changelog.html", "index.html")},
        {"tutorial\\index.html", page({}, "../faq/index.html", "../whatsnew/changelog.html")},
        {"faq\\index.html", page({"general.html"}, "general.html", "../tutorial/index.html")},
        {"faq\\general.html", page({}, {}, "index.html")},
    };
    const QStringList sphinxOrder{
        "contents.html",   "whatsnew\\index.html", "whatsnew\\3.11.html", "tutorial\\index.html",
        "faq\\index.html", "faq\\general.html",    "genindex.html",       "about.html"};
    QTest::newRow("next chain over a missing page, then the contents page's links")
        << sphinx << "contents.html" << sphinxLinks << sphinxOrder << 8 << "contents.html"
        << chosen;
    // The same book without a start page: contents.html is taken as the chain's head, and the
    // order is the same.
    QTest::newRow("no start page: where the next chain begins")
        << sphinx << "" << sphinxLinks << sphinxOrder << 8 << "contents.html"
        << ReadingStart::ChainHead;
    // two.html names no prev, so the link to it brings only its next, three, straight after it.
    // one, which names two as next, is placed later through index's second link.
    QTest::newRow("a link into a chain takes the rest of the chain along")
        << QStringList{"index.html", "one.html", "three.html", "two.html"} << "index.html"
        << Links{{"index.html", page({"two.html", "one.html"})},
                 {"one.html", page({}, "two.html")},
                 {"two.html", page({}, "three.html")}}
        << QStringList{"index.html", "two.html", "three.html", "one.html"} << 4 << "index.html"
        << chosen;

    const QStringList numbers{"four.html", "index.html", "one.html", "three.html", "two.html"};
    // Here two names one as prev and one's next names two, so the link to two brings the chain
    // from one: index, one, two, three. four stays unreached.
    QTest::newRow("a link into the middle of a chain brings it from its start")
        << numbers << "index.html"
        << Links{{"index.html", page({"two.html"})},
                 {"one.html", page({}, "two.html")},
                 {"two.html", page({}, "three.html", "one.html")},
                 {"three.html", page({}, {}, "two.html")}}
        << QStringList{"index.html", "one.html", "two.html", "three.html", "four.html"} << 4
        << "index.html" << chosen;
    // three's prev, gone.html, is not in the list, and one names that same missing page as its
    // next. So the chain is walked back to one and then forward to three and four, and two comes
    // last, unreached.
    QTest::newRow("back to a chain's start over a missing page")
        << numbers << "index.html"
        << Links{{"index.html", page({"three.html"})},
                 {"one.html", page({}, "gone.html")},
                 {"three.html", page({}, "four.html", "gone.html")},
                 {"four.html", page({}, {}, "three.html")}}
        << QStringList{"index.html", "one.html", "three.html", "four.html", "two.html"} << 4
        << "index.html" << chosen;
    // three names one as prev although one's next is two, not three. The expected order still puts
    // one and two before three.
    QTest::newRow("a prev the page before does not answer")
        << numbers << "index.html"
        << Links{{"index.html", page({"three.html"})},
                 {"one.html", page({}, "two.html")},
                 {"three.html", page({}, {}, "one.html")}}
        << QStringList{"index.html", "one.html", "two.html", "three.html", "four.html"} << 4
        << "index.html" << chosen;

    // A tutorial whose names sort against its reading order, with an index page beside it.
    const QStringList tutorial{"appendix.html", "controlflow.html", "index.html", "intro.html",
                               "modules.html"};
    const Links tutorialChain{{"intro.html", page({}, "controlflow.html")},
                              {"controlflow.html", page({}, "modules.html")},
                              {"modules.html", page({}, "appendix.html")}};
    // Without a start page, the head of the next chain, intro.html, begins, not appendix.html,
    // which is listed first. index.html, outside the chain, follows unreached.
    QTest::newRow("no start page: the chain, not the first page")
        << tutorial << "" << tutorialChain
        << QStringList{"intro.html", "controlflow.html", "modules.html", "appendix.html",
                       "index.html"}
        << 4 << "intro.html" << ReadingStart::ChainHead;
    // appendix now names modules as next and modules names nothing, so two chains meet at modules:
    // intro, controlflow, modules (three pages) and appendix, modules (two). The longer chain's
    // head begins, three pages are reached, and appendix and index follow in their old order.
    Links strayLeadsIn = tutorialChain;
    strayLeadsIn.insert("appendix.html", page({}, "modules.html"));
    strayLeadsIn.remove("modules.html");
    QTest::newRow("no start page: the longest chain's head")
        << tutorial << "" << strayLeadsIn
        << QStringList{"intro.html", "controlflow.html", "modules.html", "appendix.html",
                       "index.html"}
        << 3 << "intro.html" << ReadingStart::ChainHead;
    // head.htm and b.htm are joined only through gone.htm, which head names as next and b names as
    // prev. head.htm is taken as the head although b.htm is listed first.
    QTest::newRow("no start page: the chain's head across a missing page")
        << QStringList{"b.htm", "c.htm", "head.htm"} << ""
        << Links{{"head.htm", page({}, "gone.htm", {})},
                 {"b.htm", page({}, "c.htm", "gone.htm")},
                 {"c.htm", page({}, {}, "b.htm")}}
        << QStringList{"head.htm", "b.htm", "c.htm"} << 3 << "head.htm" << ReadingStart::ChainHead;
    // No page names another as next, so the index.html in the root begins, not guide\index.html in
    // a folder. Its links z and a follow, and guide\index.html stays unreached.
    QTest::newRow("no start page and no chain: the root's index page")
        << QStringList{"a.html", "guide\\index.html", "index.html", "z.html"} << ""
        << Links{{"a.html", page({"index.html"})}, {"index.html", page({"z.html", "a.html"})}}
        << QStringList{"index.html", "z.html", "a.html", "guide\\index.html"} << 3 << "index.html"
        << ReadingStart::IndexPage;
    // With no chain and no index page, the first listed page, a.htm, begins.
    QTest::newRow("no start page, no chain, no index page: the first page")
        << abcd << "" << Links{{"a.htm", page({"c.htm"})}}
        << QStringList{"a.htm", "c.htm", "b.htm", "d.htm"} << 2 << "a.htm"
        << ReadingStart::FirstPage;
}

void TestLinkOrder::order()
{
    QFETCH(QStringList, pages);
    QFETCH(QString, start);
    QFETCH(Links, links);
    // Works on the given link table alone, with no files read, and is called without a stop flag,
    // so stopped must stay false.
    const LinkOrder order = orderByLinks(pages, start, links);
    QTEST(order.pages, "ordered");
    QTEST(order.reached, "reached");
    QTEST(order.start, "begun");
    QTEST(order.from, "from");
    QVERIFY(!order.stopped);
}

// Expected links are in document order; an empty next or prev means none was found.
void TestLinkOrder::readsLinksOfMarkup_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("prev");

    // Tag and attribute names match in any case. Values may be double-quoted, single-quoted or
    // bare, and spaces may stand around the equals sign. A link with rel=next sets next rather
    // than adding to links, while a stylesheet link and an anchor with only a name add nothing.
    QTest::newRow("head link and anchors")
        << R"(<html><head><LINK REL="Next" href='b.htm'><link rel=stylesheet href=s.css></head>
              <body><a href="c.htm">C</a> <A class=x HREF = d.htm>D</A><a name=here>)"
        << QStringList{"c.htm", "d.htm"} << "b.htm"
        << "";
    // Anchors carrying a rel such as up or next stay out of links; the one with rel=next still
    // sets next.
    QTest::newRow("navigation bar left out")
        << R"(<a href="up.htm" rel="up">Up</a><a rel="next" href="n.htm">Next</a><a href="t.htm">)"
        << QStringList{"t.htm"} << "n.htm"
        << "";
    // Previous and prev both set prev, and the first one, p.htm, wins over the later q.htm.
    QTest::newRow("prev, spelled either way, the first one kept")
        << R"(<link rel="Previous" href="p.htm"><a rel="prev" href="q.htm">Back</a>)"
        << QStringList{} << ""
        << "p.htm";
    // frame and iframe src and area href count as links, in document order; an img src does not.
    QTest::newRow("frames and image maps")
        << R"(<frameset><FRAME name=toc SRC="toc.htm"><frame src='main.htm'></frameset>)"
           R"(<map><area shape=rect href="c.htm"></map><iframe src="d.htm"></iframe><img src=e.png>)"
        << QStringList{"toc.htm", "main.htm", "c.htm", "d.htm"} << ""
        << "";
    // Markup inside a comment, a script or a style is not scanned, and &amp; in an href becomes &.
    QTest::newRow("comments, scripts and styles hold no links")
        << R"(<!-- <a href="x.htm"> --><script>s = "<a href='y.htm'>";</script>)"
           R"(<style>a[href="z.htm"]{}</style><a href="a.htm?q=1&amp;r=2">)"
        << QStringList{"a.htm?q=1&r=2"} << ""
        << "";
}

void TestLinkOrder::readsLinksOfMarkup()
{
    QFETCH(QString, html);
    const ReadingLinks links = scanReadingLinks(html);
    QTEST(links.links, "links");
    QTEST(links.next, "next");
    QTEST(links.prev, "prev");
}

// Each kind turns odd.htm into something that must not be read.
void TestLinkOrder::readsOnlyRegularFilesInsideTheRoot_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a pipe") << "pipe";
    QTest::newRow("a link to /dev/zero") << "zero";
    QTest::newRow("a link to a page outside the root folder") << "outside";
    QTest::newRow("a page larger than the largest read") << "large";
}

// a.htm names odd.htm as next and links b.htm; odd.htm is no page that may be read, and the
// c.htm it would lead to stays unreached.
void TestLinkOrder::readsOnlyRegularFilesInsideTheRoot()
{
    QFETCH(QString, kind);
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    writePage(root.filePath("a.htm"), R"(<link rel="next" href="odd.htm"><a href="b.htm">B</a>)");
    writePage(root.filePath("b.htm"), "<p>B");
    writePage(root.filePath("c.htm"), "<p>C");
    const QString odd = root.filePath("odd.htm");
    const QByteArray leadsOn = R"(<a href="c.htm">C</a>)";
    QString pipe;
    // Opening a pipe for reading waits for a writer, so its path goes to OrderOnThread, which
    // releases it.
    if (kind == u"pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(odd).constData(), 0600), 0);
        pipe = odd;
    } else if (kind == u"zero") {
        // A symbolic link to a device whose data never ends.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), odd));
    } else if (kind == u"outside") {
        // A symbolic link to a real page in another folder, which would lead on to c.htm if it
        // were read.
        writePage(elsewhere.filePath("odd.htm"), leadsOn);
        QVERIFY(QFile::link(elsewhere.filePath("odd.htm"), odd));
    } else {
        // LargestLinkedPage bytes of holes, then the link to c.htm after them, so the file is
        // larger than the limit and the link lies past it.
        QFile large(odd);
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(LargestLinkedPage)); // sparse: no room taken
        QVERIFY(large.seek(LargestLinkedPage));
        large.write(leadsOn);
    }

    const QStringList pages{"a.htm", "b.htm", "c.htm", "odd.htm"};
    // QTRY_VERIFY gives up after its timeout instead of hanging, and the destructor then frees the
    // thread.
    const OrderOnThread ordering(root.path(), pages, QStringLiteral("a.htm"), pipe);
    QTRY_VERIFY(ordering.done());
    // odd.htm is placed through a's next but not read, so c.htm is not reached through it and
    // comes last. a, odd and b are reached, and one page is skipped.
    QCOMPARE(ordering.order().pages, (QStringList{"a.htm", "odd.htm", "b.htm", "c.htm"}));
    QCOMPARE(ordering.order().reached, 3);
    QCOMPARE(ordering.order().skipped, 1);
}

// On disk as in a packaged Sphinx book: the page the chain names is there only compressed.
void TestLinkOrder::missingPageOfTheChainOnDisk()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("whatsnew")));
    writePage(root.filePath("contents.html"),
              R"(<link rel="next" href="whatsnew/3.11.html"><a href="about.html">About</a>)");
    // changelog.html resolves against whatsnew/ and exists on disk only with an added .gz, outside
    // the page list.
    writePage(root.filePath("whatsnew/3.11.html"), R"(<link rel="next" href="changelog.html">)");
    writePage(root.filePath("whatsnew/changelog.html.gz"), "\x1f\x8b");
    // tutorial.html names that missing page as its prev, so the chain runs from 3.11 on to
    // tutorial and library before the contents page's own link to about.
    writePage(root.filePath("tutorial.html"), R"(<link rel="prev" href="whatsnew/changelog.html">
                                                 <link rel="next" href="library.html">)");
    writePage(root.filePath("library.html"), "<p>Library");
    writePage(root.filePath("about.html"), "<p>About");
    const QStringList pages{"about.html", "contents.html", "library.html", "tutorial.html",
                            "whatsnew\\3.11.html"};
    const LinkOrder order = orderPagesByLinks(root.path(), pages, QStringLiteral("contents.html"));
    QCOMPARE(order.pages, (QStringList{"contents.html", "whatsnew\\3.11.html", "tutorial.html",
                                       "library.html", "about.html"}));
    QCOMPARE(order.reached, 5);
    // A missing page that is not in the list is not counted as skipped.
    QCOMPARE(order.skipped, 0);
}

void TestLinkOrder::stopEndsTheWork()
{
    QTemporaryDir root;
    writePage(root.filePath("a.htm"), R"(<link rel="next" href="b.htm"><a href="c.htm">C</a>)");
    writePage(root.filePath("b.htm"), R"(<a href="c.htm">C</a>)");
    writePage(root.filePath("c.htm"), "<p>C");
    const QStringList pages{"a.htm", "b.htm", "c.htm"};
    for (const QString& start : {QStringLiteral("a.htm"), QString()}) {
        // The flag is set before the call, so the work stops at once: stopped is true, fewer than
        // all three pages are reached, and the report says the list was left alone. This holds
        // both with a start page and with none.
        const std::atomic_bool stop{true};
        const LinkOrder order = orderPagesByLinks(root.path(), pages, start, &stop);
        QVERIFY(order.stopped);
        QVERIFY2(order.reached < 3, qPrintable(QString::number(order.reached)));
        QCOMPARE(linkOrderReport(order),
                 QStringLiteral("Order by links stopped; the page list is as it was"));
    }
}

void TestLinkOrder::report_data()
{
    QTest::addColumn<int>("reached");
    QTest::addColumn<ReadingStart>("from");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("text");

    // With a start page, the text names no start. With any other ReadingStart it names the page,
    // b.htm here, and why that page was taken.
    QTest::newRow("all from the start page")
        << 3 << ReadingStart::StartPage << 0 << "3 of 3 pages ordered by links";
    // When fewer pages are reached than listed, 2 of 3 here, the clause about the others is added.
    QTest::newRow("some from the start page")
        << 2 << ReadingStart::StartPage << 0
        << "2 of 3 pages ordered by links; the others follow in their old order";
    QTest::newRow("from the chain's head")
        << 3 << ReadingStart::ChainHead << 0
        << "3 of 3 pages ordered by links from b.htm, where the pages' \"next\" links begin (no "
           "start page is chosen)";
    QTest::newRow("from the index page")
        << 1 << ReadingStart::IndexPage << 0
        << "1 of 3 pages ordered by links from b.htm, the root folder's index page (no start page "
           "is chosen); the others follow in their old order";
    QTest::newRow("from the first page")
        << 3 << ReadingStart::FirstPage << 0
        << "3 of 3 pages ordered by links from b.htm, the first page of the list (no start page "
           "is chosen)";
    // Skipped pages add a clause, using page and was for one, and pages and were for more.
    QTest::newRow("a page not read")
        << 3 << ReadingStart::StartPage << 1
        << "3 of 3 pages ordered by links; 1 page was not read (not a regular file inside the "
           "root folder, or too large)";
    QTest::newRow("pages not read")
        << 3 << ReadingStart::StartPage << 2
        << "3 of 3 pages ordered by links; 2 pages were not read (not regular files inside the "
           "root folder, or too large)";
}

void TestLinkOrder::report()
{
    QFETCH(int, reached);
    QFETCH(ReadingStart, from);
    QFETCH(int, skipped);
    // The total in "of 3" comes from the three names in pages, not from reached.
    LinkOrder order;
    order.pages = QStringList{"b.htm", "a.htm", "c.htm"};
    order.reached = reached;
    order.start = QStringLiteral("b.htm");
    order.from = from;
    order.skipped = skipped;
    QTEST(linkOrderReport(order), "text");
}

// No application object is made, since nothing here needs one.
QTEST_APPLESS_MAIN(TestLinkOrder)
#include "tst_linkorder.moc"
