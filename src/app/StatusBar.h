// SPDX-License-Identifier: MIT
#pragma once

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

    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<QLabel*, 3> m_panels{};
};
