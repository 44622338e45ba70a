// SPDX-License-Identifier: MIT
#pragma once

#include "Notices.h"

#include <QHash>
#include <QList>
#include <functional>

// Answers message boxes from a script and records what was shown.
class ScriptedNotices final : public Notices
{
public:
    NoticeAnswer show(const Notice& notice) override;
    // Kept open, one per topic, until the test answers it.
    void showModeless(const Notice& notice, const QString& topic) override;

    // Answers used in order; once they run out a box is answered Ok (or No for Yes/No boxes).
    void answerNext(NoticeAnswer answer) { m_answers.append(answer); }
    // Runs while a box is "open", before it is answered.
    void onShow(std::function<void(const Notice&)> hook) { m_onShow = std::move(hook); }

    const QList<Notice>& shown() const { return m_shown; }
    // Every modeless box shown, and those still open (replaced ones are closed).
    const QList<Notice>& shownModeless() const { return m_shownModeless; }
    QList<Notice> openModeless() const { return m_openModeless.values(); }
    // Presses the open box's button; false when none is open under the topic.
    bool answerModeless(const QString& topic) { return m_openModeless.remove(topic) > 0; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

private:
    QList<Notice> m_shown;
    QList<Notice> m_shownModeless;
    QHash<QString, Notice> m_openModeless;
    QList<NoticeAnswer> m_answers;
    std::function<void(const Notice&)> m_onShow;
};
