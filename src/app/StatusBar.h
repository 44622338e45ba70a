// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QWidget>
#include <array>

class QLabel;

// Three sunken panels: 350 px left-aligned, 200 px centred, the rest right-aligned.
class StatusBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Height = 19;

    explicit StatusBar(QWidget* parent);

    // Panel 0 while nothing else is told there.
    static QString copyrightNotice();
    // Panel 2: "Fecha: " and the short date, " Hora: " and hh:mm:ss with the regional separator.
    static QString clockText(const QDateTime& now);

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<QLabel*, 3> m_panels{};
};
