/*
 * Checks findWebAddresses, which picks web and mail addresses out of free text and gives each its
 * start, length and target. For each row the targets must come back in order, and each target must
 * be the very slice of the text that its start and length mark.
 */
#include "project/core/WebAddresses.h"

#include <QTest>

class TestWebAddresses : public QObject {
    Q_OBJECT

private slots:
    void found_data();
    void found();
};

void TestWebAddresses::found_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<int>("firstStart");

    QTest::newRow("none") << "Thanks for reading" << QStringList{} << -1;
    QTest::newRow("https") << "see https://www.quillora.org"
                           << QStringList{"https://www.quillora.org"} << 4;
    QTest::newRow("full stop dropped")
        << "Visit www.example.com." << QStringList{"www.example.com"} << 6;
    QTest::newRow("in brackets") << "(http://a.org/x?y=1)" << QStringList{"http://a.org/x?y=1"}
                                 << 1;
    QTest::newRow("mailto and ftp")
        << "mailto:me@example.com or ftp://files.example.com/book"
        << QStringList{"mailto:me@example.com", "ftp://files.example.com/book"} << 0;
    QTest::newRow("any case") << "WWW.Example.COM" << QStringList{"WWW.Example.COM"} << 0;
    QTest::newRow("bare prefix") << "www. and http:// alone" << QStringList{} << -1;
}

void TestWebAddresses::found()
{
    QFETCH(QString, text);
    QFETCH(QStringList, targets);
    QFETCH(int, firstStart);

    const QList<WebAddress> found = findWebAddresses(text);
    QStringList foundTargets;
    for (const WebAddress& address : found) {
        foundTargets << address.target;
        QCOMPARE(text.mid(address.start, address.length), address.target);
    }
    QCOMPARE(foundTargets, targets);
    // -1 marks rows with no address, where first() would have nothing to read.
    if (firstStart >= 0)
        QCOMPARE(found.first().start, firstStart);
}

QTEST_APPLESS_MAIN(TestWebAddresses)
#include "tst_webaddresses.moc"
