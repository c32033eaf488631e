/*
 * Tests the book's About box by building it on a fake desktop that records each address it is
 * asked to open, then showing it active and driving it with mouse moves, clicks and key presses.
 * The Box helper owns the fake desktop and the dialog and finds controls by object name. Two
 * helpers give the colour a label is drawn in and the screen point of a character in the text. The
 * cases cover the designed geometry, the default text, how each fill sets the two links, what a
 * click opens, hover colours, where the focus stays, centring, the blocking showOver call and
 * names for screen readers.
 */
#include "support/FakePlatform.h"
#include "viewer/ui/BookAboutDialog.h"
#include "widgets/ClickLabel.h"
#include "widgets/LinkTextEdit.h"

#include <QApplication>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

// The book's About box, driven as a reader drives it: the mouse moved and clicked at points of
// the shown, active box, keys typed into whatever has the focus.
class TestBookAboutDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void designedLayout();
    void defaultTextWhenTheBookHasNone_data();
    void defaultTextWhenTheBookHasNone();
    void everyFillingSetsTheLinks_data();
    void everyFillingSetsTheLinks();
    void labelsOpenTheirAddresses_data();
    void labelsOpenTheirAddresses();
    void addressInTheTextOpens();
    void hoverColours_data();
    void hoverColours();
    void focusStaysOnOk_data();
    void focusStaysOnOk();
    void centredOverTheMainWindow_data();
    void centredOverTheMainWindow();
    void showOverWaitsUntilClosed();
    void namedForScreenReaders();
};

namespace {

// The dialog's built-in text: defaultAboutText() must keep returning it, and fill shows it when
// given no text.
const QString Designed = QStringLiteral("\n\nThis electronic book compiled by Quillora.");

// The desktop is declared before the form, so it is built first and destroyed last; the form is
// handed it by reference.
struct Box {
    FakeDesktop desktop;
    BookAboutDialog form{desktop};

    template <typename T = QWidget> T* find(const char* name)
    {
        // Gives null for a missing or differently typed child. Nothing here fails the test, so
        // callers check the pointer first.
        return form.findChild<T*>(QString::fromLatin1(name));
    }
    LinkTextEdit* memo() { return find<LinkTextEdit>("AboutMemo"); }
    ClickLabel* label(const char* name) { return find<ClickLabel>(name); }
    QPushButton* ok() { return find<QPushButton>("Button1"); }

    // Returns false if the window does not become active within QTest's default wait, so callers
    // wrap it in QVERIFY.
    bool showActive()
    {
        form.show();
        form.activateWindow();
        return QTest::qWaitForWindowActive(&form);
    }
};

// The colour the label's text is drawn in.
QColor colourOf(const QWidget* label)
{
    // The hover tests watch this palette entry switch between blue and lime.
    return label->palette().color(label->foregroundRole());
}

// The middle of a character of the text, in the text box's viewport.
QPoint pointAt(LinkTextEdit* memo, int position)
{
    QTextCursor cursor(memo->document());
    cursor.setPosition(position);
    // The caret rect before the character and the one after it bracket the glyph, so the mean of
    // their x centres lands mid-character. Example: caret centres at x 10 and 18 give x 14.
    const QRect before = memo->cursorRect(cursor);
    cursor.setPosition(position + 1);
    const QRect after = memo->cursorRect(cursor);
    // Uses the y of the first caret only, so the character must sit on the same line as the next
    // position.
    return QPoint((before.center().x() + after.center().x()) / 2, before.center().y());
}

} // namespace

void TestBookAboutDialog::initTestCase()
{
    // Test mode points QStandardPaths at test locations, not the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
}

