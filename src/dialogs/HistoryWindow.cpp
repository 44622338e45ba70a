// SPDX-License-Identifier: MIT
#include "HistoryWindow.h"

#include "ApplicationTitle.h"
#include "Clock.h"
#include "DayStateLook.h"
#include "HistoryNames.h"
#include "MonthCalendar.h"
#include "MonthReport.h"
#include "Notices.h"
#include "ReportMaker.h"
#include "SaveFileDialog.h"
#include "StateField.h"
#include "UrlOpener.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The shown capture and its neighbours, so that stepping back and forth decodes nothing again.
constexpr std::size_t DecodedLimit = 3;
// Files of a capture arrive one after the other: read the directory once they settle.
constexpr int RescanDelayMs = 300;

const QString GraphCaptions[] = {
    QStringLiteral("Gráficos del Dia"), QStringLiteral("Gráficos de la Semana"),
    QStringLiteral("Gráficos Mensuales"), QStringLiteral("Gráficos Anuales")};

QString captureText(const Capture& capture)
{
    const QString time = capture.dateTime().time().toString(QStringLiteral("HH:mm:ss"));
    if (capture.isComplete())
        return time + QStringLiteral("  completa");
    return time + QStringLiteral("  %1 de 4 gráficos").arg(capture.graphCount());
}

} // namespace

HistoryWindow::HistoryWindow(const QByteArray& queue, const HistorySources& sources, QWidget* owner)
    : SecondaryWindow(titleFor(queue), QSize(880, 370), owner), m_queue(queue), m_sources(sources),
      m_directory(sources.workDirectory.queueDirectory(queue)),
      m_summaries(sources.workDirectory.summaryDirectory())
{
    setFocusPolicy(Qt::StrongFocus);
    createControls();
    m_rescan.setSingleShot(true);
    m_rescan.setInterval(RescanDelayMs);
    connect(&m_rescan, &QTimer::timeout, this, &HistoryWindow::refresh);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_rescan.start(); });
    m_date = m_sources.clock.now().date();
    refresh();
}

bool HistorySources::todayDecided(const QDateTime& now) const
{
    return ArchiveDays::todayDecided(now.time(), saveTime.text(), capturing && capturing());
}

QString HistoryWindow::titleFor(const QByteArray& queue)
{
    return QStringLiteral("Historial - ") + QString::fromLocal8Bit(queue);
}

