// SPDX-License-Identifier: MIT
#include "AboutWindow.h"

#include "JpegDecoder.h"
#include "UrlOpener.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

// Fills a window with a picture, three lines of text and three buttons that open pages of the
// product site. The constructor makes the controls first and then writes the version into the
// title label, which must exist by then; the picture waits for a show event. Each button's handler
// gives its path to openPage(), which joins it to this address and passes the result to the
// opener. The opener is held by reference, so it must live as long as the buttons can be clicked.
const QString AboutWindow::ProductSite = QStringLiteral("https://www.velmora.example");

namespace {

constexpr int LabelHeight = 13;

QLabel* makeLabel(const QString& text, QPoint at, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->move(at);
    return label;
}

// Labels follow their text; a font taller than the layout's 13 pixels is not clipped.
void fitToText(QLabel* label)
{
    const QSize size = label->sizeHint();
    // The width is the text's own, the height at least 13: a hint of 11 gives 13, a hint of 16
    // stays 16.
    label->resize(size.width(), qMax(LabelHeight, size.height()));
}

QPushButton* makeButton(const QString& text, const QRect& geometry, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter could then press
    // one of them.
    button->setAutoDefault(false);
    return button;
}

// The picture kept in the program; an empty pixmap (a white area) if it cannot be decoded.
QPixmap productPicture()
{
    QFile file(QStringLiteral(":/velmora/about.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<QImage> image = JpegDecoder::decode(file.readAll(), nullptr);
    return image ? QPixmap::fromImage(*image) : QPixmap();
}

} // namespace

AboutWindow::AboutWindow(const QString& mainTitle, const QString& versionText, UrlOpener& opener,
                         QWidget* owner)
    : SecondaryWindow(mainTitle, QSize(366, 214), owner), m_opener(opener)
{
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    createControls();
    showVersion(versionText);
}

void AboutWindow::createControls()
{
    picture = new QLabel(this);
    // Covers rows 8 to 112 and so shares row 112 with the title label, which is created later and
    // therefore lies above it.
    picture->setGeometry(8, 8, 353, 105);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    titleLabel = makeLabel(QString(), QPoint(16, 112), this);
    QFont bold = font();
    bold.setBold(true);
    // The bold font has to be set before showVersion() measures the title: bold text is usually
    // wider, and a size taken earlier could cut off its end.
    titleLabel->setFont(bold);
    copyrightLabel =
        makeLabel(QStringLiteral("Copyright © 2014-2026 Velmora Software."), QPoint(16, 136), this);
    trademarkLabel = makeLabel(QStringLiteral("Velmora y Quorvex son marcas de Velmora Software."),
                               QPoint(16, 152), this);
    fitToText(copyrightLabel);
    fitToText(trademarkLabel);

    // The tab order is Licencia, Ayuda, Sitio Web: not their order on screen.
    licenceButton = makeButton(QStringLiteral("Licencia"), QRect(16, 176, 113, 25), this);
    // The buttons are 113 wide but start 112 apart, at 16, 128 and 240, so neighbours share one
    // column of pixels.
    websiteButton = makeButton(QStringLiteral("Sitio Web"), QRect(128, 176, 113, 25), this);
    helpButton = makeButton(QStringLiteral("Ayuda"), QRect(240, 176, 113, 25), this);
    setTabOrder(licenceButton, helpButton);
    setTabOrder(helpButton, websiteButton);

    connect(licenceButton, &QPushButton::clicked, this, &AboutWindow::onLicenceClicked);
    connect(websiteButton, &QPushButton::clicked, this, &AboutWindow::onWebsiteClicked);
    connect(helpButton, &QPushButton::clicked, this, &AboutWindow::onHelpClicked);
}

void AboutWindow::showVersion(const QString& versionText)
{
    titleLabel->setText(QStringLiteral("Velmora® Quorvex ") + versionText);
    fitToText(titleLabel);
}

// The picture is decoded when the window is first shown, not while the program starts.
void AboutWindow::showEvent(QShowEvent* event)
{
    // Once decoded, the picture is kept for later shows. After a failure the pixmap is still null,
    // so the next show tries again.
    if (picture->pixmap().isNull())
        picture->setPixmap(productPicture());
    SecondaryWindow::showEvent(event);
}

void AboutWindow::onLicenceClicked()
{
    openPage(QStringLiteral("/eula/"));
}

void AboutWindow::onWebsiteClicked()
{
    openPage(QStringLiteral("/"));
}

void AboutWindow::onHelpClicked()
{
    openPage(QStringLiteral("/help/"));
}

void AboutWindow::openPage(const QString& path)
{
    // The path must begin with a slash, since ProductSite ends without one.
    m_opener.open(QUrl(ProductSite + path));
}
