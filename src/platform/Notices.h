// SPDX-License-Identifier: MIT
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

class QMessageBox;
class QWidget;

enum class NoticeIcon
{
    None,
    Information,
    Warning,
    Error,
    Question
};
enum class NoticeButtons
{
    Ok,
    YesNo,         // Yes is the default (Enter), No answers Esc
    YesNoDefaultNo // No answers both Enter and Esc
};
// Closed: the box was left by its close box (or Esc where no button is the cancel one).
enum class NoticeAnswer
{
    Ok,
    Yes,
    No,
    Closed,
    TimedOut
};

// One message box: every box the program shows is described by one of these.
struct Notice
{
    QString caption;
    QString text;
    NoticeIcon icon = NoticeIcon::None;
    NoticeButtons buttons = NoticeButtons::Ok;
    int timeoutMs = 0; // 0: stays until answered
    QWidget* owner = nullptr;
};

// Every message box goes through this, so that tests can answer in advance.
class Notices
{
public:
    virtual ~Notices() = default;
    // Modal: returns once the box is closed.
    virtual NoticeAnswer show(const Notice& notice) = 0;
    // Not modal: returns at once and holds nothing up. The box replaces the one still open under
    // the same topic, so boxes about one thing never pile up. Its answer is not reported.
    virtual void showModeless(const Notice& notice, const QString& topic) = 0;
};

// The real boxes, with QMessageBox, centred on the screen rather than on their owner.
class MessageBoxNotices final : public Notices
{
public:
    MessageBoxNotices() = default;
    MessageBoxNotices(const MessageBoxNotices&) = delete;
    MessageBoxNotices& operator=(const MessageBoxNotices&) = delete;
    ~MessageBoxNotices() override;

    NoticeAnswer show(const Notice& notice) override;
    void showModeless(const Notice& notice, const QString& topic) override;

private:
    QHash<QString, QPointer<QMessageBox>> m_modeless;
};
