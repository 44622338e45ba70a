// SPDX-License-Identifier: MIT
#pragma once

#include <QValidator>

class QLineEdit;

// Holds an edit field to the characters its key-press rule lets through, however the text
// arrives. A typed key the rule discards is dropped before the field sees it; text that comes
// another way (paste, drop, input method, dead keys) loses the characters no key could have
// typed, and the rest goes in. The length limit is kept here too, so that a long paste is cut
// after the filtering, not before.
class KeyPressFilter final : public QValidator
{
    Q_OBJECT

public:
    // The rule replaces a discarded character by the null character, as a key-press handler does.
    // text is what the field holds beside the key: a typed key joins the text outside the
    // selection; a character of text that comes at once joins the characters kept before it.
    using KeyPress = void (*)(QChar& key, QStringView text);

    // Installs itself on edit, which owns it. maxLength < 0: no limit.
    static void attach(QLineEdit* edit, KeyPress rule, int maxLength = -1);

    State validate(QString& input, int& pos) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyPressFilter(QLineEdit* edit, KeyPress rule, int maxLength);
    // A character that can join text: passed by the rule and not an editing key.
    bool keeps(QChar c, QStringView text) const;

    QLineEdit* m_edit;
    KeyPress m_rule;
    int m_maxLength;
};
