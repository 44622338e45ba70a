// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;
class TrayHost;

// The main window's place in the notification area: minimizing hides the window behind one
// icon with a tip and a menu, and the menu's first item brings it back. Where there is no area,
// or it does not take the icon, the window stays minimized in the ordinary way.
class TrayPresence final : public QObject
{
    Q_OBJECT

public:
    TrayPresence(QWidget& window, TrayHost& host);
    ~TrayPresence() override;

    QAction* showWindowAction() const { return m_showWindow; }
    QAction* captureNowAction() const { return m_captureNow; }
    QAction* aboutAction() const { return m_about; }

    bool isInTray() const { return m_inTray; }
    // The icon's tip, now and when it is next shown.
    void setTip(const QString& tip);
    // The window's state changed; a minimize sends it to the area once the change is complete,
    // so that nothing showing it minimized undoes the hiding.
    void windowStateChanged();
    // Out of the area (or from behind other windows) to the front.
    void bringBack();

private:
    void sendToTray();
    void showIconAgain();
    // The secondary windows belong to the main window while it is shown.
    void followWindow();

    QWidget& m_window;
    TrayHost& m_host;
    QMenu* m_menu = nullptr;
    QAction* m_showWindow = nullptr;
    QAction* m_captureNow = nullptr;
    QAction* m_about = nullptr;
    QString m_tip;
    bool m_inTray = false; // hidden, with the icon as the way back
};
