#include "platform/core/NativeFile.h"

#include <QTest>

// File names carry bytes, not text: every name Linux allows comes back to the same bytes.
class TestNativeFile : public QObject {
    Q_OBJECT

private slots:
    void everyNameComesBack_data();
    void everyNameComesBack();
};

void TestNativeFile::everyNameComesBack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");

    QTest::newRow("plain") << QByteArray("/home/ann/book.qlp") << true;
    QTest::newRow("accents and a symbol beyond the first plane")
        << QByteArray("/home/ann/caf\xc3\xa9 \xf0\x9f\x93\x96.qlp") << true;
    QTest::newRow("a Latin-1 letter") << QByteArray("/home/ann/caf\xe9.qlp") << false;
    QTest::newRow("a sequence cut short") << QByteArray("a\xe2\x82.qlp") << false;
    QTest::newRow("an overlong slash") << QByteArray("a\xc0\xaf b.qlp") << false;
    QTest::newRow("an encoded surrogate") << QByteArray("a\xed\xa0\x80.qlp") << false;
    QTest::newRow("stray bytes at both ends") << QByteArray("\xff/x/\x80") << false;
}

void TestNativeFile::everyNameComesBack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);

    const QString name = NativeFile::decodeName(bytes);
    QCOMPARE(NativeFile::encodeName(name), bytes);
    if (utf8)
        QCOMPARE(name, QString::fromUtf8(bytes));
    else
        QVERIFY(name != QString::fromUtf8(bytes)); // not the lossy spelling QFile would use
}

QTEST_APPLESS_MAIN(TestNativeFile)
#include "tst_nativefile.moc"
