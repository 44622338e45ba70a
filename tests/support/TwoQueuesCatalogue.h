// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

// A whole "queues.qvx": "QVX", two entries "lan1" and "wifi", image index 0, no sub-items.
inline const QByteArray TwoQueues = QByteArray::fromHex("515658"
                                                        "0200"
                                                        "0000"
                                                        "00000000"
                                                        "0400"
                                                        "6c616e31"
                                                        "0000"
                                                        "00000000"
                                                        "0400"
                                                        "77696669");
