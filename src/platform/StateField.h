// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

// A text field that is never shown and behaves like an edit control: setting a different text
// raises changed() once, before setText() returns; setting the same text raises nothing.
class StateField : public QObject
{
    Q_OBJECT

public:
    explicit StateField(QString initial = {}, QObject* parent = nullptr)
        : QObject(parent), m_text(std::move(initial))
    {
    }

    const QString& text() const { return m_text; }
    void setText(const QString& text)
    {
        if (text == m_text)
            return;
        m_text = text;
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    QString m_text;
};
