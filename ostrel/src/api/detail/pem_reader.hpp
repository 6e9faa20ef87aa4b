// Reading the blocks of a PEM text one at a time, for the CA certificates and the client identity.
#pragma once

#include <openssl/bio.h>

#include <memory>
#include <string_view>

namespace ostrel::api::detail {

struct BioFree {
    void operator()(BIO* b) const noexcept { BIO_free(b); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;

/// One block of a PEM text as OpenSSL decodes it; frees what it holds.
struct PemBlock {
    char* name = nullptr;
    char* header = nullptr;
    unsigned char* data = nullptr;
    long length = 0;

    PemBlock() = default;
    PemBlock(const PemBlock&) = delete;
    PemBlock& operator=(const PemBlock&) = delete;
    ~PemBlock();
};

/// The blocks of a PEM text, in order.
class PemReader {
public:
    /// Reads `pem`, which must outlive the reader.
    explicit PemReader(std::string_view pem);

    /// False when there was no memory for the reader; it then reads no block.
    [[nodiscard]] explicit operator bool() const noexcept { return bio_ != nullptr; }

    enum class Step { block, end, unreadable };
    /// The next block into `block` (emptied first). At the end of the text OpenSSL's error queue is cleared;
    /// when the text cannot be read it keeps OpenSSL's errors for the caller.
    [[nodiscard]] Step next(PemBlock& block);

private:
    BioPtr bio_;
};

}  // namespace ostrel::api::detail
