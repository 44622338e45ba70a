// SPDX-License-Identifier: MIT
#include "PartFile.h"

#include "ErrorText.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <sys/stat.h>
#include <windows.h>

namespace {

std::wstring nativeName(const QByteArray& name)
{
    return QDir::toNativeSeparators(QFile::decodeName(name)).toStdWString();
}

} // namespace

// Binary: a graph's bytes go to disk as they came, with no line ends added.
int PartFile::create(const QByteArray& name)
{
    return ::_wopen(nativeName(name).c_str(),
                    _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

qsizetype PartFile::writeSome(int descriptor, const char* data, qsizetype size)
{
    return ::_write(descriptor, data, unsigned(std::min<qsizetype>(size, INT_MAX)));
}

// FlushFileBuffers() on the file's handle.
bool PartFile::flushData()
{
    return ::_commit(m_fd) == 0 || fail();
}

// Windows renames no file that is open without FILE_SHARE_DELETE, which _wopen() does not
// give: the data is flushed by now, so the file is closed first. The rename itself is on disk
// when MoveFileEx returns.
bool PartFile::moveIntoPlace()
{
    close();
    if (::MoveFileExW(nativeName(m_partName).c_str(), nativeName(m_fileName).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    m_error = ErrorText::trimmedDescription(qt_error_string(int(::GetLastError())));
    return false;
}

void PartFile::removeFile(const QByteArray& name)
{
    ::_wunlink(nativeName(name).c_str());
}

void PartFile::close()
{
    if (m_fd >= 0)
        ::_close(m_fd);
    m_fd = -1;
}
