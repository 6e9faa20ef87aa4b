// Comment types, numbers on the wire (1 and 4 only); always held optional, null for none.
#pragma once

#include "ostrel/json/enum.hpp"

#include <cstdint>

namespace ostrel::types::enums::comment_type {

/// A comment entered by a user (1) or by an acknowledgement (4).
enum class IcingaCommentType : std::uint8_t { CommentUser = 1, CommentAcknowledgement = 4 };

constexpr auto json_enum(IcingaCommentType) {
    using enum IcingaCommentType;
    return json::enum_table<IcingaCommentType>("IcingaCommentType", json::EnumWire::number,
                                               {{CommentUser, "CommentUser"},
                                                {CommentAcknowledgement, "CommentAcknowledgement"}});
}

}  // namespace ostrel::types::enums::comment_type
