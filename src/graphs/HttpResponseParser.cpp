// SPDX-License-Identifier: MIT
#include "HttpResponseParser.h"

#include <QList>
#include <utility>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool sameToken(const QByteArray& a, const char* b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Unsigned decimal or hexadecimal digits only; no sign, blank or prefix. 15 digits at most keep
// any value far from overflow.
std::optional<qint64> parseNumber(const QByteArray& text, int base)
{
    if (text.isEmpty() || text.size() > 15)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        int digit = 0;
        if (isDigit(c))
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
    }
    return value;
}

// The last element of a comma-separated field value.
QByteArray lastElement(const QByteArray& value)
{
    return value.mid(value.lastIndexOf(',') + 1).trimmed();
}

} // namespace

QByteArray HttpResponseParser::feed(QByteArray bytes)
{
    if (bytes.isEmpty() || m_state == State::Failed)
        return {};
    m_started = true;
    // Taken over rather than copied: the next read usually finds m_pending empty.
    if (m_pending.isEmpty())
        m_pending = std::move(bytes);
    else
        m_pending += bytes;

    QByteArray body;
    for (bool more = true; more;)
        more = m_state == State::Head ? readHead() : m_state == State::Body && readBody(body);
    if (m_state == State::Complete && !m_pending.isEmpty()) {
        m_surplus = true;
        m_pending.clear();
    }
    return body;
}

void HttpResponseParser::endOfStream()
{
    if (m_state == State::Body && m_framing == Framing::UntilClose)
        m_state = State::Complete;
    else if (m_state != State::Complete)
        m_state = State::Failed;
}

bool HttpResponseParser::connectionReusable() const
{
    return m_state == State::Complete && !m_surplus && m_framing != Framing::UntilClose &&
           !m_head.close && (!m_head.http10 || m_head.keepAlive);
}

// One head line per turn; true while there may be more to read.
bool HttpResponseParser::readHead()
{
    const std::optional<QByteArray> line = takeLine(MaxHeadSize - m_headSize);
    if (!line)
        return false;
    m_headSize += line->size() + 2;
    if (m_head.status == 0)
        return readStatusLine(*line) || fail();
    if (!line->isEmpty())
        return readFieldLine(*line) || fail();
    return endHead() || fail();
}

// "HTTP/1.x NNN reason"; the reason may be missing.
bool HttpResponseParser::readStatusLine(const QByteArray& line)
{
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || !isDigit(line[7]) || line[8] != ' ' ||
        (line.size() > 12 && line[12] != ' '))
        return false;
    const std::optional<qint64> status = parseNumber(line.mid(9, 3), 10);
    if (!status || *status < 100)
        return false;
    m_head.status = int(*status);
    m_head.http10 = line[7] == '0';
    return true;
}

bool HttpResponseParser::readFieldLine(const QByteArray& line)
{
    // An obsolete continuation line belongs to the field before it.
    if (isBlank(line[0])) {
        if (m_fieldName.isEmpty())
            return false;
        m_fieldValue += ' ' + line.trimmed();
        return true;
    }
    if (!interpretField())
        return false;
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
        return false;
    m_fieldName = line.first(colon);
    if (m_fieldName.contains(' ') || m_fieldName.contains('\t'))
        return false;
    m_fieldValue = line.mid(colon + 1).trimmed();
    return true;
}

// Takes in the field read last, now that no continuation line can follow it.
bool HttpResponseParser::interpretField()
{
    const QByteArray name = std::exchange(m_fieldName, {});
    const QByteArray value = std::exchange(m_fieldValue, {}).trimmed();
    if (sameToken(name, "Content-Length")) {
        // A list of equal values is one value; different ones cannot be trusted.
        for (const QByteArray& element : value.split(',')) {
            const std::optional<qint64> length = parseNumber(element.trimmed(), 10);
            if (!length || (m_head.contentLength >= 0 && *length != m_head.contentLength))
                return false;
            m_head.contentLength = *length;
        }
    } else if (sameToken(name, "Transfer-Encoding")) {
        m_head.transferCoded = true;
        m_head.chunked = sameToken(lastElement(value), "chunked");
    } else if (sameToken(name, "Connection")) {
        for (const QByteArray& option : value.split(',')) {
            m_head.close = m_head.close || sameToken(option.trimmed(), "close");
            m_head.keepAlive = m_head.keepAlive || sameToken(option.trimmed(), "keep-alive");
        }
    }
    return true;
}

