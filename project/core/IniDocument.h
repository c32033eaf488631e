#pragma once

#include "project/core/CodePage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The section/key text form of a project file, held in memory: an ordered list of sections, each
// an ordered list of lines. Sections and keys are found without regard to case through hashes, so
// a file of many thousands of keys reads and writes in linear time.
class IniDocument {
public:
    // The longest line a file holds, in bytes; longer lines are cut when written and when read.
    static constexpr qsizetype LineLimit = 255;

    IniDocument() = default;

    // The document the bytes of a file describe; see the reading rules in IniDocument.cpp.
    static IniDocument fromBytes(const QByteArray& bytes);
    // The document in a file; an empty one when there is no file at `path`. A file that exists
    // but cannot be read yields an empty document and the system's message in `error`. `exists`
    // tells whether anything stood at `path`.
    static IniDocument open(const QString& path, QString* error, bool* exists = nullptr);

    QString readText(QStringView section, QStringView key, const QString& defaultValue) const;
    // The value as a decimal or "$" hexadecimal integer ("0x" counts as "$"); `defaultValue`
    // when it is empty or not such a number.
    int readNumber(QStringView section, QStringView key, int defaultValue) const;

    // A line break in the value is written as a blank, so that the entry stays one line.
    void writeText(const QString& section, const QString& key, const QString& value);
    void writeNumber(const QString& section, const QString& key, int value);

    bool isChanged() const { return m_changed; }
    // The file's bytes: CR LF after every line and an empty line after every section.
    QByteArray toBytes() const;
    // Writes the document to `path` when it was changed, through a temporary file that replaces
    // the old one only once it is complete (in place where the folder takes no new file).
    // Returns the system's message when that fails.
    QString close(const QString& path);

    // What the document holds, for tests and diagnostics.
    QStringList sectionNames() const;
    QStringList lines(QStringView section) const;
    qsizetype lineCount(QStringView section) const;
    // The largest key of the section written as a decimal number, or -1.
    qsizetype highestNumberedKey(QStringView section) const;

private:
    // Finds the first of some texts whose key matches, without regard to case and without a copy
    // of any key: open addressing over positions in the texts themselves.
    class KeyIndex {
    public:
        // `key(i)` gives the key of text i; texts without a key are never added.
        template <typename KeyOf> void add(qsizetype position, QStringView key, KeyOf keyOf);
        template <typename KeyOf> qsizetype find(QStringView key, KeyOf keyOf) const;

    private:
        std::vector<qint32> m_slots; // position + 1; 0 for an empty slot
        qsizetype m_count = 0;
    };

    struct Section {
        QString name;
        QStringList lines;
        KeyIndex keys;
    };

    const QString* find(QStringView section, QStringView key) const;
    QByteArray encoded(CodePage::Encoding encoding) const;
    qsizetype sectionPosition(QStringView name) const;
    const Section* findSection(QStringView name) const;
    Section& sectionFor(const QString& name);
    void appendLine(Section& section, QString line);

    std::vector<Section> m_sections;
    KeyIndex m_sectionIndex;
    bool m_changed = false;
};

// Readers of the number forms a project file uses, shared with the colour texts.
namespace IniNumbers {
// Decimal with an optional "-", or "$" and hexadecimal digits (wrapping into 32 bits), after
// "0x" is read as "$". Empty when the text is neither.
std::optional<qint32> parse(QStringView text);
} // namespace IniNumbers
