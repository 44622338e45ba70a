// SPDX-License-Identifier: MIT
#include "CatalogueFile.h"

#include "ErrorText.h"
#include "WorkDirectory.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>

namespace CatalogueFile {

namespace {

constexpr QByteArrayView Signature = "QVX";
constexpr qsizetype FieldLimit = 0xFFFF;

// Reads little-endian fields and byte runs from a file a block at a time, so that a long
// catalogue is never held whole besides its entries. Once a read runs past the end (or fails)
// every later read fails.
class Reader
{
public:
    explicit Reader(QIODevice& file) : m_file(file) {}

    bool atEnd() { return !fill(1); }

    template <typename T> std::optional<T> number()
    {
        if (!fill(sizeof(T)))
            return std::nullopt;
        const T value = qFromLittleEndian<T>(m_buffer.constData() + m_pos);
        m_pos += sizeof(T);
        return value;
    }

    // Valid until the next read.
    std::optional<QByteArrayView> bytes(qsizetype size)
    {
        if (!fill(size))
            return std::nullopt;
        const QByteArrayView result(m_buffer.constData() + m_pos, size);
        m_pos += size;
        return result;
    }

    // Valid until the next read.
    std::optional<QByteArrayView> text()
    {
        const auto length = number<quint16>();
        return length ? bytes(*length) : std::nullopt;
    }

private:
    static constexpr qsizetype BlockSize = 64 * 1024;

    // At least `size` unread bytes in the buffer, unless the file ends or fails first. The
    // unread bytes move to the front of the same buffer, which grows only for a run longer than
    // a block: each block is read into pages already touched.
    bool fill(qsizetype size)
    {
        while (m_end - m_pos < size) {
            if (m_ended)
                return false;
            std::copy(m_buffer.constData() + m_pos, m_buffer.constData() + m_end, m_buffer.data());
            m_end -= m_pos;
            m_pos = 0;
            if (m_buffer.size() < qMax(BlockSize, size))
                m_buffer.resize(qMax(BlockSize, size));
            const qint64 got = m_file.read(m_buffer.data() + m_end, m_buffer.size() - m_end);
            m_end += qMax<qint64>(got, 0);
            m_ended = got <= 0;
        }
        return true;
    }

    QIODevice& m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0; // the first unread byte
    qsizetype m_end = 0; // after the last byte read
    bool m_ended = false;
};

// Appends the next record to entries when it is whole.
bool readEntry(Reader& reader, QueueEntries& entries)
{
    const auto subItemCount = reader.number<quint16>();
    const auto imageIndex = reader.number<qint32>();
    const auto caption = reader.text();
    if (!subItemCount || !imageIndex || !caption)
        return false;
    if (*subItemCount == 0) {
        entries.append(*caption, *imageIndex);
        return true;
    }
    // Reading the sub-items may move the caption's bytes: they are copied first.
    const QByteArray captionBytes = caption->toByteArray();
    QList<QByteArray> subItems;
    for (int i = 0; i < *subItemCount; ++i) {
        const auto subItem = reader.text();
        if (!subItem)
            return false;
        subItems.append(subItem->toByteArray());
    }
    entries.append(captionBytes, *imageIndex, subItems);
    return true;
}

// Writes little-endian fields and texts through a pointer into a buffer that grows when the
// size expected beforehand runs out: a field costs a comparison, not an append.
class Writer
{
public:
    explicit Writer(qsizetype expectedSize) : m_bytes(expectedSize, Qt::Uninitialized) {}

    template <typename T> void number(T value) { qToLittleEndian(value, room(sizeof(T))); }

    void bytes(QByteArrayView bytes)
    {
        std::copy(bytes.cbegin(), bytes.cend(), room(bytes.size()));
    }

    void text(QByteArrayView text)
    {
        number(quint16(text.size()));
        bytes(text);
    }

    QByteArray take()
    {
        m_bytes.truncate(m_used);
        return std::move(m_bytes);
    }

private:
    char* room(qsizetype size)
    {
        if (m_bytes.size() - m_used < size)
            m_bytes.resize(qMax(2 * m_bytes.size(), m_used + size));
        char* const at = m_bytes.data() + m_used;
        m_used += size;
        return at;
    }

