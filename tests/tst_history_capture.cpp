// SPDX-License-Identifier: MIT
#include <QTest>
class T : public QObject { Q_OBJECT };
QTEST_MAIN(T)
#include "tst_history_capture.moc"
