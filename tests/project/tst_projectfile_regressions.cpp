#include "project/core/IniDocument.h"
#include "project/core/ProductInfo.h"
#include "project/core/ProjectFile.h"
#include "sources/core/PageNameOrder.h"

#include <QFile>
#include <QLocale>
#include <QTest>

// Project files that once broke the fuzz target (fuzz/fuzz_projectfile.cpp), read the same way it
// reads them, each checked for the outcome that is right. The files sit in data/ byte for byte as
// they broke it: most as the fuzzer wrote them, some after libFuzzer shrank them, a few made by
// hand to show a fault the fuzzer's findings pointed to. A row whose fault is still open names it
// and is an expected failure; once the fault is fixed the row passes, shows as XPASS and fails, and
// its mark goes.
class TestProjectFileRegressions : public QObject {
    Q_OBJECT

private slots:
    void writtenDocumentReadsBack_data();
    void writtenDocumentReadsBack();
    void availableListSortsAsItsCollation_data();
    void availableListSortsAsItsCollation();
    void keysThatAreNoNumbersAreNoEntries_data();
    void keysThatAreNoNumbersAreNoEntries();
};

namespace {

QByteArray dataFile(const QString& name)
{
    const QString path = QFINDTESTDATA(QStringLiteral("data/") + name);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        qFatal("missing test file data/%s", qPrintable(name));
    return file.readAll();
}

// The fuzzer's new project for the project rows: those inputs have an even size, which gave them
// the output folder that fits Windows-1252.
ProjectSettings newProject()
{
    return ProjectSettings::defaults(QStringLiteral("/home/author/Documents"),
                                     ProductInfo::greetingText(),
                                     ProductInfo::defaultCloseMessage());
}

// The lines of `written` that do not come back in `read`, each with what came back. A line may
// come back cut only when its UTF-8 form is over the 255-byte limit, and a cut keeps at least 252
// bytes; a section without lines is not written at all.
QStringList linesNotReadBack(const IniDocument& read, const IniDocument& written)
{
    QStringList wrong;
    for (const QString& section : written.sectionNames()) {
        const QStringList lines = written.lines(section);
        const QStringList back = read.lines(section);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString& line = lines.at(i);
            const QString came = i < back.size() ? back.at(i) : QStringLiteral("(nothing)");
            const bool cut = line.toUtf8().size() > IniDocument::LineLimit &&
                             line.startsWith(came) &&
                             came.toUtf8().size() > IniDocument::LineLimit - 4;
            if (came != line && !cut)
                wrong << QStringLiteral("[%1] %2 came back as %3").arg(section, line, came);
        }
        if (back.size() > lines.size())
            wrong << QStringLiteral("[%1] gained lines").arg(section);
    }
    return wrong;
}

} // namespace

void TestProjectFileRegressions::writtenDocumentReadsBack_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("asProject"); // the settings read from it saved, or the document itself
    QTest::addColumn<QString>("openFault");
    // Windows-1252 bytes that happen to form UTF-8 were read back as UTF-8: "Ã¯" came back as
    // "ï". Each file is read as Windows-1252 for a stray byte that reading or saving drops.
    QTest::newRow("document: mojibake lines after a stray byte")
        << QStringLiteral("document-in-cp1252-that-is-utf8.qlp") << false << QString();
    QTest::newRow("project: caption")
        << QStringLiteral("caption-in-cp1252-that-is-utf8.qlp") << true << QString();
    QTest::newRow("project: UTF-8 file with a stray byte")
        << QStringLiteral("utf8-project-with-a-stray-byte.qlp") << true << QString();
    QTest::newRow("project: page list")
        << QStringLiteral("page-list-in-cp1252-that-is-utf8.qlp") << true << QString();
    // An About text with Greek letters past the limit: the line is cut by its UTF-8 length, and
    // what is left fits Windows-1252, so the file holds 242 bytes of it. The fuzz target once took
    // a line that short for uncut.
    QTest::newRow("project: About cut by its UTF-8 length")
        << QStringLiteral("about-cut-by-utf8-length-written-as-cp1252.qlp") << true << QString();
    // Such text now goes out as UTF-8, where a section name of 200 such characters takes 400
    // bytes. Its header is cut inside the name when written, so the section and its lines stay
    // together, but under a shorter name. The editor never writes such a name: its sections are
    // its own ASCII names.
    QTest::newRow("document: long section name")
        << QStringLiteral("document-with-a-long-cp1252-section-name.qlp") << false
        << QStringLiteral(
               "a section name over the limit in UTF-8 comes back cut, under another name");
    QTest::newRow("document: long section name, as the fuzzer found it")
        << QStringLiteral("document-with-a-long-cp1252-section-name-found.qlp") << false
        << QStringLiteral(
               "a section name over the limit in UTF-8 comes back cut, under another name");
}

