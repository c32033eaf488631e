#include "sources/core/LinkOrder.h"

#include <QTest>

using Links = QHash<QString, ReadingLinks>;

class TestLinkOrder : public QObject {
    Q_OBJECT

private slots:
    void order_data();
    void order();
    void readsLinksOfMarkup_data();
    void readsLinksOfMarkup();
};

void TestLinkOrder::order_data()
{
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("start");
    QTest::addColumn<Links>("links");
    QTest::addColumn<QStringList>("ordered");
    QTest::addColumn<int>("reached");

    const QStringList abcd{"a.htm", "b.htm", "c.htm", "d.htm"};
    QTest::newRow("next chain") << abcd << "a.htm"
                                << Links{{"a.htm", {{"b.htm"}, "d.htm"}},
                                         {"d.htm", {{}, "c.htm"}},
                                         {"c.htm", {{}, "b.htm"}}}
                                << QStringList{"a.htm", "d.htm", "c.htm", "b.htm"} << 4;
    QTest::newRow("next chain loops back")
        << abcd << "a.htm" << Links{{"a.htm", {{}, "c.htm"}}, {"c.htm", {{}, "a.htm#top"}}}
        << QStringList{"a.htm", "c.htm", "b.htm", "d.htm"} << 2;
    QTest::newRow("next chain from a later start page")
        << abcd << "c.htm" << Links{{"c.htm", {{}, "a.htm"}}, {"a.htm", {{}, "c.htm"}}}
        << QStringList{"c.htm", "a.htm", "b.htm", "d.htm"} << 2;
    QTest::newRow("contents depth first")
        << abcd << "a.htm"
        << Links{{"a.htm", {{"c.htm", "b.htm"}, {}}}, {"c.htm", {{"d.htm", "a.htm"}, {}}}}
        << QStringList{"a.htm", "c.htm", "d.htm", "b.htm"} << 4;
    QTest::newRow("loop between contents pages")
        << abcd << "a.htm" << Links{{"a.htm", {{"b.htm"}, {}}}, {"b.htm", {{"a.htm"}, {}}}}
        << QStringList{"a.htm", "b.htm", "c.htm", "d.htm"} << 2;
    QTest::newRow("anchors of the same page and external links")
        << abcd << "b.htm"
        << Links{{"b.htm",
                  {{"#intro", "b.htm#x", "http://example.org/d.htm", "mailto:d.htm", "//h/c.htm",
                    "picture.png", "d.htm"},
                   "b.htm#next"}}}
        << QStringList{"b.htm", "d.htm", "a.htm", "c.htm"} << 2;
    QTest::newRow("pages not reached keep their order")
        << QStringList{"d.htm", "a.htm", "c.htm", "b.htm"} << "a.htm"
        << Links{{"a.htm", {{"b.htm"}, {}}}} << QStringList{"a.htm", "b.htm", "d.htm", "c.htm"}
        << 2;
    QTest::newRow("folders, escapes and case")
        << QStringList{"index.html", "chapter 1\\one.html", "chapter 1\\two.html", "top.html"}
        << "chapter 1\\one.html"
        << Links{{"chapter 1\\one.html",
                  {{"../TOP.HTML", "../chapter%201/two.html?x=1", "../../index.html"}, {}}}}
        << QStringList{"chapter 1\\one.html", "top.html", "chapter 1\\two.html", "index.html"} << 3;
    QTest::newRow("start page not in the list")
        << abcd << "e.htm" << Links{{"e.htm", {{"b.htm"}, {}}}} << abcd << 0;
}

void TestLinkOrder::order()
{
    QFETCH(QStringList, pages);
    QFETCH(QString, start);
    QFETCH(Links, links);
    const LinkOrder order = orderByLinks(pages, start, links);
    QTEST(order.pages, "ordered");
    QTEST(order.reached, "reached");
}

void TestLinkOrder::readsLinksOfMarkup_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("next");

    QTest::newRow("head link and anchors")
        << R"(<html><head><LINK REL="Next" href='b.htm'><link rel=stylesheet href=s.css></head>
              <body><a href="c.htm">C</a> <A class=x HREF = d.htm>D</A><a name=here>)"
        << QStringList{"c.htm", "d.htm"} << "b.htm";
    QTest::newRow("navigation bar left out")
        << R"(<a href="up.htm" rel="up">Up</a><a rel="next" href="n.htm">Next</a><a href="t.htm">)"
        << QStringList{"t.htm"} << "n.htm";
    QTest::newRow("frames and image maps")
        << R"(<frameset><FRAME name=toc SRC="toc.htm"><frame src='main.htm'></frameset>)"
           R"(<map><area shape=rect href="c.htm"></map><iframe src="d.htm"></iframe><img src=e.png>)"
        << QStringList{"toc.htm", "main.htm", "c.htm", "d.htm"} << "";
    QTest::newRow("comments, scripts and styles hold no links")
        << R"(<!-- <a href="x.htm"> --><script>s = "<a href='y.htm'>";</script>)"
           R"(<style>a[href="z.htm"]{}</style><a href="a.htm?q=1&amp;r=2">)"
        << QStringList{"a.htm?q=1&r=2"} << "";
}

void TestLinkOrder::readsLinksOfMarkup()
{
    QFETCH(QString, html);
    const ReadingLinks links = scanReadingLinks(html);
    QTEST(links.links, "links");
    QTEST(links.next, "next");
}

QTEST_APPLESS_MAIN(TestLinkOrder)
#include "tst_linkorder.moc"
