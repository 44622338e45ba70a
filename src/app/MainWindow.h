// SPDX-License-Identifier: MIT
#pragma once

#include "CaptureController.h"
#include "GraphPeriod.h"
#include "LastCaptureReader.h"
#include "RouterConnection.h"
#include "SaveFileDialog.h"
#include "SettingsFile.h"
#include "StateField.h"
#include "UrlOpener.h"
#include "WindowOnDemand.h"
#include "WorkDirectory.h"

#include <QWidget>
#include <array>

class CaptureLock;
class CatalogueLoad;
class Clock;
class GraphDisplay;
class HistoryBrowser;
class LastCaptureWatch;
class Notices;
class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class QueueListModel;
class QueueListView;
class RouterQueuesWindow;
class StatusBar;
class AddQueueWindow;
class AboutWindow;
class ConfigurationWindow;
class TrayHost;
class TrustQuestion;
struct Notice;

// What the main window needs from outside; tests put stand-ins here.
struct Services
{
    Notices& notices;
    const Clock& clock;
    WorkDirectory workDirectory;            // the router's: its catalogue, settings and archive
    UrlOpener* urlOpener = nullptr;         // none: the desktop's browser
    TrayHost* trayHost = nullptr;           // none: the desktop's notification area
    CatalogueLoad* catalogueLoad = nullptr; // the list read ahead; none: read when loaded
    SaveFileDialog* saveDialog = nullptr;   // none: the desktop's file dialog
    CaptureLock* captureLock = nullptr;     // the directory's capture; none: captures regardless
};

