// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <stop_token>

// A graph on its way to its history file: written to ".NAME.part" beside it, a name that no
// history file can have, and put in place by rename only once its data is on disk. Until then a
// crash leaves at most a stray part file, never a partial graph.
class PartFile final
{
public:
    PartFile() = default;
    ~PartFile();
    PartFile(PartFile&& other) noexcept;
    PartFile& operator=(PartFile&& other) noexcept;

    // "DIR/.NAME.part" for "DIR/NAME"; on Windows also "DIR\.NAME.part" for "DIR\NAME".
    static QByteArray partName(const QByteArray& fileName);
    // Removes the part files under each directory of historyRoot that are older than before;
    // those of a running capture are newer. Returns how many went; stops early when asked.
    static int removeStrays(const QString& historyRoot, const QDateTime& before,
                            std::stop_token stop = {});

    // What open() does when the file's directory is missing.
    enum class MissingDirectory
    {
        Fail,
        Make, // with every missing level, as adding a queue makes its directory
    };

    // Creates (or empties) the part file of fileName; false with errorString() set otherwise
    // (when a missing directory was to be made and could not be, the reason it could not).
    bool open(const QByteArray& fileName, MissingDirectory missing = MissingDirectory::Fail);
    bool write(const char* data, qsizetype size);
    bool isOpen() const { return m_fd >= 0; }
    QString errorString() const { return m_error; }
    const QByteArray& fileName() const { return m_fileName; }

    // The open file, for DurableFiles.
    int descriptor() const { return m_fd; }
    // Waits until the data is on disk.
    bool flushData();
    // Puts the file in place under its name, replacing any file of that name; when that fails
    // the part file is gone.
    bool commit();
    // Drops the part file.
    void discard();

private:
    // The system's calls, a file per platform (PartFilePosix.cpp, PartFileWindows.cpp): a new
    // descriptor, or -1 with errno set; how much was written, or -1 with errno set; the rename,
    // false with errorString() set.
    static int create(const QByteArray& name);
    static qsizetype writeSome(int descriptor, const char* data, qsizetype size);
    bool moveIntoPlace();
    static void removeFile(const QByteArray& name);
    void close();

    bool fail();

    int m_fd = -1;
    QByteArray m_fileName;
    QByteArray m_partName;
    QString m_error;
};
