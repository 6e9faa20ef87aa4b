// The subject common name of a client certificate, used as the author of actions.
#pragma once

#include <filesystem>
#include <string>

#include "trelm_quorvix/error.hpp"

namespace trelm_quorvix::config {

/// The first common name of the subject of the first PEM certificate in the file, as UTF-8. Fails with Io when the
/// file cannot be read (it must be a regular file of at most `ostrel::config::max_pem_file_bytes`) and with
/// ClientCertificate when it holds no readable certificate or the subject has no common name.
[[nodiscard]] error::Result<std::string> certificate_common_name(const std::filesystem::path& path);

}  // namespace trelm_quorvix::config
