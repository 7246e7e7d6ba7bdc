#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QTextBrowser;

// The information page of the application menu (AppMenuPageInfo): the
// installation's res/info.html. Links to web pages (http, https) open in the
// desktop's browser; other links stay in the page.
class InfoPage : public QWidget {
    Q_OBJECT
public:
    // openWebPage receives the web links.
    InfoPage(QString programFolder, std::function<void(const QUrl&)> openWebPage, QWidget* parent = nullptr);

protected:
    // The page is read whenever it is shown, so an installation's new file is seen.
    void showEvent(QShowEvent* event) override;

private:
    void linkClicked(const QUrl& url);

    const QString programFolder;
    const std::function<void(const QUrl&)> openWebPage;
    QTextBrowser* browser;
};
