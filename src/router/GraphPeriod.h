// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <array>

// The four graphs of a queue, always handled in this order.
enum class GraphPeriod
{
    Daily,
    Weekly,
    Monthly,
    Yearly
};

inline constexpr std::array<GraphPeriod, 4> AllGraphPeriods = {
    GraphPeriod::Daily, GraphPeriod::Weekly, GraphPeriod::Monthly, GraphPeriod::Yearly};

// "/daily.gif" and so on.
QByteArray graphUrlFileName(GraphPeriod period);
// "_daily" and so on.
QByteArray historyFileSuffix(GraphPeriod period);
