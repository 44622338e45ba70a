// SPDX-License-Identifier: MIT
#include "KeyPressFilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

KeyPressFilter::KeyPressFilter(QLineEdit* edit, KeyPress rule, int maxLength)
    : QValidator(edit), m_edit(edit), m_rule(rule), m_maxLength(maxLength)
{
}

void KeyPressFilter::attach(QLineEdit* edit, KeyPress rule, int maxLength)
{
    auto* filter = new KeyPressFilter(edit, rule, maxLength);
    edit->setValidator(filter);
    edit->installEventFilter(filter);
}

bool KeyPressFilter::keeps(QChar c, QStringView text) const
{
    // Backspace passes the rule as a key, but is never a character of the text.
    if (c.category() == QChar::Other_Control)
        return false;
    QChar key = c;
    m_rule(key, text);
    return !key.isNull();
}

QValidator::State KeyPressFilter::validate(QString& input, int& pos) const
{
    QString kept;
    int keptPos = 0;
    for (int i = 0; i < input.size(); ++i) {
        if (!keeps(input[i], kept))
            continue;
        kept.append(input[i]);
        if (i < pos)
            ++keptPos;
    }
    // What was just put in ends at the cursor, so the excess is cut from there.
    const int excess = m_maxLength < 0 ? 0 : int(kept.size()) - m_maxLength;
    if (excess > 0) {
        const int from = std::max(0, keptPos - excess);
        kept.remove(from, excess);
        keptPos = from;
    }
    input = kept;
    pos = keptPos;
    return Acceptable;
}

bool KeyPressFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QValidator::eventFilter(watched, event);
    // Only typed characters: editing keys (Enter, Esc, Tab, Delete, Backspace) carry control
    // characters or none, and shortcuts (Ctrl+V) may carry a letter; both keep their meaning.
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier) || text.isEmpty() ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }))
        return false;
    const bool full =
        m_maxLength >= 0 && m_edit->text().size() >= m_maxLength && !m_edit->hasSelectedText();
    QString beside = m_edit->text();
    if (m_edit->hasSelectedText())
        beside.remove(m_edit->selectionStart(), m_edit->selectedText().size());
    const bool discarded = std::none_of(text.begin(), text.end(),
                                        [this, &beside](QChar c) { return keeps(c, beside); });
    return full || discarded;
}
