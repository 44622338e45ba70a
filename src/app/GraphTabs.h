// SPDX-License-Identifier: MIT
#pragma once

#include "GraphPeriod.h"
#include "StateField.h"

#include <QTabWidget>
#include <array>

class GraphDisplay;
struct RouterConnection;

// The main window's four tabs, one graph display per period, daily first. Each has a hidden
// address field: a queue shown again leaves unchanged fields alone, so its graphs are not
// fetched again.
class GraphTabs final : public QTabWidget
{
    Q_OBJECT

public:
    explicit GraphTabs(QWidget* parent);

    // The four addresses of the queue, each display sent to its own where it changed.
    void showQueue(const RouterConnection& router, const QByteArray& name);
    // F5: the shown tab's graph fetched again, as a browser reloads its page.
    void reloadShown();
    const StateField& address(GraphPeriod period) const { return m_addresses[index(period)]; }
    GraphDisplay* display(GraphPeriod period) const { return m_displays[index(period)]; }

private:
    static std::size_t index(GraphPeriod period) { return std::size_t(period); }
    void navigate(GraphPeriod period);
    QByteArray addressBytes(GraphPeriod period) const;

    std::array<GraphDisplay*, 4> m_displays{};
    std::array<StateField, 4> m_addresses;
    std::array<QByteArray, 4> m_given; // as the address rule gave them
    QByteArray m_pinnedKey;            // of the router they were made for
};