void HistoryWindow::createControls()
{
    Problem = new QLabel(this);
    Problem->setWordWrap(true);
    Problem->setStyleSheet(QStringLiteral("color: #b00000;"));
    Problem->hide();
    Coverage = new QLabel(this);
    QFont bold = Coverage->font();
    bold.setBold(true);
    Coverage->setFont(bold);
    Calendar = new MonthCalendar(this);
    DayCaption = new QLabel(this);
    Captures = new QListWidget(this);
    Captures->setFocusPolicy(Qt::NoFocus);
    OpenFolder = new QPushButton(QStringLiteral("Abrir carpeta"), this);
    OpenFolder->setAutoDefault(false);
    OpenFolder->setFocusPolicy(Qt::NoFocus);
    ReportButton = new QPushButton(QStringLiteral("Informe del mes…"), this);
    ReportButton->setAutoDefault(false);
    ReportButton->setFocusPolicy(Qt::NoFocus);
    ReportStatus = new QLabel(this);
    ReportStatus->setWordWrap(true);
    Reports = new ReportMaker(this);

    Graphs = new QTabWidget(this);
    Graphs->setFocusPolicy(Qt::NoFocus);
    Graphs->tabBar()->setFocusPolicy(Qt::NoFocus);
    for (std::size_t i = 0; i < Pictures.size(); ++i) {
        Pictures[i] = new QLabel;
        Pictures[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Pictures[i]->setAutoFillBackground(true);
        QPalette white = Pictures[i]->palette();
        white.setColor(QPalette::Window, Qt::white);
        Pictures[i]->setPalette(white);
        Graphs->addTab(Pictures[i], GraphCaptions[i]);
    }

    auto* side = new QVBoxLayout;
    side->addWidget(Problem);
    side->addWidget(Coverage);
    side->addWidget(Calendar);
    side->addWidget(DayStateLook::legend(this));
    side->addWidget(DayCaption);
    side->addWidget(Captures, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OpenFolder);
    buttons->addWidget(ReportButton);
    side->addLayout(buttons);
    side->addWidget(ReportStatus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(side);
    layout->addWidget(Graphs, 1);

    connect(Calendar, &MonthCalendar::dateClicked, this, &HistoryWindow::showDay);
    connect(Calendar, &MonthCalendar::monthStepped, this,
            [this](int months) { showDay(m_date.addMonths(months)); });
    connect(Captures, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        const std::size_t index = m_archive.firstIndexFrom(m_date) + std::size_t(row);
        if (index != m_current)
            selectCapture(index);
    });
    connect(OpenFolder, &QPushButton::clicked, this, &HistoryWindow::openFolder);
    connect(ReportButton, &QPushButton::clicked, this, &HistoryWindow::makeReport);
    connect(Reports, &ReportMaker::finished, this, &HistoryWindow::onReportFinished);
    connect(Graphs, &QTabWidget::currentChanged, this, &HistoryWindow::showPictures);
}

const Capture* HistoryWindow::shownCapture() const
{
    return m_current ? &m_archive.captures()[*m_current] : nullptr;
}

void HistoryWindow::refresh()
{
    const qint64 shown = m_current ? shownCapture()->stamp : -1; // stamps are positive
    // On opening, and while the newest capture is shown, a new capture comes to the front.
    const bool followNewest =
        !m_days || (m_current && *m_current + 1 == m_archive.captures().size());

    QueueArchive archive;
    const QueueArchive::ScanResult scan = m_summaries.read(m_queue, m_directory, &archive);
    Problem->setText(scan.ok ? QString() : QueueArchive::problemText(m_queue, scan.error));
    Problem->setVisible(!scan.ok);

    m_days.reset();
    m_archive = std::move(archive);
    const QDateTime now = m_sources.clock.now();
    m_days.emplace(m_archive, now.date(), m_sources.todayDecided(now));
    Coverage->setText(m_days->coverageText());
    m_decoded.clear(); // a capture's files may have changed
    m_journalMonth = {};
    watch();

    const auto& captures = m_archive.captures();
    m_current.reset();
    if (!captures.empty() && followNewest) {
        m_current = captures.size() - 1;
    } else if (shown >= 0) {
        const std::size_t at =
            std::size_t(std::lower_bound(captures.begin(), captures.end(), shown,
                                         [](const Capture& c, qint64 s) { return c.stamp < s; }) -
                        captures.begin());
        if (at < captures.size() && captures[at].stamp == shown)
            m_current = at;
    }
    if (m_current)
        m_date = captures[*m_current].date();
    showSelection();
}

void HistoryWindow::watch()
{
    const QStringList paths = {m_directory, QFileInfo(m_directory).path()};
    for (const QString& path : paths) {
        if (!m_watcher.directories().contains(path) && QFileInfo(path).isDir())
            m_watcher.addPath(path);
    }
}

// The journal is read a month at a time, only this queue's lines, when that month is shown.
QString HistoryWindow::journalNote(QDate date)
{
    const QDate month(date.year(), date.month(), 1);
    if (month != m_journalMonth) {
        m_journal = CaptureJournalReader::read(m_sources.workDirectory.root(), month,
                                               month.addMonths(1).addDays(-1), m_queue);
        m_journalMonth = month;
    }
    const CaptureJournalReader::Line* line = m_journal.find(m_queue, date);
    return line ? QStringLiteral("\nRegistro: ") + CaptureJournalReader::describe(*line)
                : QString();
}

void HistoryWindow::showDay(QDate date)
{
    if (!date.isValid())
        return;
    m_date = date;
    const std::span<const Capture> day = m_archive.capturesOn(date);
    m_current.reset();
    if (!day.empty())
        m_current = m_archive.firstIndexFrom(date) + day.size() - 1;
    showSelection();
}

void HistoryWindow::selectCapture(std::size_t index)
{
    if (index >= m_archive.captures().size())
        return;
    m_current = index;
    m_date = m_archive.captures()[index].date();
    showSelection();
}

void HistoryWindow::step(int delta)
{
    const auto& captures = m_archive.captures();
    if (captures.empty())
        return;
    // From a day without captures, the nearest one in the direction of the step.
    const std::size_t from = m_current ? *m_current : m_archive.firstIndexFrom(m_date);
    if (delta > 0)
        selectCapture(m_current ? from + 1 : from);
    else if (from > 0)
        selectCapture(from - 1);
}

void HistoryWindow::showSelection()
{
    showCalendar();
    showCaptureList();
    showPictures();
}

void HistoryWindow::showCalendar()
{
    Calendar->showMonth(m_date, [this](QDate date) {
        return MonthCalendar::DayLook{m_days->state(date),
                                      m_days->describe(date) + journalNote(date)};
    });
}

void HistoryWindow::showCaptureList()
{
    const QSignalBlocker quiet(Captures);
    Captures->clear();
    DayCaption->setText(QStringLiteral("Capturas del %1:").arg(dayText(m_date)));
    for (const Capture& capture : m_archive.capturesOn(m_date))
        Captures->addItem(captureText(capture));
    if (m_current)
        Captures->setCurrentRow(int(*m_current - m_archive.firstIndexFrom(m_date)));
}

// Only the tab in front is filled: the others are read when they come to the front.
void HistoryWindow::showPictures()
{
    const auto front = GraphPeriod(Graphs->currentIndex());
    for (QLabel* label : Pictures)
        label->clear();
    QLabel* label = Pictures[std::size_t(front)];
    const Capture* capture = shownCapture();
    if (!capture)
        label->setText(QStringLiteral("Sin capturas el %1").arg(dayText(m_date)) +
                       journalNote(m_date));
    else if (!capture->has(front))
        label->setText(QueueArchive::lackingText());
    else if (const QImage& image = picture(*capture, front); image.isNull())
        label->setText(QueueArchive::damagedText());
    else
        label->setPixmap(QPixmap::fromImage(image));
}

const QImage& HistoryWindow::picture(const Capture& capture, GraphPeriod period)
{
    auto held = std::find_if(m_decoded.begin(), m_decoded.end(),
                             [&capture](const Decoded& d) { return d.stamp == capture.stamp; });
    if (held == m_decoded.end()) {
        m_decoded.push_front(Decoded{capture.stamp, {}});
        if (m_decoded.size() > DecodedLimit)
            m_decoded.pop_back();
    } else {
        std::rotate(m_decoded.begin(), held, held + 1);
    }
    std::optional<QImage>& image = m_decoded.front().images[std::size_t(period)];
    if (!image)
        image = readGraph(capture, period);
    return *image;
}

QImage HistoryWindow::readGraph(const Capture& capture, GraphPeriod period) const
{
    const QByteArray data = QueueArchive::readGraph(m_directory, capture, period);
    return data.isEmpty() ? QImage() : QImage::fromData(data, "GIF");
}

void HistoryWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copyPicture();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        step(-1);
        break;
    case Qt::Key_Right:
        step(1);
        break;
    case Qt::Key_Home:
        selectCapture(0);
        break;
    case Qt::Key_End:
        selectCapture(m_archive.captures().size() - 1);
        break;
    case Qt::Key_PageUp:
        showDay(m_date.addMonths(-1));
        break;
    case Qt::Key_PageDown:
        showDay(m_date.addMonths(1));
        break;
    default:
        SecondaryWindow::keyPressEvent(event);
    }
}

