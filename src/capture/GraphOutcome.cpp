// SPDX-License-Identifier: MIT
#include "GraphOutcome.h"

namespace {

// Turns a transport outcome into a graph's: the cause passes through a switch in which several
// transport causes share Incomplete, while status, content type and detail are carried over
// unchanged.
GraphFailure graphFailure(HttpFailure failure)
{
    switch (failure) {
    case HttpFailure::None:
        return GraphFailure::None;
    case HttpFailure::InvalidAddress:
        return GraphFailure::InvalidAddress;
    case HttpFailure::Refused:
        return GraphFailure::Refused;
    case HttpFailure::TimedOut:
        return GraphFailure::TimedOut;
    case HttpFailure::HttpStatus:
        return GraphFailure::HttpStatus;
    case HttpFailure::KeyMismatch:
        return GraphFailure::KeyMismatch;
    // With no default label, compilers can warn here about an unmapped new HttpFailure value;
    // until mapped it also ends as Incomplete.
    case HttpFailure::Incomplete:
    case HttpFailure::TooLarge:
    case HttpFailure::Stopped:
        break;
    }
    return GraphFailure::Incomplete;
}

} // namespace

GraphOutcome GraphOutcome::fromTransfer(const HttpOutcome& outcome)
{
    return {graphFailure(outcome.failure), outcome.status, outcome.contentType, outcome.detail};
}
