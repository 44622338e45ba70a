// SPDX-License-Identifier: MIT
#include "GraphDisplay.h"

#include "RouterConnection.h"

#include <QLabel>
#include <QMovie>
#include <QScrollArea>
#include <QVBoxLayout>

// Loads one address at a time and shows its answer as a picture or as text. navigate() starts the
// request, and its finished signal leads to onLoaded(), which tries the body as a picture first
// and turns to text when m_movie stays null. Both ways pass through clear(), so a set m_movie is
// what tells the query methods that a picture is shown.
GraphDisplay::GraphDisplay(QWidget* parent) : QWidget(parent)
{
    connect(&m_get, &HttpGet::finished, this, &GraphDisplay::onLoaded);
    // Until the first answer is shown, the display is the empty page's background.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

// Made for the first answer: the window's start pays nothing for a display not used yet.
QLabel& GraphDisplay::view()
{
    if (!m_view) {
        m_view = new QLabel;
        m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_view->setBackgroundRole(QPalette::Base);
        m_view->setAutoFillBackground(true);
        m_view->setMargin(8);
        auto* scroll = new QScrollArea;
        // The scroll area takes ownership of the label, and the layout below makes this widget the
        // scroll area's parent, so m_view is never deleted by hand.
        scroll->setWidget(m_view);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scroll);
    }
    return *m_view;
}

// Defined here because unique_ptr needs the complete QMovie type to destroy it; the header only
// declares the class.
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
    // Other failures count as an empty body, whatever had arrived by then.
    const QByteArray body = answered ? m_get.body() : QByteArray();
    showPicture(body);
    // showPicture() has dropped the previous movie, so null means this body is no picture. An
    // empty body, even from a successful answer, ends in one of the fixed texts.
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
    // Undoes the wrapping a text shown earlier may have left on.
    view().setWordWrap(false);
    view().setMovie(m_movie.get());
    m_movie->start();
}

void GraphDisplay::showText(const QString& text, Qt::TextFormat format)
{
    clear();
    QLabel& shown = view();
    shown.setTextFormat(format);
    shown.setWordWrap(true);
    shown.setTextInteractionFlags(Qt::TextSelectableByMouse);
    shown.setText(text);
}

void GraphDisplay::clear()
{
    // The order matters: the label lets go of the movie before it is destroyed, and the movie goes
    // before the buffer it reads from. QBuffer ignores setData() while open, hence the close().
    if (m_view)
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
    // Also 0 when the picture's format cannot tell its number of frames.
    return m_movie ? m_movie->frameCount() : 0;
}

QString GraphDisplay::shownText() const
{
    return m_movie || !m_view ? QString() : m_view->text();
}
