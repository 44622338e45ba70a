// SPDX-License-Identifier: MIT
#include "GraphDisplay.h"

#include <QLabel>
#include <QMovie>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScrollArea>
#include <QVBoxLayout>

// Shows one fetched address at a time in a scrollable label, as an animation if QMovie can decode
// the body and otherwise as text. navigate() drops the transfer in progress and starts a new one;
// onReplyFinished() hands the body to showPicture() and falls back to showText() when no movie
// results. Both go through clear(), so a set m_movie means a picture is showing, which the query
// methods rely on.
GraphDisplay::GraphDisplay(QWidget* parent) : QWidget(parent), m_view(new QLabel)
{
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

GraphDisplay::~GraphDisplay()
{
    dropReply();
}

QString GraphDisplay::failureText()
{
    return QStringLiteral("No se pudo mostrar la página.");
}

void GraphDisplay::navigate(const QString& address)
{
    dropReply();
    m_address = address;
    const quint64 navigation = ++m_navigation;
    Q_EMIT navigated(address);
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid()) {
        showText(failureText(), Qt::PlainText);
        // Queued so that loaded() is not emitted from inside navigate(). If navigation 1 is
        // invalid and navigation 2 starts before the event loop runs, the lambda finds 1 != 2 and
        // stays silent.
        QMetaObject::invokeMethod(
            this,
            [this, navigation] {
                if (navigation == m_navigation)
                    Q_EMIT loaded();
            },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_transferTimeoutMs);
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &GraphDisplay::onReplyFinished);
}

void GraphDisplay::onReplyFinished()
{
    QNetworkReply* reply = m_reply;
    // Cleared before loaded() goes out, so a receiver that navigates again does not have this
    // finished reply dropped a second time. deleteLater() keeps the object readable for the rest
    // of this method.
    m_reply = nullptr;
    reply->deleteLater();

    // An HTTP error with a page of its own is shown like any other page, as browsers do.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const QByteArray body = answered ? reply->readAll() : QByteArray();
    showPicture(body);
    if (!m_movie) {
        if (answered && !body.isEmpty()) {
            const bool html =
                reply->header(QNetworkRequest::ContentTypeHeader).toString().contains(u"html");
            showText(QString::fromUtf8(body), html ? Qt::RichText : Qt::PlainText);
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
    // On this return the local movie is destroyed and m_movie stays null, which tells the caller
    // to try text.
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
    // The order matters: the label lets go of the movie, the movie is destroyed, and only then is
    // the buffer it reads from closed and emptied.
    m_view->clear();
    m_movie.reset();
    m_pictureData.close();
    m_pictureData.setData(QByteArray());
}

void GraphDisplay::dropReply()
{
    if (!m_reply)
        return;
    // Disconnecting comes first because abort() emits finished(), which would run
    // onReplyFinished() for a page nobody wants any more.
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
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
