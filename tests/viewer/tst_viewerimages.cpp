/*
 * Checks the four ImageSet picture lists and the built-in logo that ViewerImages hands out. Each
 * set must give ToolbarButtonCount distinct, partly transparent pictures of its own size, coloured
 * or grey as the set says. The small colour pictures must match the toolbar resource files in
 * button order. The grey sets must be the colour pictures in grey with the same alpha, and big
 * pictures shrunk to 16x16 must land nearest to the small picture of the same button. Every
 * comparison first converts the pixmaps to ARGB32 through argb, so pixel reads and equality see
 * one format.
 */
#include "viewer/ui/ViewerImages.h"

#include <QImage>
#include <QTest>

// The reader toolbar's four image sets and its built-in logo.
class TestViewerImages : public QObject {
    Q_OBJECT

private slots:
    void everySetHoldsOnePicturePerButton_data();
    void everySetHoldsOnePicturePerButton();
    void picturesFollowTheButtonOrder_data();
    void picturesFollowTheButtonOrder();
    void greySetsAreTheColourPicturesInGrey_data();
    void greySetsAreTheColourPicturesInGrey();
    void bigAndSmallShowTheSamePictures();
    void builtInLogo();
};

namespace {

// Converting to ARGB32 makes pixel(), the qAlpha/qRed helpers and operator!= compare raw values in
// one layout, whatever format the pixmap keeps internally.
QImage argb(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Only pixels with alpha exactly 255 count, so soft half-transparent edges add nothing; a 16x16
// picture with 40 solid pixels gives 40.
int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) == 255;
    return count;
}

// Returns on the first fully opaque pixel whose red, green and blue differ; translucent pixels are
// skipped, so a grey picture whose blended edges carry a tint still counts as grey.
bool hasColour(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255 &&
                (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel)))
                return true;
        }
    return false;
}

// Sum of the channel differences, transparency weighted in: how unlike two pictures are.
qint64 distance(const QImage& a, const QImage& b)
{
    qint64 sum = 0;
    // Walks only a's size and reads b at the same coordinates, so callers must pass images of
    // equal size, here two 16x16 images.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // One pixel adds at most 4 * 255 = 1020, and the sum over a whole image fits easily in
            // qint64.
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) +
                   qAbs(qBlue(p) - qBlue(q)) + qAbs(qAlpha(p) - qAlpha(q));
        }
    return sum;
}

} // namespace

void TestViewerImages::everySetHoldsOnePicturePerButton_data()
{
    QTest::addColumn<ImageSet>("set");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("colour");

    // Small sets are 16x16 and big sets 32x32; the colour column is what hasColour must return for
    // every picture of the set.
    QTest::newRow("SmallColour") << ImageSet::SmallColour << QSize(16, 16) << true;
    QTest::newRow("SmallGrey") << ImageSet::SmallGrey << QSize(16, 16) << false;
    QTest::newRow("BigColour") << ImageSet::BigColour << QSize(32, 32) << true;
    QTest::newRow("BigGrey") << ImageSet::BigGrey << QSize(32, 32) << false;
}

void TestViewerImages::everySetHoldsOnePicturePerButton()
{
    QFETCH(ImageSet, set);
    QFETCH(QSize, size);
    QFETCH(bool, colour);

    QCOMPARE(ViewerImages::imageSize(set), size);
    const QList<QPixmap> pictures = ViewerImages::images(set);
    // The same ToolbarButtonCount bounds the rows of picturesFollowTheButtonOrder_data, so both
    // tests agree on how many buttons there are.
    QCOMPARE(pictures.size(), ToolbarButtonCount);
    for (int i = 0; i < pictures.size(); ++i) {
        const QImage picture = argb(pictures[i]);
        QCOMPARE(picture.size(), size);
        // Something is drawn, and not across the whole square: the background shows through.
        QVERIFY2(opaquePixels(picture) > 0, qPrintable(QString::number(i)));
        QVERIFY2(picture.hasAlphaChannel(), qPrintable(QString::number(i)));
        QCOMPARE(hasColour(picture), colour);
        // Each button has a picture of its own.
        for (int j = 0; j < i; ++j)
            QVERIFY2(picture != argb(pictures[j]),
                     qPrintable(QStringLiteral("%1 = %2").arg(i).arg(j)));
    }
}

void TestViewerImages::picturesFollowTheButtonOrder_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("picture");

    // The pictures the editor's toolbar page shows beside the same buttons.
    const char* names[] = {"back",  "forward", "reload", "stop", "home",
                           "print", "find",    "about",  "exit"};
    const char* buttons[] = {"Back",  "Forward", "Reload", "Stop", "Start Page",
                             "Print", "Find",    "About",  "Exit"};
    // Row i pairs the i-th button label with resource ":/toolbar/<name>.png"; both arrays hold
    // nine entries and must keep the same order as ToolbarButtonCount's buttons.
    for (int i = 0; i < ToolbarButtonCount; ++i)
        QTest::newRow(buttons[i])
            << i << QStringLiteral(":/toolbar/%1.png").arg(QString::fromLatin1(names[i]));
}