bool HttpResponseParser::endHead()
{
    if (!interpretField())
        return false;
    m_headSize = 0;
    if (m_head.status < 200) {
        // An interim answer: the final one follows, unless the server switches protocols, which
        // a GET never asks for.
        if (m_head.status == 101)
            return false;
        m_head = Head();
        return true;
    }
    m_finalHeadRead = true;
    m_state = State::Body;
    if (m_head.status == 204 || m_head.status == 304) {
        m_framing = Framing::Length;
        m_remaining = 0;
    } else if (m_head.transferCoded) {
        // A coding other than chunked last leaves only the end of the connection to frame it.
        m_framing = m_head.chunked ? Framing::Chunked : Framing::UntilClose;
    } else if (m_head.contentLength >= 0) {
        m_framing = Framing::Length;
        m_remaining = m_head.contentLength;
    } else {
        m_framing = Framing::UntilClose;
    }
    if (m_framing == Framing::Length && m_remaining == 0)
        m_state = State::Complete;
    return true;
}

// True while there may be more to read.
bool HttpResponseParser::readBody(QByteArray& body)
{
    switch (m_framing) {
    case Framing::Length:
        takeBody(body, m_remaining);
        if (m_remaining == 0)
            m_state = State::Complete;
        return false;
    case Framing::UntilClose:
        body += std::exchange(m_pending, {});
        return false;
    case Framing::Chunked:
        return readChunked(body);
    }
    return false;
}

// One step of the chunked coding per turn.
bool HttpResponseParser::readChunked(QByteArray& body)
{
    switch (m_chunkStep) {
    case ChunkStep::Size: {
        const std::optional<QByteArray> line = takeLine(MaxHeadSize);
        if (!line)
            return false;
        const qsizetype extension = line->indexOf(';');
        const std::optional<qint64> size =
            parseNumber(line->first(extension < 0 ? line->size() : extension).trimmed(), 16);
        if (!size)
            return fail();
        m_remaining = *size;
        m_chunkStep = *size > 0 ? ChunkStep::Data : ChunkStep::Trailer;
        return true;
    }
    case ChunkStep::Data:
        takeBody(body, m_remaining);
        if (m_remaining > 0)
            return false;
        m_chunkStep = ChunkStep::DataEnd;
        return true;
    case ChunkStep::DataEnd: {
        const std::optional<QByteArray> line = takeLine(2);
        if (!line)
            return false;
        if (!line->isEmpty())
            return fail();
        m_chunkStep = ChunkStep::Size;
        return true;
    }
    case ChunkStep::Trailer:
        return readTrailerLine();
    }
    return false;
}

// Trailer fields are read and ignored; the empty line after them ends the answer.
bool HttpResponseParser::readTrailerLine()
{
    const std::optional<QByteArray> line = takeLine(MaxHeadSize - m_headSize);
    if (!line)
        return false;
    m_headSize += line->size() + 2;
    if (line->isEmpty())
        m_state = State::Complete;
    return !line->isEmpty();
}

// Moves up to limit pending bytes into the body, sharing rather than copying where it can.
void HttpResponseParser::takeBody(QByteArray& body, qint64 limit)
{
    const qsizetype size = qsizetype(qMin<qint64>(limit, m_pending.size()));
    if (size == m_pending.size()) {
        body += std::exchange(m_pending, {});
    } else {
        body += m_pending.first(size);
        m_pending.remove(0, size);
    }
    m_scanned = 0;
    m_remaining -= size;
}

// The next line without its CR LF (a bare LF ends a line too), or nothing while it is still
// coming. A line that would exceed budget fails the answer.
std::optional<QByteArray> HttpResponseParser::takeLine(qsizetype budget)
{
    const qsizetype end = m_pending.indexOf('\n', m_scanned);
    if (end < 0) {
        m_scanned = m_pending.size();
        if (m_scanned > budget)
            fail();
        return std::nullopt;
    }
    if (end + 1 > budget) {
        fail();
        return std::nullopt;
    }
    QByteArray line = m_pending.first(end);
    m_pending.remove(0, end + 1);
    m_scanned = 0;
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool HttpResponseParser::fail()
{
    m_state = State::Failed;
    return false;
}