void TestBookAboutDialog::designedLayout()
{
    Box box;
    QCOMPARE(box.form.windowTitle(), QStringLiteral("About"));
    QCOMPARE(box.form.windowType(), Qt::Tool);
    // The size is the same before and after showing.
    QCOMPARE(box.form.size(), QSize(282, 142));
    // Equal minimum and maximum sizes mean the box cannot be resized.
    QCOMPARE(box.form.minimumSize(), box.form.maximumSize());
    QVERIFY(box.showActive());
    QCOMPARE(box.form.size(), QSize(282, 142));
    QCOMPARE(box.form.palette().color(box.form.backgroundRole()),
             box.form.palette().color(QPalette::Button));

    LinkTextEdit* memo = box.memo();
    QVERIFY(memo);
    QCOMPARE(memo->geometry(), QRect(0, 0, 278, 114));
    QCOMPARE(memo->frameShape(), QFrame::NoFrame);
    QVERIFY(memo->isReadOnly());
    QVERIFY(!memo->acceptRichText());
    QCOMPARE(memo->document()->defaultTextOption().alignment(), Qt::AlignHCenter);

    QWidget* panel = box.find("Panel1");
    QVERIFY(panel);
    // The strip starts where the text box ends, at y 114, and is 28 high: 114 + 28 = 142, the
    // box's full height.
    QCOMPARE(panel->geometry(), QRect(0, 114, 282, 28));
    QPushButton* ok = box.ok();
    QVERIFY(ok);
    QCOMPARE(ok->parentWidget(), panel);
    QCOMPARE(ok->geometry(), QRect(204, 2, 75, 25));
    QCOMPARE(ok->text(), QStringLiteral("Ok"));

    // Label2 is expected at (9, 75) and Label1 at (9, 96), both drawn as underlined blue plain
    // text with a pointing-hand cursor.
    for (const auto& [name, place] :
         {std::pair("Label2", QPoint(9, 75)), {"Label1", QPoint(9, 96)}}) {
        ClickLabel* label = box.label(name);
        QVERIFY2(label, name);
        QCOMPARE(label->pos(), place);
        QVERIFY(label->font().underline());
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(colourOf(label), QColor(0, 0, 255));
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(!label->autoFillBackground());
        // Drawn above the text, so the text box does not hide it.
        QCOMPARE(box.form.childAt(label->geometry().center()), label);
    }
}

void TestBookAboutDialog::defaultTextWhenTheBookHasNone_data()
{
    QTest::addColumn<QString>("aboutText");
    QTest::addColumn<QString>("shown");

    // A default QString shows Designed, while a single blank counts as a text and is shown as it
    // is.
    QTest::newRow("no text") << QString() << Designed;
    QTest::newRow("the book's text")
        << QStringLiteral("A book\nby me") << QStringLiteral("A book\nby me");
    QTest::newRow("a blank is a text") << QStringLiteral(" ") << QStringLiteral(" ");
}

void TestBookAboutDialog::defaultTextWhenTheBookHasNone()
{
    QFETCH(QString, aboutText);
    QFETCH(QString, shown);

    Box box;
    // Checked before and after both fills, so neither fill replaces the stored default.
    QCOMPARE(box.form.defaultAboutText(), Designed);
    // Another book's text in between must not become the default.
    box.form.fill(QStringLiteral("Some other book"), false, {}, false, {});
    box.form.fill(aboutText, false, {}, false, {});
    QCOMPARE(box.memo()->toPlainText(), shown);
    QCOMPARE(box.form.defaultAboutText(), Designed);
}

void TestBookAboutDialog::everyFillingSetsTheLinks_data()
{
    QTest::addColumn<bool>("firstMail");
    QTest::addColumn<bool>("firstUrl");
    QTest::addColumn<bool>("secondMail");
    QTest::addColumn<bool>("secondUrl");

    // Each row fills twice with different show flags, so a label hidden by the first fill must
    // show again after the second, and the other way round.
    QTest::newRow("e-mail hidden, then shown") << false << true << true << true;
    QTest::newRow("web address hidden, then shown") << true << false << true << true;
    QTest::newRow("both shown, then hidden") << true << true << false << false;
    QTest::newRow("both hidden, then one shown") << false << false << false << true;
}