void HistoryWindow::copyPicture()
{
    const Capture* capture = shownCapture();
    if (!capture)
        return;
    const QImage& image = picture(*capture, GraphPeriod(Graphs->currentIndex()));
    if (!image.isNull())
        QApplication::clipboard()->setImage(image);
}

void HistoryWindow::openFolder()
{
    m_sources.opener.open(QUrl::fromLocalFile(m_directory));
}

void HistoryWindow::makeReport()
{
    const QDate month(m_date.year(), m_date.month(), 1);
    const QString path = m_sources.saveDialog.ask(
        {QStringLiteral("Guardar el informe del mes"),
         m_sources.workDirectory.path(MonthReport::proposedFileName(m_queue, month)),
         QStringLiteral("Documentos PDF (*.pdf)"), QStringLiteral("pdf"), this});
    if (path.isEmpty())
        return;
    const QDateTime now = m_sources.clock.now();
    Reports->start({m_queue, month, m_directory, m_sources.workDirectory.root(),
                    m_sources.routerAddress.text(), now, m_sources.todayDecided(now)},
                   path);
    ReportButton->setEnabled(false);
    ReportStatus->setText(QStringLiteral("Haciendo el informe de %1…").arg(monthTitle(month)));
}

void HistoryWindow::onReportFinished(const QString& path, const QString& error)
{
    ReportButton->setEnabled(true);
    if (error.isEmpty()) {
        ReportStatus->setText(
            QStringLiteral("Informe guardado: %1").arg(QFileInfo(path).fileName()));
        return;
    }
    ReportStatus->clear();
    m_sources.notices.showModeless(
        {ApplicationTitle(), error, NoticeIcon::Error, NoticeButtons::Ok, 0, this},
        QStringLiteral("informe ") + QString::fromLocal8Bit(m_queue));
}