void TestProjectFileRegressions::writtenDocumentReadsBack()
{
    QFETCH(QString, file);
    QFETCH(bool, asProject);
    QFETCH(QString, openFault);
    IniDocument written = IniDocument::fromBytes(dataFile(file));
    if (asProject) {
        const ProjectSettings settings = ProjectFile::read(written, newProject()).settings;
        written = IniDocument();
        ProjectFile::write(settings, written);
    }
    const IniDocument read = IniDocument::fromBytes(written.toBytes());

    if (!openFault.isEmpty())
        QEXPECT_FAIL("", qPrintable(openFault), Abort);
    QCOMPARE(linesNotReadBack(read, written), QStringList());
}

void TestProjectFileRegressions::availableListSortsAsItsCollation_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QLocale>("locale");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const auto both = [&english](const char* file) {
        QTest::addRow("%s, C", file) << QString::fromLatin1(file) << QLocale::c();
        QTest::addRow("%s, en_US", file) << QString::fromLatin1(file) << english;
    };
    // The C locale's collation keys kept the case its comparison ignores: "C" came before "a".
    // The first file's count of 96 gave 64 names under the old list rule; the list now ends at
    // its highest entry present, and the file reads as six names that take the short way.
    both("available-list-of-64-with-C-and-a.qlp");
    both("available-list-of-70-mixed-case.qlp");
    // An empty name and one the collation ignores entirely: either order is right.
    both("available-list-with-an-empty-and-a-control-name.qlp");
    // C-locale collation keys order by UTF-8 bytes, its comparison by UTF-16 units; they disagreed
    // between U+E000 to U+FFFF and characters beyond U+FFFF.
    both("available-list-with-an-emoji-and-a-halfwidth-name.qlp");
    // Folding turns the combining mark U+0345 into the letter iota: keys of folded names ordered
    // it as a letter, the comparison of the names as they stand as the accent it was.
    both("available-list-with-a-combining-ypogegrammeni.qlp");
}

void TestProjectFileRegressions::availableListSortsAsItsCollation()
{
    QFETCH(QString, file);
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    const QStringList names =
        ProjectFile::read(IniDocument::fromBytes(dataFile(file)), newProject())
            .settings.availablePages;

    QStringList sorted = names;
    sortPageNames(sorted);
    QStringList before = names;
    QStringList after = sorted;
    before.sort();
    after.sort();
    QCOMPARE(after, before);

    // The sort must agree with the comparison that inserting and merging use, or an entry put
    // back into the list lands in the wrong place.
    const PageNameOrder order;
    QStringList wrong;
    for (qsizetype i = 1; i < sorted.size(); ++i)
        if (order.compare(sorted.at(i - 1), sorted.at(i)) > 0)
            wrong << QStringLiteral("%1 before %2").arg(sorted.at(i - 1), sorted.at(i));
    QCOMPARE(wrong, QStringList());
}

void TestProjectFileRegressions::keysThatAreNoNumbersAreNoEntries_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("text");
    // A key of seventeen "ˆ" and a digit: the search for the highest entry computed a number from
    // every character and overflowed before it saw the key was none. The sanitizers of the fuzz
    // build catch that; here the reading must come out as the file says either way: no "Count",
    // so the one entry "0", and that is missing.
    QTest::newRow("alone") << QStringLiteral("list-key-of-accents-ending-in-a-digit.qlp")
                           << qsizetype(1) << 0 << QString();
    // The same key in place of entry 8 of seventy; a later line holds entry 8.
    QTest::newRow("among seventy") << QStringLiteral("available-list-with-a-key-of-accents.qlp")
                                   << qsizetype(70) << 8 << QStringLiteral("Delta08.htm");
}

void TestProjectFileRegressions::keysThatAreNoNumbersAreNoEntries()
{
    QFETCH(QString, file);
    QFETCH(qsizetype, size);
    QFETCH(int, entry);
    QFETCH(QString, text);
    const QStringList names =
        ProjectFile::read(IniDocument::fromBytes(dataFile(file)), newProject())
            .settings.availablePages;

    QCOMPARE(names.size(), size);
    QCOMPARE(names.at(entry), text);
}

QTEST_APPLESS_MAIN(TestProjectFileRegressions)
#include "tst_projectfile_regressions.moc"
