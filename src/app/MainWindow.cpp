// SPDX-License-Identifier: MIT
#include "MainWindow.h"

#include "AboutWindow.h"
#include "AddQueueWindow.h"
#include "ApplicationTitle.h"
#include "CaptureLock.h"
#include "CaptureReport.h"
#include "CatalogueFile.h"
#include "CatalogueLoad.h"
#include "Clock.h"
#include "ConfigurationWindow.h"
#include "ErrorText.h"
#include "GraphAddress.h"
#include "GraphDisplay.h"
#include "GroupBox.h"
#include "HistoryBrowser.h"
#include "LastCaptureWatch.h"
#include "Notices.h"
#include "ProgramLook.h"
#include "QueueCommands.h"
#include "QueueListModel.h"
#include "QueueListView.h"
#include "RegionalSettings.h"
#include "RouterQueuesWindow.h"
#include "StatusBar.h"
#include "SystemTrayHost.h"
#include "TrustQuestion.h"
#include "Version.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString CopyrightNotice = QStringLiteral("Copyright © 2014-2026 Velmora Software");
constexpr QSize ClientSize(785, 308);

QPushButton* makeButton(const QString& text, const QRect& geometry, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

MainWindow::MainWindow(Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_services(services), m_urlOpener(services.urlOpener ? *services.urlOpener : m_desktopOpener),
      m_saveDialog(services.saveDialog ? *services.saveDialog : m_desktopSaveDialog),
      m_trayHost(services.trayHost ? *services.trayHost : *new SystemTrayHost(this)),
      m_trayTip(ApplicationTitle())
{
    setFont(ProgramLook::windowFont());
    setWindowIcon(ProgramLook::programIcon());
    setFixedSize(ClientSize);
    createControls();
    createTrayMenu();
    connectHandlers();
    loadSettings(); // before the first capture check
    clockTimer->start();
    // The window's own set-up ends before a long catalogue that may still be loading is waited
    // for: polished and made on the display (unmapped) now, showing it later only maps it.
    ensurePolished();
    create();
    initialise();

    historyBrowser =
        new HistoryBrowser(*queues,
                           {m_services.clock, m_services.workDirectory, saveTime, routerAddress,
                            m_urlOpener, m_services.notices, m_saveDialog,
                            [this] { return capture->isRunning() || m_serviceCapturing; }},
                           this);
}

MainWindow::~MainWindow()
{
    if (ConfigurationWindow* window = configurationWindow.ifMade())
        window->disconnect(this); // its hiding as it is destroyed stores nothing
    if (m_services.captureLock)
        m_services.captureLock->tookAhead(); // its first check is posted to the capture, or dropped
    delete capture; // its last lines go to the journal; it tells this window nothing more
    removeTrayIcon();
}

AddQueueWindow* MainWindow::makeAddQueueWindow()
{
    auto* window = new AddQueueWindow(*queues, m_services.workDirectory, this);
    connect(window, &AddQueueWindow::queueAdded, this, &MainWindow::refreshQueueCount);
    return window;
}

AboutWindow* MainWindow::makeAboutWindow()
{
    return new AboutWindow(windowTitle(), versionText(), m_urlOpener, this);
}

ConfigurationWindow* MainWindow::makeConfigurationWindow()
{
    auto* window = new ConfigurationWindow(routerAddress, saveTime, useHttps, this);
    connect(window, &ConfigurationWindow::hidden, this, &MainWindow::onConfigurationHidden);
    connect(window, &ConfigurationWindow::httpsToggled, this, &MainWindow::onHttpsToggled);
    return window;
}

void MainWindow::createControls()
{
    queuesBox = new GroupBox(QStringLiteral("Queues"), QRect(8, 8, 201, 273), this);

    queues = new QueueListModel(this);
    queues->setDecoration(ProgramLook::programIcon());
    queueList = new QueueListView(queuesBox);
    queueList->setModel(queues);
    queueList->setGeometry(8, 16, 185, 169);

    addButton = makeButton(QStringLiteral("Agregar"), QRect(8, 192, 185, 25), queuesBox);
    configureButton =
        makeButton(QStringLiteral("Configuración"), QRect(8, 216, 185, 25), queuesBox);
    aboutButton = makeButton(QStringLiteral("Acerca de..."), QRect(8, 240, 185, 25), queuesBox);

    queueMenu = new QMenu(this);
    removeQueueAction = queueMenu->addAction(QStringLiteral("Eliminar"));
    queueMenu->addSeparator();
    queueHistoryAction = queueMenu->addAction(QStringLiteral("Historial"));
    queueHistoryAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    addAction(queueHistoryAction); // the shortcut works with the menu closed
    allHistoryAction = queueMenu->addAction(QStringLiteral("Historial de todas las queues"));
    queueMenu->addSeparator();
    captureNowAction = queueMenu->addAction(QStringLiteral("Guardar ahora"));
    queueMenu->setToolTipsVisible(true); // why "Guardar ahora" is unavailable
    routerQueuesAction = queueMenu->addAction(QStringLiteral("Buscar queues en el router…"));

    createTabs();

    statusBar = new StatusBar(this);
    statusBar->setGeometry(0, ClientSize.height() - StatusBar::Height, ClientSize.width(),
                           StatusBar::Height);
    statusBar->setPanelText(0, CopyrightNotice);
    statusBar->setPanelText(1, QStringLiteral("Queue(s): XX"));
    statusBar->setPanelText(2, QStringLiteral("Fecha: XX/XX/XXXX Hora: xx:xx:xx"));

    clockTimer = new QTimer(this);
    clockTimer->setInterval(1500);
    createCapture();
    trustQuestion = new TrustQuestion(m_services.notices, this);

    setTabOrder(addButton, queueList);
    setTabOrder(queueList, configureButton);
    setTabOrder(configureButton, aboutButton);
    setTabOrder(aboutButton, graphTabs);
}

void MainWindow::createTabs()
{
    graphTabs = new QTabWidget(this);
    graphTabs->setGeometry(216, 8, 561, 273);
    const QString captions[] = {
        QStringLiteral("Gráficos del Dia"), QStringLiteral("Gráficos de la Semana"),
        QStringLiteral("Gráficos Mensuales"), QStringLiteral("Gráficos Anuales")};
    QWidget** sheets[] = {&dailyPage, &weeklyPage, &monthlyPage, &yearlyPage};
    GraphDisplay** displays[] = {&dailyGraph, &weeklyGraph, &monthlyGraph, &yearlyGraph};
    for (int i = 0; i < 4; ++i) {
        auto* sheet = new QWidget;
        auto* layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
        *displays[i] = new GraphDisplay(sheet);
        layout->addWidget(*displays[i]);
        graphTabs->addTab(sheet, captions[i]);
        *sheets[i] = sheet;
    }
    graphTabs->setCurrentWidget(yearlyPage);
}

void MainWindow::createTrayMenu()
{
    trayMenu = new QMenu(this);
    showWindowAction = trayMenu->addAction(QStringLiteral("Abrir Interfaz de Usuario"));
    trayCaptureNowAction = trayMenu->addAction(QStringLiteral("Guardar ahora"));
    trayMenu->setToolTipsVisible(true);
    traySeparator = trayMenu->addSeparator();
    trayAboutAction = trayMenu->addAction(QStringLiteral("Acerca de Velmora"));
    // Clicks on the icon itself do nothing: the area opens this menu on the context button.
    m_trayHost.setContextMenu(trayMenu);
}

void MainWindow::connectHandlers()
{
    connect(clockTimer, &QTimer::timeout, this, &MainWindow::onClockTick);
    connect(&currentMinute, &StateField::changed, this, &MainWindow::onMinuteChanged);
    connect(&routerAddress, &StateField::changed, this, &MainWindow::onRouterAddressChanged);
    connect(trustQuestion, &TrustQuestion::trusted, this, &MainWindow::onKeyTrusted);
    connect(trustQuestion, &TrustQuestion::declined, this, &MainWindow::onKeyDeclined);
    connect(&dailyAddress, &StateField::changed, this, &MainWindow::showDailyGraph);
    connect(&weeklyAddress, &StateField::changed, this, &MainWindow::showWeeklyGraph);
    connect(&monthlyAddress, &StateField::changed, this, &MainWindow::showMonthlyGraph);
    connect(&yearlyAddress, &StateField::changed, this, &MainWindow::showYearlyGraph);
    connect(queueList, &QAbstractItemView::doubleClicked, this, &MainWindow::onQueueDoubleClicked);
    connect(addButton, &QPushButton::clicked, this, &MainWindow::onAddClicked);
    connect(configureButton, &QPushButton::clicked, this, &MainWindow::onConfigureClicked);
    connect(aboutButton, &QPushButton::clicked, this, &MainWindow::onAboutClicked);
    connect(showWindowAction, &QAction::triggered, this, &MainWindow::showFromTray);
    connect(trayAboutAction, &QAction::triggered, this, &MainWindow::onTrayAboutClicked);
    connect(&m_trayHost, &TrayHost::availableAgain, this, &MainWindow::showTrayIconAgain);
    connect(removeQueueAction, &QAction::triggered, this, &MainWindow::removeSelectedQueue);
    connect(queueHistoryAction, &QAction::triggered, this, &MainWindow::showSelectedQueueHistory);
    connect(allHistoryAction, &QAction::triggered, this,
            [this] { historyBrowser->showOverview(); });
    connect(routerQueuesAction, &QAction::triggered, this, &MainWindow::findRouterQueues);
    connect(captureNowAction, &QAction::triggered, this, &MainWindow::captureNow);
    connect(trayCaptureNowAction, &QAction::triggered, this, &MainWindow::captureNow);
    connect(queueList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { queueMenu->popup(queueList->viewport()->mapToGlobal(at)); });
}

void MainWindow::initialise()
{
    currentMinute.setText(minuteNow());
    setWindowTitle(ApplicationTitle() + QLatin1Char(' ') + versionText());
    const bool loaded = loadCatalogue(*queues);
    // The settings came first (constructor): the schedule may decide now.
    startCaptureChecks();
    if (!loaded)
        return;
    statusBar->setPanelText(0, idleNotice());
    statusBar->setPanelText(2, clockText());
    refreshQueueCount();
}

void MainWindow::loadSettings()
{
    m_storedSettings = SettingsFile::read(m_services.workDirectory.settingsFile());
    routerAddress.setText(m_storedSettings.node);
    saveTime.setText(m_storedSettings.saveTime);
    // After the node, whose change forgets a key.
    pinnedKey = m_storedSettings.pinnedKey;
    useHttps = !pinnedKey.isEmpty();
}

SettingsFile::Settings MainWindow::currentSettings() const
{
    return {routerAddress.text(), saveTime.text(), pinnedKey};
}

RouterConnection MainWindow::routerConnection() const
{
    return {routerAddress.text().toLocal8Bit(), pinnedKey};
}

bool MainWindow::writeSettings(QString* error)
{
    const SettingsFile::Settings settings = currentSettings();
    if (!SettingsFile::write(m_services.workDirectory.settingsFile(), settings, error))
        return false;
    m_storedSettings = settings;
    return true;
}

void MainWindow::saveSettings()
{
    QString error;
    if (!writeSettings(&error) && !std::exchange(m_settingsErrorShown, true))
        reportError(error);
}

QString MainWindow::versionText()
{
    return QStringLiteral("v%1.%2.%3.%4")
        .arg(FileVersion[0])
        .arg(FileVersion[1])
        .arg(FileVersion[2])
        .arg(FileVersion[3]);
}

QString MainWindow::clockText() const
{
    const QDateTime now = m_services.clock.now();
    const QChar separator = RegionalSettings::timeSeparator();
    const QTime time = now.time();
    return QStringLiteral("Fecha: ") + RegionalSettings::shortDate(now.date()) +
           QStringLiteral(" Hora: ") + twoDigits(time.hour()) + separator +
           twoDigits(time.minute()) + separator + twoDigits(time.second());
}

// Always "hh:mm" with a colon: the save time it is compared with can only hold digits and ":".
QString MainWindow::minuteNow() const
{
    const QTime time = m_services.clock.now().time();
    return twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute());
}

void MainWindow::refreshQueueCount()
{
    statusBar->setPanelText(1, QStringLiteral("%1 Queue(s)").arg(queues->count()));
}

void MainWindow::onClockTick()
{
    statusBar->setPanelText(2, clockText());
    currentMinute.setText(minuteNow());
}

void MainWindow::createCapture()
{
    capture = new CaptureController(m_services.clock, m_services.workDirectory,
                                    {[this] { return queues->captions(); },
                                     [this] { return routerConnection(); },
                                     [this] { return saveTime.text(); }},
                                    this);
    connect(capture, &CaptureController::started, this, &MainWindow::onCaptureStarted);
    connect(capture, &CaptureController::progress, this, &MainWindow::onCaptureProgress);
    connect(capture, &CaptureController::finished, this, &MainWindow::onCaptureFinished);
    connect(capture, &CaptureController::heldElsewhereChanged, this,
            &MainWindow::onCaptureHeldElsewhere);
    capture->setLock(m_services.captureLock);
}

// Only now, with the catalogue whole or its box answered, may this program keep the capture service
// out. The lock is written to disk on a thread once the window is shown, so that the window's
// showing has the processor to itself; the first check follows the lock.
void MainWindow::startCaptureChecks()
{
    CaptureLock* lock = m_services.captureLock;
    if (!lock) {
        capture->sourceLoaded();
        return;
    }
    const auto takeLock = [this, lock] {
        lock->takeAhead([this] {
            QMetaObject::invokeMethod(capture, &CaptureController::sourceLoaded,
                                      Qt::QueuedConnection);
        });
    };
    QMetaObject::invokeMethod(this, takeLock, Qt::QueuedConnection);
}

void MainWindow::onMinuteChanged()
{
    capture->checkMinute();
    judgeServiceCapture(); // a service stopped mid-capture writes no last line
}

void MainWindow::captureNow()
{
    capture->captureNow();
}

void MainWindow::onCaptureStarted()
{
    captureNowAction->setEnabled(false);
    trayCaptureNowAction->setEnabled(false);
}

void MainWindow::onCaptureProgress(qsizetype position, qsizetype count)
{
    statusBar->setPanelText(0, CaptureReport::progressPanelText(position, count));
    setTrayTip(CaptureReport::progressTip(position, count));
}

// The failures are told after the capture, in one box that holds nothing up; a newer one replaces
// a box nobody answered.
void MainWindow::onCaptureFinished(const CaptureController::Result& result)
{
    historyBrowser->refreshShown();
    captureNowAction->setEnabled(true);
    trayCaptureNowAction->setEnabled(true);
    if (result.count > 0) {
        statusBar->setPanelText(0, idleNotice());
        setTrayTip(CaptureReport::lastCaptureTip(
            result.started, result.count - result.failures.size(), result.count));
    }
    if (!result.failures.isEmpty()) {
        m_services.notices.showModeless(
            {ApplicationTitle(),
             CaptureReport::dailyFailureText(result.failures, result.journalError),
             NoticeIcon::None, NoticeButtons::Ok, 0, nullptr},
            QStringLiteral("capture"));
    }
}

void MainWindow::onCaptureHeldElsewhere(bool heldElsewhere)
{
    for (QAction* action : {captureNowAction, trayCaptureNowAction}) {
        action->setEnabled(!heldElsewhere);
        action->setToolTip(heldElsewhere ? CaptureReport::heldByService() : QString());
    }
    statusBar->setPanelText(0, idleNotice());
    delete std::exchange(m_serviceJournal, nullptr);
    judgeServiceCapture();
    if (!heldElsewhere)
        return;
    m_serviceJournal = new LastCaptureWatch(m_services.workDirectory, this);
    connect(m_serviceJournal, &LastCaptureWatch::changed, this, &MainWindow::showServiceCapture);
    showServiceCapture(m_serviceJournal->last());
}

void MainWindow::showServiceCapture(const LastCaptureReader::Capture& last)
{
    if (last.count > 0)
        setTrayTip(CaptureReport::lastCaptureTip(last.started, last.complete, last.count));
    judgeServiceCapture();
}

// Today stays "pendiente" in the history windows while the service's capture is under way, as it
// does while this program's runs; they read the archive again once that is over.
void MainWindow::judgeServiceCapture()
{
    const bool capturing =
        m_serviceJournal && LastCaptureReader::underWay(m_serviceJournal->last(), queues->count(),
                                                        m_services.clock.now());
    if (std::exchange(m_serviceCapturing, capturing) != capturing && historyBrowser)
        historyBrowser->refreshShown();
}

QString MainWindow::idleNotice() const
{
    return capture->isHeldElsewhere() ? CaptureReport::heldByService() : CopyrightNotice;
}

void MainWindow::setTrayTip(const QString& tip)
{
    m_trayTip = tip;
    m_trayHost.setTip(tip);
}

void MainWindow::onQueueDoubleClicked()
{
    const int row = queueList->selectedRow();
    if (row < 0)
        return;
    const RouterConnection router = routerConnection();
    const QByteArray name = queues->caption(row);
    StateField* fields[] = {&dailyAddress, &weeklyAddress, &monthlyAddress, &yearlyAddress};
    for (std::size_t i = 0; i < AllGraphPeriods.size(); ++i) {
        m_graphAddresses[i] = GraphUrl(router, name, AllGraphPeriods[i]);
        fields[i]->setText(QString::fromLocal8Bit(m_graphAddresses[i]));
    }
}

// The bytes the address rule gave for the field's text: a name that is not text in the local
// encoding would not come back whole from it, and the view must ask what the capture asks.
QByteArray MainWindow::graphAddress(GraphPeriod period, const StateField& field) const
{
    const QByteArray& given = m_graphAddresses[std::size_t(period)];
    return QString::fromLocal8Bit(given) == field.text() ? given : field.text().toLocal8Bit();
}

void MainWindow::showDailyGraph()
{
    dailyGraph->navigate(graphAddress(GraphPeriod::Daily, dailyAddress), pinnedKey);
}

void MainWindow::showWeeklyGraph()
{
    weeklyGraph->navigate(graphAddress(GraphPeriod::Weekly, weeklyAddress), pinnedKey);
}

void MainWindow::showMonthlyGraph()
{
    monthlyGraph->navigate(graphAddress(GraphPeriod::Monthly, monthlyAddress), pinnedKey);
}

void MainWindow::showYearlyGraph()
{
    yearlyGraph->navigate(graphAddress(GraphPeriod::Yearly, yearlyAddress), pinnedKey);
}

void MainWindow::onAddClicked()
{
    addQueueWindow->showInFront();
}

void MainWindow::onConfigureClicked()
{
    configurationWindow->showInFront();
}

void MainWindow::onAboutClicked()
{
    aboutWindow->showInFront();
}

// The values are stored; HTTPS ticked without a key asks whether to trust the router's.
void MainWindow::onConfigurationHidden()
{
    saveSettings();
    if (useHttps && pinnedKey.isEmpty())
        trustQuestion->ask(routerAddress.text().toLocal8Bit());
}

// Unticked, HTTPS stops at once and the key is forgotten: ticking it again asks anew, which is
// also how a router's new key comes to be trusted.
void MainWindow::onHttpsToggled(bool checked)
{
    useHttps = checked;
    if (checked)
        return;
    pinnedKey.clear();
    trustQuestion->cancel();
}

// A key is trusted for one router.
void MainWindow::onRouterAddressChanged()
{
    pinnedKey.clear();
    trustQuestion->cancel();
}

void MainWindow::onKeyTrusted(const QByteArray& node, const QByteArray& key)
{
    if (!useHttps || node != routerAddress.text().toLocal8Bit())
        return;
    pinnedKey = key;
    saveSettings();
}

void MainWindow::onKeyDeclined(const QByteArray& node)
{
    if (node != routerAddress.text().toLocal8Bit())
        return;
    useHttps = false;
    if (ConfigurationWindow* window = configurationWindow.ifMade())
        window->httpsCheck->setChecked(false);
}

// Minimizing sends the program to the notification area. Where there is none, or it does not
// take the icon, the window stays minimized in the ordinary way, so it can always be reached.
void MainWindow::sendToTray()
{
    if (m_inTray || !isVisible() || !isMinimized())
        return;
    if (!m_trayHost.isAvailable() || !m_trayHost.showIcon(windowIcon(), m_trayTip))
        return;
    m_inTray = true;
    hide();
    followMainWindow();
}

void MainWindow::showFromTray()
{
    showNormal();
    raise();
    activateWindow();
    m_trayHost.hideIcon();
    m_inTray = false;
    followMainWindow();
}

void MainWindow::followMainWindow()
{
    for (SecondaryWindow* window : findChildren<SecondaryWindow*>(Qt::FindDirectChildrenOnly))
        window->followOwner();
}

void MainWindow::onTrayAboutClicked()
{
    aboutWindow->showInFront();
}

// The area's host was restarted: the program is still there, so its icon is shown again.
void MainWindow::showTrayIconAgain()
{
    if (m_inTray)
        m_trayHost.showIcon(windowIcon(), m_trayTip);
}

void MainWindow::removeTrayIcon()
{
    if (m_inTray)
        m_trayHost.hideIcon();
}

void MainWindow::showSelectedQueueHistory()
{
    const int row = queueList->selectedRow();
    if (row >= 0)
        historyBrowser->showQueue(queues->caption(row));
}

void MainWindow::removeSelectedQueue()
{
    const int row = queueList->selectedRow();
    if (row < 0) {
        m_services.notices.show({ApplicationTitle(),
                                 QStringLiteral("Error, no ha seleccionado un elemento."),
                                 NoticeIcon::Information, NoticeButtons::Ok, 2000, this});
        return;
    }
    QString error;
    if (!QueueCommands::removeQueue(*queues, m_services.workDirectory, row, &error)) {
        reportError(error);
        return;
    }
    refreshQueueCount();
}

void MainWindow::findRouterQueues()
{
    routerQueuesWindow().search(routerConnection());
}

// Made when first asked for: start-up need not pay for a window most runs never open.
RouterQueuesWindow& MainWindow::routerQueuesWindow()
{
    if (!routerQueues) {
        routerQueues =
            new RouterQueuesWindow(*queues, m_services.workDirectory, m_services.notices, this);
        connect(routerQueues, &RouterQueuesWindow::catalogueChanged, this,
                &MainWindow::refreshQueueCount);
    }
    return *routerQueues;
}

void MainWindow::showIoError(const QString& text)
{
    m_services.notices.show(
        {QStringLiteral("I/O Error"), text, NoticeIcon::Error, NoticeButtons::Ok, 0, this});
}

bool MainWindow::loadCatalogue(QueueListModel& list)
{
    // The boxes name the file alone.
    const QString fileName = QString::fromLatin1(WorkDirectory::CatalogueName);
    CatalogueFile::ReadResult result =
        m_services.catalogueLoad ? std::exchange(m_services.catalogueLoad, nullptr)->take()
                                 : CatalogueLoad(m_services.workDirectory.catalogueFile()).take();
    const auto showEntries = [&] {
        list.replaceAllLoaded(std::move(result.entries), CatalogueLoad::RowsInOrderFirst);
    };
    // Anything but a whole catalogue (or none) is kept aside before the next save replaces it.
    m_catalogueNeedsBackup = result.status != CatalogueFile::ReadStatus::Loaded &&
                             result.status != CatalogueFile::ReadStatus::Missing;
    // Nothing to say about a whole catalogue, not even about bytes after its last record.
    if (CatalogueFile::isWhole(result.status)) {
        showEntries();
        return true;
    }
    switch (result.status) {
    case CatalogueFile::ReadStatus::Missing:
        showIoError(QStringLiteral("El archivo \"%1\" no se encuentra, se creara nuevamente.")
                        .arg(fileName));
        return true;
    case CatalogueFile::ReadStatus::NotCatalogue:
        showIoError(QStringLiteral("\"%1\" este no es el archivo indicado!").arg(fileName));
        return true;
    case CatalogueFile::ReadStatus::OpenFailed:
        reportError(result.error);
        return false;
    case CatalogueFile::ReadStatus::Damaged:
        showEntries();
        showIoError(QStringLiteral("El archivo \"%1\" esta dañado, se recuperaron %2 "
                                   "elemento(s). Al cerrar se guardara una copia del original.")
                        .arg(fileName)
                        .arg(list.count()));
        return true;
    case CatalogueFile::ReadStatus::ExtraBytes:
    case CatalogueFile::ReadStatus::Loaded:
        break;
    }
    return true;
}

bool MainWindow::saveCatalogue(QString* error)
{
    const QString path = m_services.workDirectory.catalogueFile();
    if (m_catalogueNeedsBackup && !CatalogueFile::keepBackup(path, m_services.clock.now(), error))
        return false;
    if (!CatalogueFile::write(path, queues->entries(), error))
        return false;
    m_catalogueNeedsBackup = false;
    return true;
}

bool MainWindow::confirmClose()
{
    const NoticeAnswer answer = m_services.notices.show(
        {ApplicationTitle(), QStringLiteral("¿Realmente desea cerrar la aplicación?"),
         NoticeIcon::None, NoticeButtons::YesNo, 0, this});
    return answer == NoticeAnswer::Yes;
}

bool MainWindow::saveForClose(bool askOnFailure)
{
    QString error;
    if (saveCatalogue(&error) || !askOnFailure)
        return true;
    reportError(error);
    // A save that can never succeed must not leave a kill as the only way out.
    return closeAnyway();
}

bool MainWindow::closeConfirmed()
{
    if (!saveForClose(true))
        return false;
    // The download under way leaves no file; nothing more is captured or told in this run.
    capture->stop();
    if (currentSettings() != m_storedSettings)
        saveSettings();
    queues->clear();
    return true;
}

void MainWindow::reportError(const QString& message)
{
    m_services.notices.show({ApplicationTitle(), ErrorText::withFinalPeriod(message),
                             NoticeIcon::Error, NoticeButtons::Ok, 0, this});
}

bool MainWindow::sessionEnding(bool interactionAllowed)
{
    if (interactionAllowed && !confirmClose())
        return false;
    // Nobody to tell without interaction, and the session ends regardless.
    if (!saveForClose(interactionAllowed))
        return false;
    if (currentSettings() != m_storedSettings) {
        if (interactionAllowed)
            saveSettings();
        else
            writeSettings(nullptr);
    }
    // The session's own close follows as the application's quit; no other close is spared the
    // question, since a session end can still be cancelled afterwards without a word.
    m_sessionAnswered = true;
    qApp->installEventFilter(this);
    return true;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::Quit && m_sessionAnswered)
        m_closeAccepted = true;
    return QWidget::eventFilter(watched, event);
}

void MainWindow::forgetSessionAnswer()
{
    m_sessionAnswered = false;
    qApp->removeEventFilter(this);
}

bool MainWindow::closeAnyway()
{
    const NoticeAnswer answer = m_services.notices.show(
        {ApplicationTitle(),
         QStringLiteral("No se pudo guardar la lista de queues. ¿Cerrar de todos modos sin "
                        "guardar los cambios?"),
         NoticeIcon::Warning, NoticeButtons::YesNoDefaultNo, 0, this});
    return answer == NoticeAnswer::Yes;
}

void MainWindow::showCentred()
{
    const QRect screenArea = screen()->availableGeometry();
    move(screenArea.center() - rect().center());
    show();
}

// The title bar's minimize arrives as a change to the minimized state. The window is hidden
// once that change is complete, so that nothing showing it minimized undoes the hiding.
void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !m_inTray)
        QMetaObject::invokeMethod(this, &MainWindow::sendToTray, Qt::QueuedConnection);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closeAccepted) {
        event->accept();
        return;
    }
    forgetSessionAnswer();
    if (!confirmClose() || !closeConfirmed()) {
        event->ignore();
        return;
    }
    m_closeAccepted = true;
    event->accept();
    QCoreApplication::quit();
}
