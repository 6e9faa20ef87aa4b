// The parse result of one command level.
#include "trelm_quorvix/cli/matches.hpp"

namespace trelm_quorvix::cli {

bool Matches::contains(std::string_view id) const { return find(id) != nullptr; }

// An option filled from its default or the environment is contained but not given.
bool Matches::given(std::string_view id) const {
    const ArgMatch* m = find(id);
    return m != nullptr && m->source == ValueSource::CommandLine;
}

const ArgMatch* Matches::find(std::string_view id) const {
    const auto it = args_.find(id);
    return it == args_.end() ? nullptr : &it->second;
}

// The new level lives on the heap, so the returned reference survives a move of this object; a
// second call destroys the earlier level.
Matches& Matches::set_subcommand(std::string name) {
    subcommand_name_ = std::move(name);
    subcommand_ = std::make_unique<Matches>();
    return *subcommand_;
}

}  // namespace trelm_quorvix::cli
