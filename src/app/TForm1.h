// SPDX-License-Identifier: MIT
#pragma once

#include "CaptureJournal.h"
#include "CaptureSchedule.h"
#include "SettingsFile.h"
#include "StateField.h"
#include "UrlOpener.h"
#include "WindowOnDemand.h"

#include <QWidget>

class CatalogueLoad;
class Clock;
class GraphDisplay;
class HistoryBrowser;
class HistoryCapture;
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
class TForm2;
class TForm3;
class TForm4;
class TrayHost;
struct Notice;

// What the main window needs from outside; tests put stand-ins here.
struct Services
{
    Notices& notices;
    const Clock& clock;
    UrlOpener* urlOpener = nullptr; // none: the desktop's browser
    TrayHost* trayHost = nullptr;   // none: the desktop's notification area
    CatalogueLoad* catalogueLoad = nullptr; // the list read ahead; none: read when loaded
};

// The main window. It owns every piece of run-time state: the queue list and the hidden
// fields through which the other windows and handlers talk to each other.
class TForm1 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm1(Services services, QWidget* parent = nullptr);
    ~TForm1() override;

    // Controls.
    QGroupBox* GroupBox2 = nullptr;
    QueueListView* ListView1 = nullptr;
    QueueListModel* queues = nullptr; // the entries ListView1 shows
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    GraphDisplay* WebBrowser1 = nullptr;
    GraphDisplay* WebBrowser2 = nullptr;
    GraphDisplay* WebBrowser3 = nullptr;
    GraphDisplay* WebBrowser4 = nullptr;
    StatusBar* StatusBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Eliminar1 = nullptr;
    QAction* Historial1 = nullptr; // also Ctrl+H on the selected queue
    QAction* Historialdetodaslasqueues1 = nullptr;
    QAction* BuscarQueues1 = nullptr; // opens routerQueues
    QAction* GuardarAhora1 = nullptr; // in PopupMenu1
    QTimer* Timer2 = nullptr;
    HistoryCapture* historyCapture = nullptr; // the daily capture, started by Edit5Change
    // The notification-area icon's menu.
    QMenu* PopupMenu2 = nullptr;
    QAction* Mostrar1 = nullptr;
    QAction* GuardarAhora2 = nullptr;
    QAction* N1 = nullptr;
    QAction* AcercadeVelmora1 = nullptr;

    // Hidden state fields.
    StateField LabeledEdit1{QStringLiteral("192.168.88.1")}; // node address
    StateField Edit6{QStringLiteral("23:50")};               // daily save time
    StateField Edit5;                                        // current minute
    StateField Edit1;                                        // daily graph address
    StateField Edit2;                                        // weekly graph address
    StateField Edit3;                                        // monthly graph address
    StateField Edit4;                                        // yearly graph address

    // The other windows, made hidden when first asked for.
    WindowOnDemand<TForm2> Form2{[this] { return makeForm2(); }};
    WindowOnDemand<TForm3> Form3{[this] { return makeForm3(); }};
    WindowOnDemand<TForm4> Form4{[this] { return makeForm4(); }};
    HistoryBrowser* historyBrowser = nullptr;   // the archive's windows
    RouterQueuesWindow* routerQueues = nullptr; // made by routerQueuesWindow()

    static QString FileVersionText();
    QString ClockText() const;
    void RefreshQueueCount();

    void Timer2Timer();
    void Edit5Change();
    void OnDbleCkic();
    void Edit1Change();
    void Edit2Change();
    void Edit3Change();
    void Edit4Change();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void HandleSystemCommand();
    void Mostrar1Click();
    void AcercadeVelmora1Click();
    void Eliminar1Click();
    void Historial1Click();
    void BuscarQueues1Click();
    RouterQueuesWindow& routerQueuesWindow();
    // Captures every queue now, as the save minute does, without taking the day's capture.
    void GuardarAhoraClick();

    // False when the file exists but cannot be opened (already reported).
    bool LoadListViewToFile(QueueListModel& list);
    bool SaveListViewToFile(QString* error);
    bool OnCloseQuery();
    // False when the close is abandoned.
    bool Form1OnClose();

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
    void removeStrayPartFiles();
    TForm2* makeForm2();
    TForm3* makeForm3();
    TForm4* makeForm4();
    void createControls();
    void createTabs();
    void connectHandlers();
    void FormCreate();
    void loadSettings();
    bool writeSettings(QString* error);
    SettingsFile::Settings currentSettings() const;
    void showIoError(const QString& text);
    void startCapture();
    void onCaptureQueueStarted(qsizetype position, qsizetype count);
    void onCaptureFinished();
    void setTrayTip(const QString& tip);
    QString currentMinute() const;
    void createTrayMenu();
    void showTrayIconAgain();
    // The secondary windows belong to the main window while it is shown.
    void followMainWindow();
    void Form1OnDestroy();
    // Saves the list; after a failure, the error box and whether to close all the same.
    bool saveForClose(bool askOnFailure);
    bool closeAnyway();
    void forgetSessionAnswer();

    Services m_services;
    DesktopUrlOpener m_desktopOpener;
    UrlOpener& m_urlOpener;
    TrayHost& m_trayHost;
    bool m_inTray = false; // hidden, with the icon as the way back
    bool m_catalogueNeedsBackup = false;
    bool m_sessionAnswered = false;          // the session end's question was answered Yes
    SettingsFile::Settings m_storedSettings; // as the settings file holds them
    bool m_settingsErrorShown = false;
    CaptureSchedule m_schedule;
    CaptureJournal m_journal;          // beside the catalogue
    bool m_captureWaiting = false;     // a save minute came while a capture ran
    QList<QByteArray> m_dailyFailures; // of the running capture, told after it
    QDateTime m_captureStarted;
    qsizetype m_captureCount = 0;
    QDateTime m_progressShown; // the progress is redrawn at most once a second
    QString m_trayTip;
    bool m_closeAccepted = false;
};
