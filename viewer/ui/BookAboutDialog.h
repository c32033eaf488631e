#pragma once

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <optional>

class ClickLabel;
class Desktop;
class LinkTextEdit;
class QFrame;
class QPushButton;

// The book's own About box, which the reader window opens from its About button. One box serves
// every preview: it is made when the editor starts and only hidden when closed.
class BookAboutDialog : public QDialog {
    Q_OBJECT
public:
    // Links do nothing until a desktop is given with setDesktop().
    explicit BookAboutDialog(QWidget* parent = nullptr);
    explicit BookAboutDialog(Desktop& desktop, QWidget* parent = nullptr);

    void setDesktop(Desktop* desktop);

    // The text the box was designed with, shown when a book has no About text of its own.
    const QString& defaultAboutText() const { return m_defaultAboutText; }

    // The book's About text (the default one when it is empty) and its two links, each shown
    // with its text or hidden. Every filling sets all of them.
    void fill(const QString& aboutText, bool showMail, const QString& email, bool showUrl,
              const QString& url);

    // Shows the box modally over `window` and returns once it is closed.
    void showOver(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void openWebAddress();
    void writeMail();
    void openLink(const QString& target);
    void keepFocusOnOk();
    std::optional<QRect> mainWindowFrame() const;

    Desktop* m_desktop = nullptr;
    LinkTextEdit* m_aboutText = nullptr;
    ClickLabel* m_mailLink = nullptr;
    ClickLabel* m_webLink = nullptr;
    QFrame* m_buttonStrip = nullptr;
    QPushButton* m_okButton = nullptr;
    QString m_defaultAboutText;
    QPointer<QWidget> m_shownOver;
};
