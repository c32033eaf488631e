#include "support/StartedEditor.h"
#include "viewer/ui/ReaderWindow.h"
#include "widgets/Contrast.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

// Every text the program draws on a background of its own choosing, measured in the pixels of
// the rendered windows under the desktop palettes authors use: the text that stands out most from
// the background around it must reach a contrast of 4.5:1.
class TestDarkDesktops : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void editorFields_data();
    void editorFields();
    void readerToolbar_data();
    void readerToolbar();

private:
    void addPalettes();
    QPalette m_before;
};

namespace {

QPalette darkPalette(QColor window, QColor base, QColor text, QColor disabled)
{
    QPalette palette(QApplication::style()->standardPalette());
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor fore = group == QPalette::Disabled ? disabled : text;
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::Button, window);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::WindowText, fore);
        palette.setColor(group, QPalette::ButtonText, fore);
        palette.setColor(group, QPalette::Text, fore);
    }
    return palette;
}

// The contrast of the text in a band across the middle of `image`, against the colour most of
// the band shows, its background; frames and borders lie outside the band.
double textContrast(const QImage& image, int left, int right, int middle = -1)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int top = (middle < 0 ? rgb.height() / 2 : middle) - 3;
    QHash<QRgb, int> counts;
    for (int y = top; y < top + 6; ++y)
        for (int x = left; x < right; ++x)
            ++counts[rgb.pixel(x, y)];
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, Contrast::ratio(QColor(it.key()), QColor(background)));
    return best;
}

} // namespace

void TestDarkDesktops::init()
{
    m_before = QApplication::palette();
}

void TestDarkDesktops::cleanup()
{
    QApplication::setPalette(m_before);
}

void TestDarkDesktops::addPalettes()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << QApplication::style()->standardPalette();
    QTest::newRow("Adwaita dark") << darkPalette(QColor(0x35, 0x35, 0x35), QColor(0x2d, 0x2d, 0x2d),
                                                 QColor(0xee, 0xee, 0xec),
                                                 QColor(0x91, 0x91, 0x90));
    QTest::newRow("qt6ct dark") << darkPalette(QColor(0x42, 0x42, 0x42), QColor(0x30, 0x30, 0x30),
                                               QColor(0xf0, 0xf0, 0xf0), QColor(0xa0, 0xa0, 0xa0));
}

void TestDarkDesktops::editorFields_data()
{
    addPalettes();
}

void TestDarkDesktops::editorFields()
{
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    StartedEditor editor;
    const auto measure = [](QLineEdit* field) {
        field->setText(QStringLiteral("HHHHHHHHHHHH"));
        return textContrast(field->grab().toImage(), 4, field->width() / 2);
    };
    auto* root = editor.find<QLineEdit>("Edit3");      // silver for good
    auto* caption = editor.find<QLineEdit>("BackCap"); // drawn like a label
    auto* title = editor.find<QLineEdit>("CaptionEdit");
    editor.find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    const double silver = measure(root);
    editor.find<QTabWidget>("PageControl1")->setCurrentIndex(3);
    const double label = measure(caption);
    editor.find<QTabWidget>("PageControl1")->setCurrentIndex(0);
    title->setFocus();
    QTRY_VERIFY(title->hasFocus());
    const double white = measure(title); // white while it holds the focus
    editor.form.setBusy(true);           // a scan or a build holds the fields off
    const double heldOff = measure(root);
    editor.form.setBusy(false);

    // The address in the About text, drawn as a link.
    auto* about = editor.find<QTextEdit>("AboutMemo");
    about->setPlainText(QStringLiteral("https://hhhhhhhhhhhh.example"));
    const QRect line = about->cursorRect(about->textCursor());
    const double link = textContrast(about->viewport()->grab().toImage(), 2,
                                     about->viewport()->width() - 2, line.center().y());

    QVERIFY2(link >= 4.5, qPrintable(QString::number(link)));
    QVERIFY2(silver >= 4.5, qPrintable(QString::number(silver)));
    QVERIFY2(label >= 4.5, qPrintable(QString::number(label)));
    QVERIFY2(white >= 4.5, qPrintable(QString::number(white)));
    QVERIFY2(heldOff >= 4.5, qPrintable(QString::number(heldOff)));
}

void TestDarkDesktops::readerToolbar_data()
{
    addPalettes();
}

// The author's toolbar colour with the captions shown, dark and light colours alike.
void TestDarkDesktops::readerToolbar()
{
    QFETCH(QPalette, palette);
    QApplication::setPalette(palette);
    for (const char* colour : {"", "clNavy", "clYellow", "clSilver", "clBlack"}) {
        ViewerLook look;
        look.caption = QStringLiteral("My Book");
        look.visible.fill(true);
        look.captions.fill(QStringLiteral("HHHHHH"));
        look.showCaptions = true;
        look.colorText = QString::fromLatin1(colour);
        FakePlatform fake;
        ReaderWindow form(fake.webViews, fake.desktop);
        QCOMPARE(form.configure(look, fake.pictures), QString());
        form.show();
        auto* button = findControl<QToolButton>(form, "AboutBut");
        QTRY_VERIFY(button->isVisible());
        // The window's pixels, as the toolbar's colour shows through the flat buttons.
        const QImage image =
            form.grab(QRect(button->mapTo(&form, QPoint()), button->size())).toImage();
        const int textStart = button->iconSize().width() + 6;
        const double contrast = textContrast(image, textStart, button->width() - 3);
        QVERIFY2(contrast >= 4.5,
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(colour)).arg(contrast)));
    }
}

QTEST_MAIN(TestDarkDesktops)
#include "tst_darkdesktops.moc"
