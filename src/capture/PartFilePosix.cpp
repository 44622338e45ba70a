// SPDX-License-Identifier: MIT
#include "PartFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

int PartFile::create(const QByteArray& name)
{
    return ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

qsizetype PartFile::writeSome(int descriptor, const char* data, qsizetype size)
{
    return ::write(descriptor, data, size_t(size));
}

bool PartFile::flushData()
{
    return ::fdatasync(m_fd) == 0 || fail();
}

bool PartFile::moveIntoPlace()
{
    return ::rename(m_partName.constData(), m_fileName.constData()) == 0 || fail();
}

void PartFile::removeFile(const QByteArray& name)
{
    ::unlink(name.constData());
}

void PartFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
