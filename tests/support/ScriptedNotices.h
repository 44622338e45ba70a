// SPDX-License-Identifier: MIT
#pragma once

#include "Notices.h"

#include <QList>
#include <functional>

// Answers message boxes from a script and records what was shown.
class ScriptedNotices final : public Notices
{
public:
    NoticeAnswer show(const Notice& notice) override;

    // Answers used in order; once they run out a box is answered Ok (or No for Yes/No boxes).
    void answerNext(NoticeAnswer answer) { m_answers.append(answer); }
    // Runs while a box is "open", before it is answered.
    void onShow(std::function<void(const Notice&)> hook) { m_onShow = std::move(hook); }

    const QList<Notice>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

private:
    QList<Notice> m_shown;
    QList<NoticeAnswer> m_answers;
    std::function<void(const Notice&)> m_onShow;
};
