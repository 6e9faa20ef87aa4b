// The reply envelope of queries and actions, one queried object, and reading a whole reply body.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ostrel/json/json.hpp"
#include "ostrel/types/enums/object_type.hpp"
#include "ostrel/types/metadata.hpp"

namespace ostrel::types::query {

/// The reply envelope {"results": [...]} of every query and action.
template <class T>
struct ResultsWrapper {
    std::vector<T> results;

    friend bool operator==(const ResultsWrapper&, const ResultsWrapper&) = default;

    static constexpr auto json_record() {
        using R = ResultsWrapper;
        return json::record("ResultsWrapper", json::field<&R::results>("results"));
    }
};

/// One object of a query reply: its attributes, metadata, name and type. Other keys ("joins") are ignored.
template <class T>
struct QueryResultObject {
    T attrs{};
    metadata::IcingaMetadata meta;
    std::string name;
    enums::object_type::IcingaObjectType object_type{};

    friend bool operator==(const QueryResultObject&, const QueryResultObject&) = default;

    static constexpr auto json_record() {
        using R = QueryResultObject;
        return json::record("QueryResultObject", json::field<&R::attrs>("attrs"), json::field<&R::meta>("meta"),
                            json::field<&R::name>("name"), json::field<&R::object_type>("object_type").key("type"));
    }
};

/// Reads a whole reply body in one pass straight into Reply. The first failure ends the reading; it
/// carries the JSON path of the failing element and the line and column. Bytes after the outermost value
/// are not looked at.
template <class Reply>
[[nodiscard]] json::Result<Reply> read_reply(std::string_view body) {
    return json::read_from_text<Reply>(body, json::Paths::tracked);
}

}  // namespace ostrel::types::query
