// SPDX-License-Identifier: MIT
#pragma once

#include "SecondaryWindow.h"

class QLabel;
class QPushButton;
class UrlOpener;

// The About window: the product's picture, name and version, and three pages of the product
// site. Its texts are set once, at creation.
class AboutWindow : public SecondaryWindow
{
    Q_OBJECT

public:
    // The address every page of the product site starts with.
    static const QString ProductSite;

    AboutWindow(const QString& mainTitle, const QString& versionText, UrlOpener& opener,
                QWidget* owner);

    QLabel* picture = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* copyrightLabel = nullptr;
    QLabel* trademarkLabel = nullptr;
    QPushButton* licenceButton = nullptr;
    QPushButton* websiteButton = nullptr;
    QPushButton* helpButton = nullptr;

    void onLicenceClicked();
    void onWebsiteClicked();
    void onHelpClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void showVersion(const QString& versionText);
    void openPage(const QString& path);

    UrlOpener& m_opener;
};
