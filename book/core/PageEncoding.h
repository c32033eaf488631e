#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <atomic>
#include <optional>

// How a page's bytes become text, decided as browsers decide it: a byte order mark first, then a
// charset the page declares near its start, then UTF-8 where every byte fits it, and
// Windows-1252 otherwise. Whatever the bytes, the text handed on is valid UTF-8: what cannot be
// read becomes U+FFFD, so no broken byte reaches the book.
namespace PageEncoding {

// An encoding by the name the WHATWG Encoding standard gives it ("UTF-8", "windows-1252",
// "Shift_JIS" ...), with how many bytes of byte order mark to skip.
struct Choice {
    QByteArray name;
    qsizetype bomLength = 0;
};

// The encoding a label such as "latin1", " UTF8 " or "x-sjis" stands for, as browsers read
// labels; empty for a label they do not know ("ansi", "western").
QByteArray encodingForLabel(QByteArrayView label);

// The encoding the page declares in a <meta> within its first 1024 bytes, found the way browsers
// look for it before parsing; empty when there is none they would take.
QByteArray declaredEncoding(QByteArrayView bytes);

// Whether the bytes are UTF-8 throughout, a sequence cut at the end counting as broken. Gives up
// (nullopt) once `stop` is set.
std::optional<bool> isUtf8(QByteArrayView bytes, const std::atomic_bool* stop = nullptr);

// Chooses the encoding of a page; nullopt when `stop` was set meanwhile.
std::optional<Choice> choose(QByteArrayView bytes, const std::atomic_bool* stop = nullptr);

// Turns a page into UTF-8 piece by piece, so that a page of hundreds of megabytes never exists
// twice over. Pieces may end anywhere, even inside a character.
class Decoder {
public:
    explicit Decoder(const QByteArray& encoding);
    // The UTF-8 for the next piece; `last` marks the final one. The view stays valid until the
    // next call, and may point into `piece` itself when nothing needed changing.
    QByteArrayView decode(QByteArrayView piece, bool last);

private:
    enum class Kind { Utf8, Windows1252, Utf16, Other };
    QByteArrayView decodeUtf8(QByteArrayView piece, bool last);
    QByteArrayView decodeUtf16(QByteArrayView piece, bool last);
    QByteArrayView decodeOther(QByteArrayView piece, bool last);
    QByteArrayView appendText(QString text, bool last);

    Kind m_kind = Kind::Utf8;
    QStringDecoder m_decoder;
    QByteArray m_out;
    QByteArray m_carry;  // the start of a character cut by the end of the previous piece
    QByteArray m_joined; // that start and the next piece
    QChar m_highSurrogate;
    bool m_oddByte = false; // an odd number of bytes so far
};

} // namespace PageEncoding
