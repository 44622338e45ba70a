// SPDX-License-Identifier: MIT
#include "CaptureReport.h"

#include "RouterConnection.h"

namespace CaptureReport {

namespace {

const QString Title = QStringLiteral("Velmora Quorvex");

} // namespace

QString dailyFailureText(const QList<DailyFailure>& failures, const QString& journalError)
{
    QString text = QStringLiteral("Error no se pudo guardar el historial del dia. ");
    QList<DailyFailure> others;
    for (const DailyFailure& failure : failures)
        if (!failure.untrustedRouter)
            others.append(failure);
    if (others.size() < failures.size())
        text += QLatin1Char('\n') + RouterConnection::keyMismatchText();
    const qsizetype listed = std::min<qsizetype>(others.size(), MaxListedQueues);
    for (qsizetype i = 0; i < listed; ++i) {
        const DailyFailure& failure = others.at(i);
        text += QLatin1Char('\n') + QString::fromLocal8Bit(failure.queue);
        if (!failure.reason.isEmpty())
            text += QStringLiteral(": ") + failure.reason;
    }
    if (others.size() > listed)
        text += QStringLiteral("\ny %1 queues más").arg(others.size() - listed);
    if (!journalError.isEmpty())
        text += QStringLiteral("\nNo se pudo escribir el registro de capturas: ") + journalError;
    return text;
}

QString progressPanelText(qsizetype queue, qsizetype count)
{
    return QStringLiteral("Guardando historial: %1 de %2").arg(queue).arg(count);
}

QString progressTip(qsizetype queue, qsizetype count)
{
    return Title + QStringLiteral(" - guardando %1 de %2").arg(queue).arg(count);
}

QString lastCaptureTip(const QDateTime& started, qsizetype complete, qsizetype count)
{
    return Title + QStringLiteral(" - último: %1, %2 de %3")
                       .arg(started.toString(QStringLiteral("dd/MM HH:mm")))
                       .arg(complete)
                       .arg(count);
}

} // namespace CaptureReport
