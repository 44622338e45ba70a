// SPDX-License-Identifier: MIT
#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

// Text put into an edit field the ways a user can: typed key by key, or all at once.
namespace TextInput {

// One key press per character, accents included, as a keyboard layout that has them sends.
inline void type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
            continue;
        }
        const int key = c.toUpper().unicode(); // Qt's key codes for Latin-1 letters
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QCoreApplication::sendEvent(widget, &release);
    }
}

enum class Route
{
    Paste,       // the context menu's Paste
    PasteKey,    // Ctrl+V
    Drop,        // dragged from elsewhere, dropped at the end
    InputMethod, // committed by an input method or a dead key
};

inline void deliver(QLineEdit* edit, Route route, const QString& text)
{
    switch (route) {
    case Route::Paste:
        QGuiApplication::clipboard()->setText(text);
        edit->paste();
        break;
    case Route::PasteKey:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case Route::Drop: {
        QMimeData data;
        data.setText(text);
        const QPoint end(edit->width() - 2, edit->height() / 2);
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &enter);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &drop);
        break;
    }
    case Route::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit, &commit);
        break;
    }
    }
}

} // namespace TextInput

Q_DECLARE_METATYPE(TextInput::Route)
