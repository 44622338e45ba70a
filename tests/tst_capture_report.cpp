// SPDX-License-Identifier: MIT
#include "CaptureReport.h"

#include <QTest>

namespace {

QList<QByteArray> queues(int count)
{
    QList<QByteArray> names;
    for (int i = 1; i <= count; ++i)
        names.append("q" + QByteArray::number(i));
    return names;
}

} // namespace

class TestCaptureReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failureTextListsTwentyQueuesAtMost_data()
    {
        QTest::addColumn<int>("failed");
        QTest::addColumn<QString>("lastLine");
        QTest::addColumn<int>("lines");
        QTest::newRow("one") << 1 << "q1" << 2;
        QTest::newRow("twenty") << 20 << "q20" << 21;
        QTest::newRow("twenty-one") << 21 << "y 1 queues más" << 22;
        QTest::newRow("240") << 240 << "y 220 queues más" << 22;
    }
    void failureTextListsTwentyQueuesAtMost()
    {
        QFETCH(int, failed);
        QFETCH(QString, lastLine);
        QFETCH(int, lines);
        const QStringList text = CaptureReport::dailyFailureText(queues(failed)).split(u'\n');
        QCOMPARE(text.first(), QStringLiteral("Error no se pudo guardar el historial del dia. "));
        QCOMPARE(text.size(), lines);
        QCOMPARE(text.last(), lastLine);
        QCOMPARE(text.at(1), QStringLiteral("q1"));
    }

    void progressTexts()
    {
        QCOMPARE(CaptureReport::progressPanelText(12, 240),
                 QStringLiteral("Guardando historial: 12 de 240"));
        QCOMPARE(CaptureReport::progressTip(12, 240),
                 QStringLiteral("Velmora Quorvex - guardando 12 de 240"));
        QCOMPARE(CaptureReport::lastCaptureTip(QDateTime(QDate(2014, 12, 15), QTime(23, 50, 4)),
                                               238, 240),
                 QStringLiteral("Velmora Quorvex - último: 15/12 23:50, 238 de 240"));
    }
};

QTEST_APPLESS_MAIN(TestCaptureReport)
#include "tst_capture_report.moc"
