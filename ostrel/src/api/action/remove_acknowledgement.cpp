// Building acknowledgement removal requests.
#include "ostrel/api/action/remove_acknowledgement.hpp"

#include <utility>

namespace ostrel::api::action::remove_acknowledgement {

using types::enums::object_type::IcingaObjectType;
using Builder = RemoveAcknowledgementBuilder;

// Builds a request to remove acknowledgements from an author, which is required, and a filter,
// which may be left out. Both are held in the builder until build checks them, filter first, and
// copies them into the result.
Builder RemoveAcknowledgement::builder() { return Builder{}; }

Builder& Builder::author(std::string value) {
    author_.set(std::move(value));
    return *this;
}
Builder& Builder::filter(std::optional<types::filter::IcingaFilter> value) {
    filter_.set(std::move(value));
    return *this;
}

error::Result<RemoveAcknowledgement> Builder::build() const {
    if (auto ok = detail::check_filter_type(filter_, {IcingaObjectType::Host, IcingaObjectType::Service}); !ok) {
        return tl::unexpected(std::move(ok).error());
    }
    if (auto ok = detail::require_set({{"author", author_.is_set()}}); !ok) {
        return tl::unexpected(std::move(ok).error());
    }
    RemoveAcknowledgement out;
    out.author = author_.value();
    // An unset filter passes the required-field check above, so its value is read only after
    // confirming that it was set.
    if (filter_.is_set()) {
        out.filter = filter_.value();
    }
    return out;
}

}  // namespace ostrel::api::action::remove_acknowledgement
