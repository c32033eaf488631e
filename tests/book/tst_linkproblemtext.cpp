/*
 * Tests two text helpers for link problems: linkProblemKind, which the table-driven kinds test
 * checks replaces each quoted name and any reason after a colon with an ellipsis, and
 * linkProblemsAsText, which joins rows into tab-separated lines.
 */
#include "book/core/LinkProblemText.h"

#include <QtTest>

class TestLinkProblemText : public QObject {
    Q_OBJECT
private slots:
    void kinds_data();
    void kinds();
    void rowsAsText();
};

void TestLinkProblemText::kinds_data()
{
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("kind");
    QTest::newRow("no names") << "The file does not exist."
                              << "The file does not exist.";
    QTest::newRow("an anchor") << "The page has no anchor \"top\"."
                               << "The page has no anchor \"…\".";
    QTest::newRow("a name inside") << "The file does not exist; \"A.htm\" differs only in capitals."
                                   << "The file does not exist; \"…\" differs only in capitals.";
    // The colon inside "(file:)" is left alone, so a colon within brackets starts no reason.
    QTest::newRow("brackets") << "A full file address (file:) cannot work in the book."
                              << "A full file address (file:) cannot work in the book.";
    // Only the reason is replaced; the closing full stop stays, giving "…." at the end.
    QTest::newRow("a reason after a colon") << "The file cannot be read: Permission denied."
                                            << "The file cannot be read: ….";
}

void TestLinkProblemText::kinds()
{
    QFETCH(QString, problem);
    QTEST(linkProblemKind(problem), "kind");
}

void TestLinkProblemText::rowsAsText()
{
    // Tabs, line feeds and carriage returns inside a field each become one space, so "x\ty\nz.htm"
    // gives "x y z.htm" and "\r\n" gives two spaces; backslashes pass through unchanged.
    const QList<LinkProblem> rows{{"a.htm", "gone.htm", "The file does not exist."},
                                  {"b\\c.htm", "x\ty\nz.htm", "Two\r\nlines."}};
    QCOMPARE(linkProblemsAsText(rows), QStringLiteral("a.htm\tgone.htm\tThe file does not exist.\n"
                                                      "b\\c.htm\tx y z.htm\tTwo  lines.\n"));
}

// The helpers are plain text functions, so no application object is needed.
QTEST_APPLESS_MAIN(TestLinkProblemText)
#include "tst_linkproblemtext.moc"
