// SPDX-License-Identifier: MIT
#include "RouterSettings.h"

#include "NodeAddress.h"

RouterSettings::RouterSettings(QString fileName, QObject* parent)
    : QObject(parent), m_fileName(std::move(fileName))
{
}

void RouterSettings::load()
{
    m_stored = SettingsFile::read(m_fileName);
    setNode(m_stored.node);
    setSaveTime(m_stored.saveTime);
    // After the node, whose change forgets a key.
    m_values.pinnedKey = m_stored.pinnedKey;
    m_values.certificateFingerprint = m_stored.certificateFingerprint;
    const bool wanted = !m_stored.pinnedKey.isEmpty();
    if (std::exchange(m_httpsWanted, wanted) != wanted)
        Q_EMIT httpsWantedChanged(wanted);
    if (wanted) {
        m_trustedKeys.insert(m_values.node.toLocal8Bit(), m_values.pinnedKey);
        Q_EMIT keyTrusted();
    }
}

bool RouterSettings::save(QString* error)
{
    const SettingsFile::Settings settings = values();
    if (!SettingsFile::write(m_fileName, settings, error))
        return false;
    m_stored = settings;
    return true;
}

RouterConnection RouterSettings::connection() const
{
    return {m_values.node.toLocal8Bit(), m_values.pinnedKey};
}

bool RouterSettings::hasUsableNode() const
{
    return NodeAddress::isValid(m_values.node);
}

void RouterSettings::setNode(const QString& node)
{
    if (node == m_values.node)
        return;
    m_values.node = node;
    forgetKey();
    Q_EMIT nodeChanged();
}

void RouterSettings::setSaveTime(const QString& saveTime)
{
    if (saveTime == m_values.saveTime)
        return;
    m_values.saveTime = saveTime;
    Q_EMIT saveTimeChanged();
}

void RouterSettings::setHttpsWanted(bool wanted)
{
    const bool was = std::exchange(m_httpsWanted, wanted);
    if (!wanted)
        forgetKey();
    if (was != wanted)
        Q_EMIT httpsWantedChanged(wanted);
}

bool RouterSettings::isCurrentNode(const QByteArray& node) const
{
    return node == m_values.node.toLocal8Bit();
}

void RouterSettings::forgetKey()
{
    m_values.pinnedKey.clear();
    m_values.certificateFingerprint.clear();
    Q_EMIT trustWithdrawn();
}

bool RouterSettings::trust(const QByteArray& node, const QByteArray& key,
                           const QByteArray& fingerprint)
{
    if (!m_httpsWanted || !isCurrentNode(node))
        return false;
    m_values.pinnedKey = key;
    m_values.certificateFingerprint = fingerprint;
    m_trustedKeys.insert(node, key);
    Q_EMIT keyTrusted();
    return true;
}

bool RouterSettings::decline(const QByteArray& node)
{
    if (!isCurrentNode(node))
        return false;
    setHttpsWanted(false);
    return true;
}
