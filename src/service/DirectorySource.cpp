// SPDX-License-Identifier: MIT
#include "DirectorySource.h"

#include "CatalogueLoad.h"

#include <QFileInfo>

DirectorySource::FileState DirectorySource::stateOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified(), info.metadataChangeTime()};
}

bool DirectorySource::refresh()
{
    bool read = false;
    const FileState catalogue = stateOf(m_directory.catalogueFile());
    if (catalogue != m_catalogueState) {
        m_catalogueState = catalogue;
        readCatalogue();
        read = true;
    }
    const FileState settings = stateOf(m_directory.settingsFile());
    if (settings != m_settingsState) {
        m_settingsState = settings;
        m_settings = SettingsFile::read(m_directory.settingsFile());
        read = true;
    }
    return read;
}

void DirectorySource::readCatalogue()
{
    // The lines name the file alone.
    const QString fileName = QString::fromLatin1(WorkDirectory::CatalogueName);
    const CatalogueFile::ReadResult result =
        CatalogueLoad::readInOrder(m_directory.catalogueFile());
    m_queues = result.entries.captions();
    m_hasCatalogue = true;
    m_catalogueProblem.clear();
    switch (result.status) {
    case CatalogueFile::ReadStatus::Loaded:
    case CatalogueFile::ReadStatus::ExtraBytes:
        break;
    case CatalogueFile::ReadStatus::Damaged:
        m_catalogueProblem = QStringLiteral("el archivo \"%1\" está dañado: se capturan las %2 "
                                            "queues que se pudieron leer")
                                 .arg(fileName)
                                 .arg(m_queues.size());
        break;
    case CatalogueFile::ReadStatus::Missing:
        m_hasCatalogue = false;
        m_catalogueProblem = QStringLiteral("no se encuentra el archivo \"%1\"").arg(fileName);
        break;
    case CatalogueFile::ReadStatus::NotCatalogue:
        m_hasCatalogue = false;
        m_catalogueProblem =
            QStringLiteral("el archivo \"%1\" no es un catálogo de queues").arg(fileName);
        break;
    case CatalogueFile::ReadStatus::OpenFailed:
        m_hasCatalogue = false;
        m_catalogueProblem = result.error;
        break;
    }
}

QString DirectorySource::description() const
{
    return QStringLiteral("%1 queues del router %2, captura diaria a las %3")
        .arg(m_queues.size())
        .arg(m_settings.node, m_settings.saveTime);
}
