// Object metadata: what a query reply says about an object's users and definition, the selection of
// metadata a query asks for, and its URL query parameters.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <boost/url/url.hpp>
#include <fmt/format.h>

#include "ostrel/error.hpp"
#include "ostrel/json/record.hpp"
#include "ostrel/types/common/object.hpp"
#include "ostrel/types/common/source_location.hpp"

namespace ostrel::types::metadata {

/// The metadata of a queried object; both parts are none unless the query asked for them.
struct IcingaMetadata {
    std::optional<std::vector<common::object::IcingaObject>> used_by;
    std::optional<common::source_location::IcingaSourceLocation> location;

    friend bool operator==(const IcingaMetadata&, const IcingaMetadata&) = default;

    static constexpr auto json_record() {
        using R = IcingaMetadata;
        return json::record("IcingaMetadata", json::field<&R::used_by>("used_by"),
                            json::field<&R::location>("location"));
    }
};

/// A kind of metadata an object query can ask for.
enum class IcingaMetadataType { UsedBy, Location };

/// The metadata type's name, also its URL value ("used_by", "location").
[[nodiscard]] constexpr std::string_view name(IcingaMetadataType meta) noexcept {
    switch (meta) {
        case IcingaMetadataType::UsedBy: return "used_by";
        case IcingaMetadataType::Location: return "location";
    }
    return "";
}

/// Appends one meta=<name> pair per entry of `meta`, in list order, to the query of `url`. Never fails.
[[nodiscard]] error::Result<void> add_meta_to_url(boost::urls::url& url, const std::vector<IcingaMetadataType>& meta);

}  // namespace ostrel::types::metadata

template <>
struct fmt::formatter<ostrel::types::metadata::IcingaMetadataType> : fmt::formatter<std::string_view> {
    auto format(ostrel::types::metadata::IcingaMetadataType meta, fmt::format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(name(meta), ctx);
    }
};
