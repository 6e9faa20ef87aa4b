// The default decoders of the reply records of queries and actions.
#pragma once

#include "ostrel/api/reply_decoder.hpp"
#include "ostrel/types/query.hpp"
#include "ostrel/types/rest.hpp"

namespace ostrel::types::rest {

/// Every reply envelope {"results": [...]} is read in one pass with path tracking.
template <class T>
struct DefaultReplyDecoder<query::ResultsWrapper<T>>
    : api::reply_decoder::JsonReplyDecoder<query::ResultsWrapper<T>> {};

}  // namespace ostrel::types::rest
