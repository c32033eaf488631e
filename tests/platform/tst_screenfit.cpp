/*
 * Checks ScreenFit two ways. fitted() moves a frame into an available area, and shrinks it by a
 * single factor when it is too large, so its width-to-height ratio holds. fittedGeometry() does
 * the same to saveGeometry() bytes and picks the area the window lies in. The expected geometries
 * are built with savedAt, so expected and actual bytes come through the same Qt encoding.
 */
#include "platform/core/ScreenFit.h"

#include <QWidget>
#include <QtTest>

namespace {

// What QWidget::saveGeometry() keeps for a window at `place` on the first screen.
QByteArray savedAt(const QRect& place)
{
    QWidget window;
    window.setGeometry(place);
    return window.saveGeometry();
}

} // namespace

class TestScreenFit : public QObject {
    Q_OBJECT
private slots:
    void fittedKeepsTheAspect_data();
    void fittedKeepsTheAspect();
    void savedGeometryComesOnScreen_data();
    void savedGeometryComesOnScreen();
    void whatIsNoGeometryStaysAsItIs();
    void restoredWindowKeepsItsAspect();
};

void TestScreenFit::fittedKeepsTheAspect_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("fitted");
    const QRect screen(0, 0, 1280, 1024);
    QTest::newRow("inside stays") << QRect(100, 100, 640, 480) << screen
                                  << QRect(100, 100, 640, 480);
    QTest::newRow("whole area stays") << screen << screen << screen;
    QTest::newRow("off the top left moves in")
        << QRect(-221, -228, 600, 400) << screen << QRect(0, 0, 600, 400);
    // Moved, not shrunk: 1000+640=1640 passes 1280, so x becomes 1280-640=640, and 900+480=1380
    // passes 1024, so y becomes 1024-480=544.
    QTest::newRow("off the bottom right moves in")
        << QRect(1000, 900, 640, 480) << screen << QRect(640, 544, 640, 480);
    // A book of 1022 x 755 at 2x scale, as centred on the screen before.
    QTest::newRow("wider and taller, width decides")
        << QRect(-221, -228, 2044, 1510) << screen << QRect(0, 0, 1280, 945);
    // Only the height is over, so the width becomes 800*1080/1200=720, and x stays at 100 because
    // the narrower frame now fits.
    QTest::newRow("taller only, height decides")
        << QRect(100, 0, 800, 1200) << QRect(0, 0, 1920, 1080) << QRect(100, 0, 720, 1080);
    QTest::newRow("wider only, width decides")
        << QRect(0, 10, 3000, 500) << QRect(0, 0, 1500, 1000) << QRect(0, 10, 1500, 250);
    QTest::newRow("second screen below a panel")
        << QRect(1800, 0, 640, 480) << QRect(1920, 30, 1280, 994) << QRect(1920, 30, 640, 480);
    // 1280/2560 is smaller than 994/1600, so the width decides, 1600 halves to 800, and the frame
    // moves to the area's top left at 1920,30.
    QTest::newRow("second screen, too big")
        << QRect(1920, 0, 2560, 1600) << QRect(1920, 30, 1280, 994) << QRect(1920, 30, 1280, 800);
    QTest::newRow("no area leaves it")
        << QRect(-50, -50, 4000, 3000) << QRect() << QRect(-50, -50, 4000, 3000);
}

void TestScreenFit::fittedKeepsTheAspect()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, area);
    QTEST(ScreenFit::fitted(frame, area), "fitted");
}

void TestScreenFit::savedGeometryComesOnScreen_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QList<QRect>>("areas");
    QTest::addColumn<QRect>("restored");
    const QList<QRect> laptop{QRect(0, 0, 1366, 768)};
    QTest::newRow("fits the screen")
        << QRect(100, 100, 600, 400) << laptop << QRect(100, 100, 600, 400);
    // 768/1200 is smaller than 1366/1800, so the height decides, giving 1152x768; x stays at 200
    // because 200+1152 fits in 1366.
    QTest::newRow("saved on a larger screen")
        << QRect(200, 100, 1800, 1200) << laptop << QRect(200, 0, 1152, 768);
    QTest::newRow("on a screen that has gone")
        << QRect(2000, 100, 800, 600) << laptop << QRect(566, 100, 800, 600);
    // The frame lies in the second area, so that area bounds it: 1200 is cut to 1080 and the width
    // to 600*1080/1200=540.
    QTest::newRow("on the second screen, too tall")
        << QRect(1500, 0, 600, 1200)
        << QList<QRect>{QRect(0, 0, 1366, 768), QRect(1366, 0, 1920, 1080)}
        << QRect(1500, 0, 540, 1080);
}

// The geometry comes back as the window would have saved it at the fitted place, so restoring it
// puts the window there.
void TestScreenFit::savedGeometryComesOnScreen()
{
    QFETCH(QRect, saved);
    QFETCH(QList<QRect>, areas);
    QFETCH(QRect, restored);
    QCOMPARE(ScreenFit::fittedGeometry(savedAt(saved), areas), savedAt(restored));
}

void TestScreenFit::whatIsNoGeometryStaysAsItIs()
{
    const QList<QRect> areas{QRect(0, 0, 640, 480)};
    // Empty bytes, text that is no geometry, and the first 20 bytes of a real saved geometry each
    // come back byte for byte.
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("not a window"), savedAt(QRect(0, 0, 2000, 2000)).left(20)})
        QCOMPARE(ScreenFit::fittedGeometry(bytes, areas), bytes);
}

// Qt brings a restored window onto the screen too, but cuts it to the screen's size out of its
// shape; a fitted geometry is left as it is.
void TestScreenFit::restoredWindowKeepsItsAspect()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect saved(area.topLeft() + QPoint(100, 50),
                      QSize(area.width() * 2, area.width() * 5 / 4));
    QWidget window;
    QVERIFY(window.restoreGeometry(ScreenFit::fittedGeometry(savedAt(saved))));
    QVERIFY(area.contains(window.geometry()));
    // Cross-multiplied ratio check: dividing both sides by saved.width() allows the restored
    // height to differ from width*saved.height()/saved.width() by at most one pixel of rounding.
    QVERIFY(qAbs(window.width() * saved.height() - window.height() * saved.width()) <=
            saved.width());
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
