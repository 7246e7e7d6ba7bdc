#include "client/app/InfoPage.h"

#include "TestFolders.h"
#include "WidgetTestApplication.h"

#include <QDir>
#include <QFile>
#include <QTextBrowser>

namespace {

// Web links go to the desktop's browser, whatever the letter case of their
// scheme; a link into the installation stays in the page.
TEST(InfoPageTest, WebLinksOpenOutsideOtherLinksInside) {
    TestFolders folders;
    const QString program = folders.path("program") + '/';
    QDir().mkpath(program + "res");
    for (const char* name : {"info.html", "more.html"}) {
        QFile file(program + "res/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<p>") + name + "</p>");
    }
    QList<QUrl> opened;
    InfoPage page(program, [&](const QUrl& url) { opened << url; });
    page.show();
    auto* browser = page.findChild<QTextBrowser*>("InfoWebBrowser");
    ASSERT_TRUE(browser);
    EXPECT_TRUE(browser->toPlainText().contains("info.html"));

    for (const char* link : {"https://example.org/a", "HTTP://example.org/b"}) emit browser->anchorClicked(QUrl(link));
    emit browser->anchorClicked(QUrl("more.html"));

    EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://example.org/a"), QUrl("HTTP://example.org/b")}));
    EXPECT_TRUE(browser->toPlainText().contains("more.html"));
}

}  // namespace
