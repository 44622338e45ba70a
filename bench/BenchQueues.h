// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

// The queue names that the capture benchmark serves and asks for.
inline QByteArray benchQueueName(int index)
{
    return "q" + QByteArray::number(index).rightJustified(4, '0');
}
