// SPDX-License-Identifier: MIT
#include <QTest>
class T : public QObject { Q_OBJECT };
QTEST_MAIN(T)
#include "tst_graph_display.moc"