// The main window. It owns every piece of run-time state: the queue list and the hidden
// fields through which the other windows and handlers talk to each other.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Controls.
    QGroupBox* queuesBox = nullptr;
    QueueListView* queueList = nullptr;
    QueueListModel* queues = nullptr; // the entries queueList shows
    QPushButton* addButton = nullptr;
    QPushButton* configureButton = nullptr;
    QPushButton* aboutButton = nullptr;
    QTabWidget* graphTabs = nullptr;
    QWidget* dailyPage = nullptr;
    QWidget* weeklyPage = nullptr;
    QWidget* monthlyPage = nullptr;
    QWidget* yearlyPage = nullptr;
    GraphDisplay* dailyGraph = nullptr;
    GraphDisplay* weeklyGraph = nullptr;
    GraphDisplay* monthlyGraph = nullptr;
    GraphDisplay* yearlyGraph = nullptr;
    StatusBar* statusBar = nullptr;
    QMenu* queueMenu = nullptr;
    QAction* removeQueueAction = nullptr;
    QAction* queueHistoryAction = nullptr; // also Ctrl+H on the selected queue
    QAction* allHistoryAction = nullptr;
    QAction* routerQueuesAction = nullptr; // opens routerQueues
    QAction* captureNowAction = nullptr;   // in queueMenu
    QTimer* clockTimer = nullptr;
    CaptureController* capture = nullptr; // the daily capture, checked at each new minute
    // The notification-area icon's menu.
    QMenu* trayMenu = nullptr;
    QAction* showWindowAction = nullptr;
    QAction* trayCaptureNowAction = nullptr;
    QAction* traySeparator = nullptr;
    QAction* trayAboutAction = nullptr;

    // Hidden state fields.
    StateField routerAddress{SettingsFile::Settings().node};
    StateField saveTime{SettingsFile::Settings().saveTime};
    StateField currentMinute;
    StateField dailyAddress;
    StateField weeklyAddress;
    StateField monthlyAddress;
    StateField yearlyAddress;
    // "Usar HTTPS" as ticked, and the router's trusted key: only while it is ticked, and for the
    // node it was trusted for. HTTPS is used with the key, plain HTTP without.
    bool useHttps = false;
    QByteArray pinnedKey;
    // The node, with the pinned key while HTTPS is used: how every request reaches the router.
    RouterConnection routerConnection() const;

    // The other windows, made hidden when first asked for.
    WindowOnDemand<AddQueueWindow> addQueueWindow{[this] { return makeAddQueueWindow(); }};
    WindowOnDemand<AboutWindow> aboutWindow{[this] { return makeAboutWindow(); }};
    WindowOnDemand<ConfigurationWindow> configurationWindow{
        [this] { return makeConfigurationWindow(); }};
    HistoryBrowser* historyBrowser = nullptr;   // the archive's windows
    RouterQueuesWindow* routerQueues = nullptr; // made by routerQueuesWindow()
    TrustQuestion* trustQuestion = nullptr;     // asked when HTTPS is ticked without a key

    static QString versionText();
    QString clockText() const;
    void refreshQueueCount();

    void onClockTick();
    void onMinuteChanged();
    void onQueueDoubleClicked();
    void showDailyGraph();
    void showWeeklyGraph();
    void showMonthlyGraph();
    void showYearlyGraph();
    void onAddClicked();
    void onConfigureClicked();
    void onAboutClicked();
    void onConfigurationHidden();
    void onHttpsToggled(bool checked);
    void onRouterAddressChanged();
    void onKeyTrusted(const QByteArray& node, const QByteArray& key);
    void onKeyDeclined(const QByteArray& node);
    void sendToTray();
    void showFromTray();
    void onTrayAboutClicked();
    void removeSelectedQueue();
    void showSelectedQueueHistory();
    void findRouterQueues();
    RouterQueuesWindow& routerQueuesWindow();
    // Captures every queue now, as the save minute does, without taking the day's capture.
    void captureNow();

    // False when the file exists but cannot be opened (already reported).
    bool loadCatalogue(QueueListModel& list);
    bool saveCatalogue(QString* error);
    bool confirmClose();
    // False when the close is abandoned.
    bool closeConfirmed();

    // Stores the node address and save time beside the catalogue. A failure is shown once a run.
    void saveSettings();

    // The application error box: the message with its final ".", the title, the error icon.
    void reportError(const QString& message);

    // The desktop session is ending. Asks where interaction is allowed and saves; false when
    // the end is to be cancelled.
    bool sessionEnding(bool interactionAllowed);

    // Centred on the screen, as the program first appears; then what an interrupted capture
    // left behind is removed.
    void showCentred();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    AddQueueWindow* makeAddQueueWindow();
    AboutWindow* makeAboutWindow();
    ConfigurationWindow* makeConfigurationWindow();
    void createControls();
    void createTabs();
    void connectHandlers();
    void initialise();
    void loadSettings();
    bool writeSettings(QString* error);
    SettingsFile::Settings currentSettings() const;
    void showIoError(const QString& text);
    void createCapture();
    void startCaptureChecks();
    void onCaptureStarted();
    void onCaptureProgress(qsizetype position, qsizetype count);
    void onCaptureFinished(const CaptureController::Result& result);
    // While another program (the capture service) captures here, this one only shows its
    // captures, as the journal tells them.
    void onCaptureHeldElsewhere(bool heldElsewhere);
    void showServiceCapture(const LastCaptureReader::Capture& last);
    void judgeServiceCapture();
    // Panel 0 while no capture of this program runs.
    QString idleNotice() const;
    void setTrayTip(const QString& tip);
    QByteArray graphAddress(GraphPeriod period, const StateField& field) const;
    QString minuteNow() const;
    void createTrayMenu();
    void showTrayIconAgain();
    // The secondary windows belong to the main window while it is shown.
    void followMainWindow();
    void removeTrayIcon();
    // Saves the list; after a failure, the error box and whether to close all the same.
    bool saveForClose(bool askOnFailure);
    bool closeAnyway();
    void forgetSessionAnswer();

    Services m_services;
    DesktopUrlOpener m_desktopOpener;
    UrlOpener& m_urlOpener;
    DesktopSaveFileDialog m_desktopSaveDialog;
    SaveFileDialog& m_saveDialog;
    TrayHost& m_trayHost;
    bool m_inTray = false; // hidden, with the icon as the way back
    bool m_catalogueNeedsBackup = false;
    bool m_sessionAnswered = false;          // the session end's question was answered Yes
    SettingsFile::Settings m_storedSettings; // as the settings file holds them
    bool m_settingsErrorShown = false;
    QString m_trayTip;
    std::array<QByteArray, 4> m_graphAddresses;   // as the address rule gave them, by period
    LastCaptureWatch* m_serviceJournal = nullptr; // while the capture is held elsewhere
    bool m_serviceCapturing = false;              // its capture is under way, as it tells
    bool m_closeAccepted = false;
};