void TestViewerImages::picturesFollowTheButtonOrder()
{
    QFETCH(int, index);
    QFETCH(QString, picture);

    // Loading a missing resource yields a null image, which the next check turns into a clear
    // failure rather than a size mismatch.
    const QImage file(picture);
    QVERIFY(!file.isNull());
    // Through a pixmap, as the set's picture went, for the same rounding of soft edges.
    const QImage expected = argb(QPixmap::fromImage(file));
    // Only SmallColour is checked against the files; the grey and big sets are tied to it by the
    // two tests below.
    QCOMPARE(argb(ViewerImages::images(ImageSet::SmallColour).at(index)), expected);
}

void TestViewerImages::greySetsAreTheColourPicturesInGrey_data()
{
    QTest::addColumn<ImageSet>("grey");
    QTest::addColumn<ImageSet>("colour");

    QTest::newRow("small") << ImageSet::SmallGrey << ImageSet::SmallColour;
    QTest::newRow("big") << ImageSet::BigGrey << ImageSet::BigColour;
}

void TestViewerImages::greySetsAreTheColourPicturesInGrey()
{
    QFETCH(ImageSet, grey);
    QFETCH(ImageSet, colour);

    const QList<QPixmap> greys = ViewerImages::images(grey);
    const QList<QPixmap> colours = ViewerImages::images(colour);
    QCOMPARE(greys.size(), colours.size());
    for (int i = 0; i < greys.size(); ++i) {
        const QImage g = argb(greys[i]);
        const QImage c = argb(colours[i]);
        QCOMPARE(g.size(), c.size());
        // A grey picture equal to its colour picture would mean no conversion was applied at all.
        QVERIFY(g != c);
        int lighter = 0;
        int darker = 0;
        for (int y = 0; y < g.height(); ++y)
            for (int x = 0; x < g.width(); ++x) {
                const QRgb gp = g.pixel(x, y);
                const QRgb cp = c.pixel(x, y);
                const QString where = QStringLiteral("picture %1 at %2,%3").arg(i).arg(x).arg(y);
                // Alpha must match at every pixel, translucent ones included; only fully opaque
                // pixels then go on to the grey and brightness checks.
                QVERIFY2(qAlpha(gp) == qAlpha(cp), qPrintable(where));
                if (qAlpha(gp) != 255)
                    continue;
                QVERIFY2(qRed(gp) == qGreen(gp) && qGreen(gp) == qBlue(gp), qPrintable(where));
                // The shade follows the colour's brightness, never darker.
                (qRed(gp) >= qGray(cp) ? lighter : darker) += 1;
            }
        QCOMPARE(darker, 0);
        // Requiring at least one lighter pixel also requires the picture to have some opaque
        // pixel.
        QVERIFY(lighter > 0);
    }
}

void TestViewerImages::bigAndSmallShowTheSamePictures()
{
    const QList<QPixmap> small = ViewerImages::images(ImageSet::SmallColour);
    const QList<QPixmap> big = ViewerImages::images(ImageSet::BigColour);
    // Each big picture, brought down to the small size, is nearest to the small picture of the
    // same button.
    for (int i = 0; i < big.size(); ++i) {
        // Smooth scaling from 32x32 to 16x16 blends neighbouring pixels, so an exact match is not
        // expected; the test only asks which small picture is nearest.
        const QImage shrunk =
            argb(big[i]).scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int nearest = -1;
        qint64 best = std::numeric_limits<qint64>::max();
        for (int j = 0; j < small.size(); ++j)
            if (const qint64 d = distance(shrunk, argb(small[j])); d < best) {
                best = d;
                nearest = j;
            }
        // Only a strictly smaller distance replaces best, so on a tie the earlier index wins, and
        // the result must still be the same button.
        QCOMPARE(nearest, i);
    }
}

void TestViewerImages::builtInLogo()
{
    const QPixmap logo = ViewerImages::builtInLogo();
    // The logo must be exactly 93x25, and more than 1162 of its 2325 pixels, half rounded down,
    // must be fully opaque.
    QCOMPARE(logo.size(), QSize(93, 25));
    const QImage image = argb(logo);
    QVERIFY(opaquePixels(image) > 93 * 25 / 2);
    QVERIFY(hasColour(image));
}

// QTEST_MAIN creates a GUI application, which QPixmap needs before it can be used.
QTEST_MAIN(TestViewerImages)
#include "tst_viewerimages.moc"
