/*
 * Factories create each control with its parent, its objectName and, when the hint is non-empty, a
 * tooltip. label also gives its buddy an accessible name taken from the label text. designed
 * scales pixel sizes with the widget's font, and clickOnKeys binds a window-wide shortcut to a
 * button click. plainText reads a text edit with its separators turned into LF.
 */
#include "widgets/Widgets.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>

namespace Widgets {

namespace {

template <typename T> T* named(T* widget, const char* name, const QString& hint)
{
    widget->setObjectName(QString::fromLatin1(name));
    // An empty hint leaves any tooltip the widget already has.
    if (!hint.isEmpty())
        widget->setToolTip(hint);
    return widget;
}

} // namespace

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    return named(new QPushButton(caption, parent), name, hint);
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    return named(new QCheckBox(caption, parent), name, hint);
}

QRadioButton* radio(QWidget* parent, const char* name, const QString& caption, const QString& hint)
{
    return named(new QRadioButton(caption, parent), name, hint);
}

QLineEdit* lineEdit(QWidget* parent, const char* name, const QString& hint)
{
    return named(new QLineEdit(parent), name, hint);
}

QGroupBox* group(QWidget* parent, const char* name, const QString& title)
{
    return named(new QGroupBox(title, parent), name, {});
}

QLabel* label(QWidget* parent, const QString& text, QWidget* buddy, const char* name)
{
    auto* result = new QLabel(text, parent);
    if (name)
        result->setObjectName(QString::fromLatin1(name));
    if (buddy) {
        result->setBuddy(buddy);
        QString accessible = text;
        // Every ampersand is removed, then one trailing colon, so "&Title:" becomes "Title".
        accessible.remove(u'&');
        if (accessible.endsWith(u':'))
            accessible.chop(1);
        buddy->setAccessibleName(accessible);
    }
    return result;
}

int designed(const QWidget* widget, int pixels)
{
    constexpr double DesignedFontPixels = 11.0;
    const int fontPixels = QFontInfo(widget->font()).pixelSize();
    // pixels is never shrunk. With 20 pixels and a 14-pixel font, 20·14/11 ≈ 25.5 rounds to 25.
    // With a 9-pixel font, 16.4 rounds to 16, and max keeps 20.
    return std::max(pixels, qRound(pixels * fontPixels / DesignedFontPixels));
}

void clickOnKeys(QAbstractButton* button, const QKeySequence& keys)
{
    // The shortcut is parented to the window, so it lives as long as the window does.
    auto* shortcut = new QShortcut(keys, button->window());
    shortcut->setContext(Qt::WindowShortcut);
    // click() does nothing on a button held off.
    QObject::connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
}

QString plainText(const QTextEdit* edit)
{
    QString text = edit->document()->toRawText();
    // The characters are replaced in place, so the text keeps its length and its positions.
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    return text;
}

} // namespace Widgets
