/*
 * A QTextEdit that underlines the web addresses found by findWebAddresses and turns a left click
 * on one into linkClicked. The highlighter colours each block against the edit's current Base
 * colour. addressAt maps a viewport point to the address under it. The press, release and move
 * handlers use it for the click test and for the pointing-hand cursor.
 */
#include "widgets/LinkTextEdit.h"

#include "project/core/WebAddresses.h"
#include "widgets/Contrast.h"

#include <QMouseEvent>
#include <QSyntaxHighlighter>

namespace {

class LinkHighlighter : public QSyntaxHighlighter {
public:
    explicit LinkHighlighter(QTextEdit* edit)
        : QSyntaxHighlighter(edit->document())
        , m_edit(edit)
    {
    }

protected:
    void highlightBlock(const QString& text) override
    {
        QTextCharFormat link;
        // Blue as links are, lighter on a dark desktop's text background.
        link.setForeground(Contrast::linkOn(m_edit->palette().color(QPalette::Base)));
        link.setFontUnderline(true);
        // The address positions are columns within this block, the same frame that setFormat uses.
        for (const WebAddress& address : findWebAddresses(text))
            setFormat(int(address.start), int(address.length), link);
    }

private:
    QTextEdit* m_edit;
};

} // namespace

LinkTextEdit::LinkTextEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setTabChangesFocus(true);
    document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    // The highlighter is parented to the document, so it lives as long as the document does.
    new LinkHighlighter(this);
    // Tracking on the viewport lets mouseMoveEvent update the cursor shape while no mouse button
    // is held.
    viewport()->setMouseTracking(true);
}

QString LinkTextEdit::addressAt(const QPoint& position) const
{
    const QTextCursor cursor = cursorForPosition(position);
    // Only a point over the text itself counts, not the empty space beside a line.
    if (!cursorRect(cursor).adjusted(-8, 0, 8, 0).contains(position))
        return {};
    // The end test uses <=, so the column just after an address still matches. For example, start
    // 4 and length 10 match columns 4 to 14.
    const qsizetype column = cursor.positionInBlock();
    for (const WebAddress& address : findWebAddresses(cursor.block().text()))
        if (column >= address.start && column <= address.start + address.length)
            return address.target;
    return {};
}

void LinkTextEdit::mousePressEvent(QMouseEvent* event)
{
    // Only a left press remembers an address. Any other button clears it, so the release that
    // follows emits nothing.
    m_pressedAddress =
        event->button() == Qt::LeftButton ? addressAt(event->position().toPoint()) : QString();
    QTextEdit::mousePressEvent(event);
}

void LinkTextEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler runs first, so the selection left by a drag exists before it is tested.
    QTextEdit::mouseReleaseEvent(event);
    // A click, not the end of a selection drawn with the mouse.
    if (!m_pressedAddress.isEmpty() && !textCursor().hasSelection() &&
        addressAt(event->position().toPoint()) == m_pressedAddress)
        emit linkClicked(m_pressedAddress);
    m_pressedAddress.clear();
}

void LinkTextEdit::mouseMoveEvent(QMouseEvent* event)
{
    QTextEdit::mouseMoveEvent(event);
    viewport()->setCursor(addressAt(event->position().toPoint()).isEmpty()
                              ? Qt::IBeamCursor
                              : Qt::PointingHandCursor);
}
