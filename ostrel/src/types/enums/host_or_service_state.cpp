// The text of the numeric-state conversion failure.
#include "ostrel/types/enums/host_or_service_state.hpp"

namespace ostrel::types::enums::host_or_service_state {

// Builds the message for a number that matches no known state: kind_ selects the host or service
// wording, number_ is quoted, and any other kind_ yields an empty string.
std::string NumericToHostOrServiceStateError::to_string() const {
    switch (kind_) {
        case Kind::UnknownNumericHostState:
            return fmt::format("unknown numeric value to interpret as host state: {}", number_);
        case Kind::UnknownNumericServiceState:
            return fmt::format("unknown numeric value to interpret as service state: {}", number_);
    }
    return {};
}

}  // namespace ostrel::types::enums::host_or_service_state
