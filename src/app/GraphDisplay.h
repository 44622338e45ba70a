// SPDX-License-Identifier: MIT
#pragma once

#include "HttpGet.h"

#include <QBuffer>
#include <QByteArray>
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>

class QLabel;
class QMovie;

// Shows what a graph address answers, as a browser would: a picture (animated GIFs too) at its
// natural size in the top-left corner, the text of an answer that is not a picture, and a short
// failure text of its own only when nothing usable came back.
class GraphDisplay final : public QWidget
{
    Q_OBJECT

public:
    explicit GraphDisplay(QWidget* parent = nullptr);
    ~GraphDisplay() override;

    // Starts loading the address, its bytes as the address rule gives them, without waiting for
    // it; a load still pending is dropped. Over HTTPS, only a server holding the pinned key is
    // asked (HttpTransfer::start()).
    void navigate(const QByteArray& address, const QByteArray& pinnedKey = {});
    void setTransferTimeout(int ms) { m_transferTimeoutMs = ms; }

    QByteArray address() const { return m_address; }
    bool isLoading() const { return m_get.isRunning(); }
    bool hasPicture() const;
    QSize pictureSize() const;
    int pictureFrameCount() const;
    // The text shown in place of a picture; empty while a picture (or nothing) is shown.
    QString shownText() const;

    static QString failureText();
    // Shown instead of failureText() for an address that cannot be asked at all (unparsable, or
    // a port outside 1-65535): browsers too tell it apart from a page that failed to load.
    static QString invalidAddressText();
    // Shown when the router did not hold the pinned key: nothing it sent is shown.
    static QString keyMismatchText();

Q_SIGNALS:
    void navigated(const QByteArray& address);
    // The answer to the latest navigate() is shown.
    void loaded();

private:
    void onLoaded(const HttpOutcome& outcome);
    void showPicture(const QByteArray& body);
    void showText(const QString& text, Qt::TextFormat format);
    void clear();
    QLabel& view();

    HttpGet m_get;
    QLabel* m_view = nullptr;
    QByteArray m_address;
    QBuffer m_pictureData;
    std::unique_ptr<QMovie> m_movie;
    int m_transferTimeoutMs = HttpTransfer::DefaultStallTimeoutMs;
};
