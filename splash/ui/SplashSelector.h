#pragma once

#include <QComboBox>

// The editable drop-down that chooses which splash options are shown. Only picking an entry, from
// the list or with the arrow keys, chooses one: text typed into the field selects nothing, not even
// an entry's exact name, and nothing completes it.
class SplashSelector : public QComboBox {
    Q_OBJECT
public:
    explicit SplashSelector(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