void TestBookAboutDialog::everyFillingSetsTheLinks()
{
    QFETCH(bool, firstMail);
    QFETCH(bool, firstUrl);
    QFETCH(bool, secondMail);
    QFETCH(bool, secondUrl);

    Box box;
    ClickLabel* mail = box.label("Label2");
    ClickLabel* web = box.label("Label1");
    box.form.fill({}, firstMail, QStringLiteral("first@example.org"), firstUrl,
                  QStringLiteral("www.first.example"));
    QVERIFY(box.showActive());
    QCOMPARE(mail->isVisible(), firstMail);
    QCOMPARE(web->isVisible(), firstUrl);
    // Escape goes to whichever widget has the focus, and the box must hide in response; QTRY waits
    // for that to happen.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(box.form.isHidden());
    // Closing keeps what the box showed.
    QCOMPARE(mail->text(), QStringLiteral("first@example.org"));

    box.form.fill({}, secondMail, QStringLiteral("second@example.org"), secondUrl,
                  QStringLiteral("www.second.example"));
    QVERIFY(box.showActive());
    QCOMPARE(mail->isVisible(), secondMail);
    QCOMPARE(web->isVisible(), secondUrl);
    QCOMPARE(mail->text(), QStringLiteral("second@example.org"));
    QCOMPARE(web->text(), QStringLiteral("www.second.example"));
    // A longer address is not cut to the size of the one before.
    QCOMPARE(web->size(), web->sizeHint());
}

void TestBookAboutDialog::labelsOpenTheirAddresses_data()
{
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("opened");

    // The e-mail label must open "mailto:" followed by the address, and the web label must open
    // its URL unchanged, query included.
    QTest::newRow("e-mail: mailto: and the address, nothing else")
        << QByteArray("Label2") << "reader.one@example.org"
        << "https://www.example.org/book"
        << "mailto:reader.one@example.org";
    QTest::newRow("web address as written") << QByteArray("Label1") << "reader.one@example.org"
                                            << "https://www.example.org/book?page=2"
                                            << "https://www.example.org/book?page=2";
}

void TestBookAboutDialog::labelsOpenTheirAddresses()
{
    QFETCH(QByteArray, label);
    QFETCH(QString, email);
    QFETCH(QString, url);
    QFETCH(QString, opened);

    Box box;
    box.form.fill({}, true, email, true, url);
    QVERIFY(box.showActive());
    ClickLabel* clicked = box.label(label.constData());
    // The click lands at the label's centre, and exactly one address must reach the desktop.
    QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->rect().center());
    QCOMPARE(box.desktop.opened, QStringList{opened});
    // A link leaves the box open.
    QVERIFY(box.form.isVisible());
}

void TestBookAboutDialog::addressInTheTextOpens()
{
    Box box;
    const QString text = QStringLiteral("Read more at https://www.example.org/more today");
    box.form.fill(text, false, {}, false, {});
    QVERIFY(box.showActive());
    LinkTextEdit* memo = box.memo();

    // Shown as a link: the address, and only the address, is underlined.
    const QTextBlock block = memo->document()->firstBlock();
    // The first underlined format range is taken as the link, and its span must equal exactly the
    // URL.
    const auto formats = block.layout()->formats();
    const auto link =
        std::find_if(formats.begin(), formats.end(), [](const QTextLayout::FormatRange& range) {
            return range.format.fontUnderline();
        });
    QVERIFY(link != formats.end());
    QCOMPARE(text.mid(link->start, link->length), QStringLiteral("https://www.example.org/more"));

    // The first "more" is the word in "Read more", at index 5, outside the link, so clicking it
    // must open nothing.
    const int onWord = int(text.indexOf(QStringLiteral("more")));
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, pointAt(memo, onWord));
    QVERIFY(box.desktop.opened.isEmpty());
    // "example" first appears inside the address, at index 25.
    const int onLink = int(text.indexOf(QStringLiteral("example")));
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, pointAt(memo, onLink));
    QCOMPARE(box.desktop.opened, QStringList{QStringLiteral("https://www.example.org/more")});
}