    QByteArray m_bytes;
    qsizetype m_used = 0;
};

QString tooLarge(const QString& what, qsizetype size)
{
    return QStringLiteral("No se puede guardar \"%1\": %2 (%3) excede el maximo del formato, 65535")
        .arg(QLatin1String(WorkDirectory::CatalogueName), what)
        .arg(size);
}

std::optional<QString> sizeProblem(QByteArrayView caption, const QList<QByteArray>& subItems)
{
    if (caption.size() > FieldLimit)
        return tooLarge(QStringLiteral("el largo de un nombre"), caption.size());
    if (subItems.size() > FieldLimit)
        return tooLarge(QStringLiteral("la cantidad de subelementos"), subItems.size());
    for (const QByteArray& subItem : subItems) {
        if (subItem.size() > FieldLimit)
            return tooLarge(QStringLiteral("el largo de un subelemento"), subItem.size());
    }
    return std::nullopt;
}

QString createError(const QString& path, const QString& description)
{
    return ErrorText::fileError(QStringLiteral("Cannot create file"), path, description);
}

// "queues.qvx.bak", then "queues.qvx.bak-STAMP", "queues.qvx.bak-STAMP-2", ...
QString backupName(const QString& path, const QString& stamp, int n)
{
    if (n == 0)
        return path + QStringLiteral(".bak");
    QString name = QStringLiteral("%1.bak-%2").arg(path, stamp);
    if (n > 1)
        name += QStringLiteral("-%1").arg(n);
    return name;
}

struct Decoded
{
    QueueEntries entries;
    bool complete = false;   // all the records the count announces
    bool extraBytes = false; // bytes left after the last of them
};

// The count and the entry records after the signature; stops at the first record that runs past
// the end.
Decoded decode(Reader& reader, qint64 fileSize)
{
    Decoded result;
    const auto count = reader.number<quint16>();
    if (!count)
        return result;
    // Never trust the count for the reservation beyond what the bytes could hold: a record
    // takes 8 bytes besides its texts. The texts' room is a hint, bounded so that a vast file
    // (its bytes mostly after the records) asks for no more than any catalogue needs.
    constexpr qint64 MaxTextsReserved = 64 * 1024 * 1024;
    result.entries.reserve(qMin<qint64>(*count, fileSize / 8),
                           qMin<qint64>(fileSize, MaxTextsReserved));
    for (int i = 0; i < *count; ++i) {
        if (!readEntry(reader, result.entries))
            return result;
    }
    result.complete = true;
    result.extraBytes = !reader.atEnd();
    return result;
}

} // namespace

ReadResult read(const QString& path)
{
    ReadResult result;
    QFile file(path);
    if (!file.exists())
        return result;
    bool isCatalogue = false;
    Decoded decoded;
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        Reader reader(file);
        const auto signature = reader.bytes(Signature.size());
        isCatalogue = signature && QByteArrayView(*signature) == Signature;
        if (isCatalogue)
            decoded = decode(reader, file.size());
    }
    // A read that fails part-way is no more usable than an open that fails: both say why.
    if (file.error() != QFileDevice::NoError) {
        result.status = ReadStatus::OpenFailed;
        result.error =
            ErrorText::fileError(QStringLiteral("Cannot open file"), path, file.errorString());
        return result;
    }
    if (!isCatalogue) {
        result.status = ReadStatus::NotCatalogue;
        return result;
    }
    result.status = !decoded.complete    ? ReadStatus::Damaged
                    : decoded.extraBytes ? ReadStatus::ExtraBytes
                                         : ReadStatus::Loaded;
    result.entries = std::move(decoded.entries);
    return result;
}

std::optional<QByteArray> encode(const QueueEntries& entries, QString* error)
{
    const auto refuse = [error](const QString& problem) {
        if (error)
            *error = problem;
        return std::nullopt;
    };
    if (entries.size() > FieldLimit)
        return refuse(tooLarge(QStringLiteral("la cantidad de elementos"), entries.size()));
    // Besides its texts a record takes 8 bytes, and the store holds the texts with room to
    // spare: one allocation, and one pass that reads each entry's texts once.
    Writer writer(Signature.size() + 2 + 8 * entries.size() + entries.bytesHeld());
    writer.bytes(Signature);
    writer.number(quint16(entries.size()));
    for (qsizetype row = 0; row < entries.size(); ++row) {
        const QByteArrayView caption = entries.caption(row);
        const QList<QByteArray> subItems = entries.subItems(row);
        if (const auto problem = sizeProblem(caption, subItems))
            return refuse(*problem);
        writer.number(quint16(subItems.size()));
        writer.number(entries.imageIndex(row));
        writer.text(caption);
        for (const QByteArray& subItem : subItems)
            writer.text(subItem);
    }
    return writer.take();
}

bool write(const QString& path, const QueueEntries& entries, QString* error)
{
    const auto bytes = encode(entries, error);
    if (!bytes)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        if (error)
            *error = createError(path, file.errorString());
        return false;
    }
    return true;
}

bool keepBackup(const QString& path, const QDateTime& now, QString* error,
                const RenameNoReplace& rename)
{
    if (!QFileInfo(path).isFile())
        return true;
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    int n = 0;
    const auto nextFreeName = [&] {
        while (QFileInfo::exists(backupName(path, stamp, n)))
            ++n;
        return backupName(path, stamp, n);
    };
    QFile source(path);
    const QString copyName = nextFreeName();
    if (source.copy(copyName))
        return true;
    const QString copyFailure = source.errorString();
    // Bytes that cannot be copied are still kept: the file itself moves aside.
    NoReplaceRename::Result moved;
    QString reason;
    do {
        moved = rename(path, nextFreeName(), &reason);
    } while (moved == NoReplaceRename::Result::TargetExists); // taken since the check
    if (moved == NoReplaceRename::Result::Renamed)
        return true;
    if (error) {
        QFile probe(path);
        *error = probe.open(QIODevice::ReadOnly)
                     ? createError(copyName, copyFailure)
                     : ErrorText::fileError(QStringLiteral("Cannot open file"), path,
                                            probe.errorString());
    }
    return false;
}

} // namespace CatalogueFile
