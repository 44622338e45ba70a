// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

class QProcess;

// What the tests and their helper processes do in each platform's own way.

// Ends this process at once, as a kill -9 or a power cut would: no destructor, no exit handler,
// no buffer flushed. Its parent sees a crash (QProcess::CrashExit).
[[noreturn]] void endAbruptly();

// Writes to disk what the open file's file system holds, as the capture's batches would without
// a test in the way: syncfs() on Linux; on Windows the file's own flush (FlushFileBuffers).
// 0, or -1 with errno set.
int flushFileSystem(int descriptor);

// Makes a directory named by these bytes as they are, as the capture opens its files by their
// bytes (on Windows through the ANSI code page). 0, or -1 with errno set.
int makeDirectoryNamed(const QByteArray& path);

// Starts a process that ends at once, having done nothing: sh on Linux, cmd on Windows.
void startShortLivedProcess(QProcess& process);
