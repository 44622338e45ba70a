// SPDX-License-Identifier: MIT
#include "GraphDisplay.h"

#include "RouterConnection.h"

#include <QLabel>
#include <QMovie>
#include <QScrollArea>
#include <QVBoxLayout>

GraphDisplay::GraphDisplay(QWidget* parent) : QWidget(parent), m_view(new QLabel)
{
    connect(&m_get, &HttpGet::finished, this, &GraphDisplay::onLoaded);
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setBackgroundRole(QPalette::Base);
    m_view->setAutoFillBackground(true);
    m_view->setMargin(8);
    auto* scroll = new QScrollArea;
    scroll->setWidget(m_view);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

GraphDisplay::~GraphDisplay() = default;

QString GraphDisplay::failureText()
{
    return QStringLiteral("No se pudo mostrar la página.");
}

QString GraphDisplay::invalidAddressText()
{
    return QStringLiteral("La dirección no es válida.");
}

QString GraphDisplay::keyMismatchText()
{
    return RouterConnection::keyMismatchText();
}

void GraphDisplay::navigate(const QByteArray& address, const QByteArray& pinnedKey)
{
    m_get.abort();
    m_address = address;
    Q_EMIT navigated(address);
    HttpGet::Options options;
    options.followRedirects = true;
    options.stallTimeoutMs = m_transferTimeoutMs;
    options.pinnedKey = pinnedKey;
    m_get.start(address, options);
}

void GraphDisplay::onLoaded(const HttpOutcome& outcome)
{
    // An HTTP error with a page of its own is shown like any other page, as browsers do.
    const bool answered = outcome.ok() || outcome.failure == HttpFailure::HttpStatus;
    const QByteArray body = answered ? m_get.body() : QByteArray();
    showPicture(body);
    if (!m_movie) {
        if (!body.isEmpty()) {
            const bool html = outcome.contentType.contains("html");
            showText(QString::fromUtf8(body), html ? Qt::RichText : Qt::PlainText);
        } else if (outcome.failure == HttpFailure::InvalidAddress) {
            showText(invalidAddressText(), Qt::PlainText);
        } else if (outcome.failure == HttpFailure::KeyMismatch) {
            showText(keyMismatchText(), Qt::PlainText);
        } else {
            showText(failureText(), Qt::PlainText);
        }
    }
    Q_EMIT loaded();
}

void GraphDisplay::showPicture(const QByteArray& body)
{
    clear();
    m_pictureData.setData(body);
    auto movie = std::make_unique<QMovie>(&m_pictureData);
    if (!movie->isValid())
        return;
    m_movie = std::move(movie);
    m_view->setWordWrap(false);
    m_view->setMovie(m_movie.get());
    m_movie->start();
}

void GraphDisplay::showText(const QString& text, Qt::TextFormat format)
{
    clear();
    m_view->setTextFormat(format);
    m_view->setWordWrap(true);
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_view->setText(text);
}

void GraphDisplay::clear()
{
    m_view->clear();
    m_movie.reset();
    m_pictureData.close();
    m_pictureData.setData(QByteArray());
}

bool GraphDisplay::hasPicture() const
{
    return m_movie != nullptr;
}

QSize GraphDisplay::pictureSize() const
{
    return m_movie ? m_movie->currentPixmap().size() : QSize();
}

int GraphDisplay::pictureFrameCount() const
{
    return m_movie ? m_movie->frameCount() : 0;
}

QString GraphDisplay::shownText() const
{
    return m_movie ? QString() : m_view->text();
}
