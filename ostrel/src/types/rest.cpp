// Texts of the HTTP methods used by requests.
#include "ostrel/types/rest.hpp"

namespace ostrel::types::rest {

std::string_view to_string(HttpMethod method) noexcept {
    switch (method) {
        case HttpMethod::Get:
            return "GET";
        case HttpMethod::Post:
            return "POST";
    }
    return "GET";
}

}  // namespace ostrel::types::rest
