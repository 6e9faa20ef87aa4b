// Building acknowledgement requests.
#include "ostrel/api/action/acknowledge_problem.hpp"

#include <utility>

namespace ostrel::api::action::acknowledge_problem {

using types::enums::object_type::IcingaObjectType;
using Builder = AcknowledgeProblemBuilder;

// Collects the parameters of an acknowledgement one setter at a time and turns them into a
// finished AcknowledgeProblem. Each setter stores its argument in a field that can report whether
// it was set, and returns the builder, so calls chain in any order. The final build step checks
// the filter, then the required fields, and copies the values out; a failed check returns its
// error instead of a request.
Builder AcknowledgeProblem::builder() { return Builder{}; }

Builder& Builder::author(std::string value) {
    author_.set(std::move(value));
    return *this;
}
Builder& Builder::comment(std::string value) {
    comment_.set(std::move(value));
    return *this;
}
Builder& Builder::expiry(std::optional<wire::Timestamp> value) {
    expiry_.set(value);
    return *this;
}
Builder& Builder::sticky(std::optional<bool> value) {
    sticky_.set(value);
    return *this;
}
Builder& Builder::notify(std::optional<bool> value) {
    notify_.set(value);
    return *this;
}
Builder& Builder::persistent(std::optional<bool> value) {
    persistent_.set(value);
    return *this;
}
Builder& Builder::filter(std::optional<types::filter::IcingaFilter> value) {
    filter_.set(std::move(value));
    return *this;
}

error::Result<AcknowledgeProblem> Builder::build() const {
    if (auto ok = detail::check_filter_type(filter_, {IcingaObjectType::Host, IcingaObjectType::Service}); !ok) {
        return tl::unexpected(std::move(ok).error());
    }
    // Expiry, sticky, notify and persistent take optionals but still have to be set: a caller who
    // wants no expiry passes none explicitly. This check must stay ahead of the value() reads
    // below.
    if (auto ok = detail::require_set({{"author", author_.is_set()},
                                       {"comment", comment_.is_set()},
                                       {"expiry", expiry_.is_set()},
                                       {"sticky", sticky_.is_set()},
                                       {"notify", notify_.is_set()},
                                       {"persistent", persistent_.is_set()}});
        !ok) {
        return tl::unexpected(std::move(ok).error());
    }
    AcknowledgeProblem out;
    out.author = author_.value();
    out.comment = comment_.value();
    out.expiry = expiry_.value();
    out.sticky = sticky_.value();
    out.notify = notify_.value();
    out.persistent = persistent_.value();
    if (filter_.is_set()) {
        out.filter = filter_.value();
    }
    return out;
}

}  // namespace ostrel::api::action::acknowledge_problem
