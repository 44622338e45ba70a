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

// The message, a line break, then one queue per line; past the limit, "y N queues más".
QString dailyFailureText(const QList<QByteArray>& queues);

// "Guardando historial: 12 de 240".
QString progressPanelText(qsizetype queue, qsizetype count);
// "Velmora Quorvex - guardando 12 de 240".
QString progressTip(qsizetype queue, qsizetype count);
// "Velmora Quorvex - último: 15/12 23:50, 238 de 240".
QString lastCaptureTip(const QDateTime& started, qsizetype complete, qsizetype count);

} // namespace CaptureReport
