#include "book/html/HtmlTokenizer.h"

#include <QtTest>

class TestHtmlTokenizer : public QObject {
    Q_OBJECT
};

QTEST_GUILESS_MAIN(TestHtmlTokenizer)
#include "tst_htmltokenizer.moc"
