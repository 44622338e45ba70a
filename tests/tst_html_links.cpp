// SPDX-License-Identifier: MIT
#include "HtmlLinks.h"

#include <QTest>

using Paths = QList<QByteArray>;

// The router's index sits at a directory; these pages do not, as a relative link must allow.
class TestHtmlLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A relative link takes the place of everything after the last slash of the page's path: "b/"
    // on "/a/page.html" gives "/a/b/", while "../c" on "/a/b/page.html" first drops "page.html",
    // then climbs from "/a/b/" to "/a/".
    void relativeLinksLeaveThePageName_data()
    {
        QTest::addColumn<QByteArray>("pagePath");
        QTest::addColumn<QByteArray>("href");
        QTest::addColumn<Paths>("paths");
        QTest::newRow("page in a directory")
            << QByteArray("/a/page.html") << QByteArray("b/") << Paths{"/a/b/"};
        QTest::newRow("page at the root") << QByteArray("/page") << QByteArray("b") << Paths{"/b"};
        QTest::newRow("up from the page's directory")
            << QByteArray("/a/b/page.html") << QByteArray("../c") << Paths{"/a/c"};
        QTest::newRow("absolute link")
            << QByteArray("/a/page.html") << QByteArray("/c") << Paths{"/c"};
        // The link is left out altogether, so the list is empty rather than holding an empty path.
        QTest::newRow("another scheme")
            << QByteArray("/a/page.html") << QByteArray("mailto:b") << Paths{};
    }
    void relativeLinksLeaveThePageName()
    {
        QFETCH(QByteArray, pagePath);
        QFETCH(QByteArray, href);
        QFETCH(Paths, paths);
        // The href goes into the markup unescaped, so a new row with a quote or an ampersand needs
        // it escaped in the row itself.
        const QByteArray page = "<p><a href=\"" + href + "\">x</a></p>";
        QCOMPARE(HtmlLinks::linkedPaths(page, "text/html", pagePath), paths);
    }
};

QTEST_APPLESS_MAIN(TestHtmlLinks)
#include "tst_html_links.moc"
