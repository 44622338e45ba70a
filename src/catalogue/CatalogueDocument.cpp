// SPDX-License-Identifier: MIT
#include "CatalogueDocument.h"

#include <QFileInfo>

CatalogueDocument::CatalogueDocument(QString fileName) : m_fileName(std::move(fileName)) {}

CatalogueDocument::Problem CatalogueDocument::accept(const CatalogueFile::ReadResult& result)
{
    using Status = CatalogueFile::ReadStatus;
    // Anything but a whole catalogue (or none) is kept aside before the next save replaces it.
    m_backupDue = result.status != Status::Loaded && result.status != Status::Missing;
    switch (result.status) {
    case Status::Loaded:
    case Status::ExtraBytes: // nothing to say, not even about bytes after its last record
        return Problem::None;
    case Status::Missing:
        return Problem::Missing;
    case Status::NotCatalogue:
        return Problem::NotCatalogue;
    case Status::OpenFailed:
        return Problem::Unreadable;
    case Status::Damaged:
        return Problem::Damaged;
    }
    return Problem::Unreadable;
}

bool CatalogueDocument::entriesUsable(Problem problem)
{
    return problem == Problem::None || problem == Problem::Damaged;
}

QString CatalogueDocument::desktopNotice(Problem problem, qsizetype recovered) const
{
    const QString name = QFileInfo(m_fileName).fileName();
    switch (problem) {
    case Problem::Missing:
        return QStringLiteral("El archivo \"%1\" no se encuentra, se creara nuevamente.").arg(name);
    case Problem::NotCatalogue:
        return QStringLiteral("\"%1\" este no es el archivo indicado!").arg(name);
    case Problem::Damaged:
        return QStringLiteral("El archivo \"%1\" esta dañado, se recuperaron %2 elemento(s). Al "
                              "cerrar se guardara una copia del original.")
            .arg(name)
            .arg(recovered);
    case Problem::None:
    case Problem::Unreadable:
        break;
    }
    return {};
}

QString CatalogueDocument::serviceLine(Problem problem, qsizetype recovered,
                                       const QString& error) const
{
    const QString name = QFileInfo(m_fileName).fileName();
    switch (problem) {
    case Problem::Damaged:
        return QStringLiteral("el archivo \"%1\" está dañado: se capturan las %2 queues que se "
                              "pudieron leer")
            .arg(name)
            .arg(recovered);
    case Problem::Missing:
        return QStringLiteral("no se encuentra el archivo \"%1\"").arg(name);
    case Problem::NotCatalogue:
        return QStringLiteral("el archivo \"%1\" no es un catálogo de queues").arg(name);
    case Problem::Unreadable:
        return error;
    case Problem::None:
        break;
    }
    return {};
}

bool CatalogueDocument::save(const QueueEntries& entries, const QDateTime& now, QString* error)
{
    if (m_backupDue && !CatalogueFile::keepBackup(m_fileName, now, error))
        return false;
    if (!CatalogueFile::write(m_fileName, entries, error))
        return false;
    m_backupDue = false;
    return true;
}
