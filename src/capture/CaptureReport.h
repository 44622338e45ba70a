// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The texts that tell people how a capture went: its one failure box, and its progress in the
// status bar and the notification-area tip.
namespace CaptureReport {

inline constexpr int MaxListedQueues = 20;

// A queue whose daily graph was not stored, and why, as the journal says it.
struct DailyFailure
{
    QByteArray queue;
    QString reason;
    bool untrustedRouter = false; // the router did not hold the pinned key
};

// The message, a line break, then one queue per line with its reason ("q10: conexión
// rechazada"); past the limit, "y N queues más"; last, when the journal could not be written,
// the system's reason. A router that did not hold the pinned key is told once, on the line after
// the message, instead of its queues.
QString dailyFailureText(const QList<DailyFailure>& failures, const QString& journalError = {});

// "Guardando historial: 12 de 240".
QString progressPanelText(qsizetype queue, qsizetype count);
// "Velmora Quorvex - guardando 12 de 240".
QString progressTip(qsizetype queue, qsizetype count);
// "Velmora Quorvex - último: 15/12 23:50, 238 de 240".
QString lastCaptureTip(const QDateTime& started, qsizetype complete, qsizetype count);

} // namespace CaptureReport