void TestBookAboutDialog::hoverColours_data()
{
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<QByteArray>("other");
    QTest::addColumn<QByteArray>("onto");

    // Four rows: each label is hovered, then the pointer moves onto the text box or the strip, and
    // the other label must stay blue throughout.
    for (const char* label : {"Label1", "Label2"}) {
        const QByteArray other = qstrcmp(label, "Label1") == 0 ? "Label2" : "Label1";
        for (const char* onto : {"AboutMemo", "Panel1"})
            QTest::addRow("%s, then %s", label, onto)
                << QByteArray(label) << other << QByteArray(onto);
    }
}

void TestBookAboutDialog::hoverColours()
{
    QFETCH(QByteArray, label);
    QFETCH(QByteArray, other);
    QFETCH(QByteArray, onto);

    const QColor blue(0, 0, 255);
    const QColor lime(0, 255, 0);
    Box box;
    box.form.fill(QStringLiteral("Some text"), true, QStringLiteral("reader@example.org"), true,
                  QStringLiteral("www.example.org"));
    QVERIFY(box.showActive());
    QWidget* hovered = box.label(label.constData());
    QWidget* still = box.label(other.constData());
    QWidget* surface = box.find(onto.constData());

    QTest::mouseMove(hovered, hovered->rect().center());
    // QTRY waits until the hover event has been handled and the label has turned lime.
    QTRY_COMPARE(colourOf(hovered), lime);
    QCOMPARE(colourOf(still), blue);

    // Neither the text box nor the strip is the window's background.
    const QPoint away = onto == "Panel1" ? QPoint(100, 128) : QPoint(200, 40);
    QVERIFY(surface->isAncestorOf(box.form.childAt(away)) || box.form.childAt(away) == surface);
    QTest::mouseMove(&box.form, away);
    QTRY_VERIFY(surface->underMouse());
    QCOMPARE(colourOf(hovered), lime);
    // Nor when the button is held there, as in drawing a selection.
    QWidget* pressed = box.form.childAt(away);
    // The point is mapped into the pressed child's coordinates, so the press, the drag by (20, 2)
    // and the release all land inside that child.
    const QPoint start = pressed->mapFrom(&box.form, away);
    QTest::mousePress(pressed, Qt::LeftButton, {}, start);
    QTest::mouseMove(pressed, start + QPoint(20, 2));
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, start + QPoint(20, 2));
    QCOMPARE(colourOf(hovered), lime);

    // The background beside the text, at its right-hand edge.
    const QPoint background(280, 50);
    // x 280 lies right of the text box (width 278) but inside the 282-wide box and above the
    // strip, where childAt finds no widget.
    QCOMPARE(box.form.childAt(background), nullptr);
    QTest::mouseMove(&box.form, background);
    QTRY_COMPARE(colourOf(hovered), blue);
    QCOMPARE(colourOf(still), blue);
}

void TestBookAboutDialog::focusStaysOnOk_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("click into the text, then Escape") << "click";
    QTest::newRow("Tab into the text, then Escape") << "tab";
    QTest::newRow("Ok") << "ok";
}

void TestBookAboutDialog::focusStaysOnOk()
{
    QFETCH(QString, how);

    Box box;
    box.form.fill(QStringLiteral("Some text to click into"), false, {}, false, {});
    QVERIFY(box.showActive());
    // Ok must hold the focus as soon as the box is active.
    QTRY_COMPARE(QApplication::focusWidget(), box.ok());

    LinkTextEdit* memo = box.memo();
    // The click row clicks the sixth character and the tab row presses Tab from Ok; both must
    // leave the focus on Ok and the box open. The Ok row only checks that the click hides the box.
    if (how == QStringLiteral("click")) {
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, pointAt(memo, 5));
    } else if (how == QStringLiteral("tab")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } else {
        QTest::mouseClick(box.ok(), Qt::LeftButton);
        QTRY_VERIFY(box.form.isHidden());
        return;
    }
    QTRY_COMPARE(QApplication::focusWidget(), box.ok());
    QVERIFY(!memo->hasFocus());
    QVERIFY(box.form.isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(box.form.isHidden());
    // Only hidden: the same box comes back with the focus on Ok again.
    QVERIFY(box.showActive());
    QTRY_COMPARE(QApplication::focusWidget(), box.ok());
}

