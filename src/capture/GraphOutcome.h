// SPDX-License-Identifier: MIT
#pragma once

#include "HttpOutcome.h"

#include <QMetaType>
#include <QString>

#include <utility>
#include <variant>

// Why a graph was not stored: the transfer's cause (HttpFailure::None once it was stored), or one
// of the graph's own.
class GraphFailure
{
public:
    enum class Own
    {
        NotGif,      // a 200 whose body is not a GIF (its text, cut to 200 chars, in `detail`)
        WriteError,  // the file could not be written (the system's text in `detail`)
        Interrupted, // the capture was stopped before the graph came: the program is closing
    };

    GraphFailure(HttpFailure transfer = HttpFailure::None) : m_cause(transfer) {}
    GraphFailure(Own own) : m_cause(own) {}

    bool operator==(const GraphFailure&) const = default;

    // Calls `visitor` with the HttpFailure or the Own cause.
    template <typename Visitor> decltype(auto) visit(Visitor&& visitor) const
    {
        return std::visit(std::forward<Visitor>(visitor), m_cause);
    }

private:
    std::variant<HttpFailure, Own> m_cause;
};

struct GraphOutcome
{
    GraphFailure failure{};
    int status = 0;         // HTTP status when an answer came
    QByteArray contentType; // Content-Type header as sent
    QString detail;         // see HttpFailure and GraphFailure::Own
    bool ok() const { return failure == HttpFailure::None; }

    static GraphOutcome fromTransfer(const HttpOutcome& transfer)
    {
        return {transfer.failure, transfer.status, transfer.contentType, transfer.detail};
    }
};

Q_DECLARE_METATYPE(GraphOutcome)
