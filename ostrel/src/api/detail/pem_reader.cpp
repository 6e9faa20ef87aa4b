// Reading the blocks of a PEM text one at a time.
#include "pem_reader.hpp"

#include <openssl/err.h>
#include <openssl/pem.h>

namespace ostrel::api::detail {

namespace {

void release(PemBlock& block) noexcept {
    OPENSSL_free(block.name);
    OPENSSL_free(block.header);
    OPENSSL_free(block.data);
    block.name = nullptr;
    block.header = nullptr;
    block.data = nullptr;
    block.length = 0;
}

}  // namespace

PemBlock::~PemBlock() { release(*this); }

PemReader::PemReader(std::string_view pem) : bio_(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()))) {}

PemReader::Step PemReader::next(PemBlock& block) {
    // Frees the previous block first, since PEM_read_bio overwrites the pointers with new
    // allocations. The fields are null afterwards, so releasing them again does nothing.
    release(block);
    if (!bio_) {
        return Step::unreadable;
    }
    if (PEM_read_bio(bio_.get(), &block.name, &block.header, &block.data, &block.length) == 1) {
        return Step::block;
    }
    // Peeking leaves the error queued for the caller. A missing start line is the normal end: two
    // blocks give block, block, end, and a text without any gives end at once.
    const unsigned long e = ERR_peek_last_error();
    if (ERR_GET_LIB(e) == ERR_LIB_PEM && ERR_GET_REASON(e) == PEM_R_NO_START_LINE) {
        ERR_clear_error();
        return Step::end;
    }
    return Step::unreadable;
}

}  // namespace ostrel::api::detail