void TestBookAboutDialog::centredOverTheMainWindow_data()
{
    QTest::addColumn<bool>("asParent");

    // The row names tell which window the box should centre on; in both rows, main is the only
    // other window shown.
    QTest::newRow("the application's main window") << false;
    QTest::newRow("the parent") << true;
}

void TestBookAboutDialog::centredOverTheMainWindow()
{
    QFETCH(bool, asParent);

    QWidget main;
    main.setGeometry(40, 60, 640, 480);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    FakeDesktop desktop;
    BookAboutDialog form(desktop, asParent ? &main : nullptr);

    // Main is moved twice and the box shown again each time, so the centre must be worked out at
    // every show.
    for (const QPoint place : {QPoint(40, 60), QPoint(300, 200)}) {
        main.move(place);
        QTRY_COMPARE(main.frameGeometry().topLeft(), place);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.frameGeometry().center(), main.frameGeometry().center());
        form.hide();
    }
}

void TestBookAboutDialog::showOverWaitsUntilClosed()
{
    QWidget main;
    main.setGeometry(40, 60, 640, 480);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QWidget reader(nullptr, Qt::Window);
    reader.setGeometry(400, 300, 300, 200);
    reader.show();
    QVERIFY(QTest::qWaitForWindowActive(&reader));

    Box box;
    QWindow* over = nullptr;
    bool modal = false;
    QPoint centre;
    bool focused = false;
    // showOver is expected to block until the box closes, so a zero-delay timer that fires during
    // that wait takes the measurements. The results are kept in locals and checked after showOver
    // returns.
    QTimer::singleShot(0, &box.form, [&] {
        over = box.form.windowHandle()->transientParent();
        modal = box.form.isModal() && QApplication::activeModalWidget() == &box.form;
        centre = box.form.frameGeometry().center();
        // qWaitFor keeps processing events until the box is active with the focus on Ok, or until
        // its default timeout passes.
        focused = QTest::qWaitFor([&] {
            return QApplication::activeWindow() == &box.form &&
                   QApplication::focusWidget() == box.ok();
        });
        if (focused)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            box.form.reject(); // so a failure ends the test instead of hanging it
    });
    box.form.showOver(&reader);
    QVERIFY(box.form.isHidden());
    QCOMPARE(over, reader.windowHandle());
    QVERIFY(modal);
    QVERIFY(focused);
    // The box centres over main, not over the reader window passed in; the reader's own centre is
    // (550, 400), well away from main's.
    QCOMPARE(centre, main.frameGeometry().center());
    // Not the reader window's child: that window goes after every preview, the box stays.
    QCOMPARE(box.form.parentWidget(), nullptr);
}

void TestBookAboutDialog::namedForScreenReaders()
{
    Box box;
    box.form.fill({}, true, QStringLiteral("reader@example.org"), true,
                  QStringLiteral("www.example.org"));
    // Each label's accessible name must contain its address yet differ from the shown text, so a
    // screen reader hears more than the bare address.
    QVERIFY(!box.memo()->accessibleName().isEmpty());
    QVERIFY(box.label("Label2")->accessibleName().contains(QStringLiteral("reader@example.org")));
    QVERIFY(box.label("Label1")->accessibleName().contains(QStringLiteral("www.example.org")));
    QVERIFY(box.label("Label2")->accessibleName() != box.label("Label2")->text());
}

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot in order.
QTEST_MAIN(TestBookAboutDialog)
#include "tst_bookaboutdialog.moc"
