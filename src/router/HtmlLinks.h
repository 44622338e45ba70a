// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The links of an HTML page, read as a browser reads them: its start tags (comments, end tags,
// doctypes and the text of script and style elements count for nothing), the character
// references of their addresses, and the path each address leads to from the page.
namespace HtmlLinks {

// The paths that the page's <a> and <area> links lead to, in page order, resolved from pagePath,
// the page's own; a link that leaves HTTP is left out, and of one that names a host only its path
// is kept. contentType is the answer's header; its charset, else the page's own <meta>, else
// Latin-1, gives the bytes of character references.
QList<QByteArray> linkedPaths(QByteArrayView page, QByteArrayView contentType,
                              QByteArrayView pagePath);

} // namespace HtmlLinks
