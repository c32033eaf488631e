#include "project/core/IniDocument.h"
#include "project/core/ProductInfo.h"
#include "project/core/ProjectFile.h"
#include "sources/core/PageListEditor.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QTest>

// Project files that once broke the fuzz target (fuzz/fuzz_projectfile.cpp), read the same way it
// reads them, each checked for the outcome that is right. The files sit in data/ byte for byte as
// the fuzzer wrote them, some after libFuzzer shrank them.
class TestProjectFileRegressions : public QObject {
    Q_OBJECT

private slots:
    void writtenDocumentReadsBack_data();
    void writtenDocumentReadsBack();
    void availableListSortsAsItsCollation_data();
    void availableListSortsAsItsCollation();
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

// The fuzzer's new project for these inputs: every one of them has an even size, which gives the
// output folder that fits Windows-1252.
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

// The open fault behind the first test: a file is written in Windows-1252 whenever every
// character fits, but the reader takes any valid UTF-8 with a multi-byte sequence for UTF-8, so
// texts such as "Ã¯" (bytes C3 AF in Windows-1252) come back as "ï". The expected failure goes
// once the writer avoids such bytes; a pass then shows as XPASS and fails the test.
const char* const MisreadCodePage =
    "saved Windows-1252 bytes that form valid UTF-8 are read back as UTF-8";

} // namespace

void TestProjectFileRegressions::writtenDocumentReadsBack_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("asProject"); // the settings read from it saved, or the document itself
    QTest::newRow("document: mojibake lines after a stray byte")
        << QStringLiteral("document-in-cp1252-that-is-utf8.qlp") << false;
    QTest::newRow("project: caption")
        << QStringLiteral("caption-in-cp1252-that-is-utf8.qlp") << true;
    QTest::newRow("project: UTF-8 file with a stray byte")
        << QStringLiteral("utf8-project-with-a-stray-byte.qlp") << true;
    QTest::newRow("project: page list")
        << QStringLiteral("page-list-in-cp1252-that-is-utf8.qlp") << true;
}

void TestProjectFileRegressions::writtenDocumentReadsBack()
{
    QFETCH(QString, file);
    QFETCH(bool, asProject);
    IniDocument written = IniDocument::fromBytes(dataFile(file));
    if (asProject) {
        const ProjectSettings settings = ProjectFile::read(written, newProject()).settings;
        written = IniDocument();
        ProjectFile::write(settings, written);
    }
    const IniDocument read = IniDocument::fromBytes(written.toBytes());

    QEXPECT_FAIL("", MisreadCodePage, Abort);
    QCOMPARE(linesNotReadBack(read, written), QStringList());
}

void TestProjectFileRegressions::availableListSortsAsItsCollation_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QLocale>("locale");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const char* file :
         {"available-list-of-64-with-C-and-a.qlp", "available-list-of-70-mixed-case.qlp",
          "available-list-with-an-empty-and-a-control-name.qlp"}) {
        QTest::addRow("%s, C", file) << QString::fromLatin1(file) << QLocale::c();
        QTest::addRow("%s, en_US", file) << QString::fromLatin1(file) << english;
    }
}

// A list of 64 names or more is sorted through collation keys, a shorter one by comparing names;
// either way no two neighbours may stand the other way round under the collation, case ignored.
void TestProjectFileRegressions::availableListSortsAsItsCollation()
{
    QFETCH(QString, file);
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    const QStringList names =
        ProjectFile::read(IniDocument::fromBytes(dataFile(file)), newProject()).settings.firstList;
    QVERIFY(names.size() >= 64);

    QStringList sorted = names;
    sortPageNames(sorted);
    QStringList before = names;
    QStringList after = sorted;
    before.sort();
    after.sort();
    QCOMPARE(after, before);

    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList wrong;
    for (qsizetype i = 1; i < sorted.size(); ++i) {
        const QString& a = sorted.at(i - 1);
        const QString& b = sorted.at(i);
        // QCollator::compare puts an empty name before every other, even one made only of
        // characters the collation ignores; the collation holds those two equal, and so may the
        // sort.
        const int order = a.isEmpty() != b.isEmpty()
                              ? collator.sortKey(a).compare(collator.sortKey(b))
                              : collator.compare(a, b);
        if (order > 0)
            wrong << QStringLiteral("%1 before %2").arg(a, b);
    }
    // Open fault: in the C locale Qt's collation keys are the names' UTF-8 bytes, case kept,
    // while its comparison ignores case, so "C" sorts before "a" in a long list only.
    if (locale == QLocale::c())
        QEXPECT_FAIL("", "the C locale's collation keys do not ignore case", Abort);
    QCOMPARE(wrong, QStringList());
}

QTEST_APPLESS_MAIN(TestProjectFileRegressions)
#include "tst_projectfile_regressions.moc"
