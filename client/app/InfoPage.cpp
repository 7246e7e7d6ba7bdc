/*
 * Shows a local HTML page and decides for each clicked link whether it goes to the callback or is
 * opened in place.
 */
#include "client/app/InfoPage.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QVBoxLayout>

InfoPage::InfoPage(QString programFolder, std::function<void(const QUrl&)> openWebPage, QWidget* parent)
    : QWidget(parent), programFolder(std::move(programFolder)), openWebPage(std::move(openWebPage)) {
    setObjectName("AppMenuPageInfo");
    auto* column = new QVBoxLayout(this);
    browser = new QTextBrowser(this);
    browser->setObjectName("InfoWebBrowser");
    // Keeps the browser from following links itself, so linkClicked() decides about each one.
    browser->setOpenLinks(false);
    column->addWidget(browser);
    connect(browser, &QTextBrowser::anchorClicked, this, &InfoPage::linkClicked);
}

void InfoPage::showEvent(QShowEvent* event) {
    // Plain concatenation: programFolder must end with a separator.
    const QString page = programFolder + "res/info.html";
    // Without the file the page stays empty.
    if (QFileInfo::exists(page)) browser->setSource(QUrl::fromLocalFile(page));
    QWidget::showEvent(event);
}

void InfoPage::linkClicked(const QUrl& url) {
    // A relative link has an empty scheme and stays in the page: more.html, clicked in
    // res/info.html, opens res/more.html.
    const QString scheme = url.scheme().toLower();
    if (scheme == "http" || scheme == "https")
        openWebPage(url);
    else
        browser->setSource(browser->source().resolved(url));
}
