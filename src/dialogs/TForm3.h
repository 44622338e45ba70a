// SPDX-License-Identifier: MIT
#pragma once

#include "SecondaryWindow.h"

class QLabel;
class QPushButton;
class UrlOpener;

// The About window: the product's picture, name and version, and three pages of the product
// site. Its texts are set once, at creation.
class TForm3 : public SecondaryWindow
{
    Q_OBJECT

public:
    // The address every page of the product site starts with.
    static const QString ProductSite;

    TForm3(const QString& mainTitle, const QString& versionText, UrlOpener& opener, QWidget* owner);

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void FormCreate(const QString& versionText);
    void openPage(const QString& path);

    UrlOpener& m_opener;
};
