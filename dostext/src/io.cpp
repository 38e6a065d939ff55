/*
 * Holds the memory and the plain steps for moving bytes. Buffer keeps an aligned area inside a
 * realloc block: block_ is what is freed, data_ what is used. FileSource reads from a FILE that it
 * does not close.
 */
#include "dostext/io.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "dostext/platform.hpp"
#include "dostext/text.hpp"

namespace dostext {

Buffer::Buffer(std::size_t size) {
    if (size > 0) grow(size);
}

Buffer::~Buffer() {
    std::free(block_);
}

void Buffer::grow(std::size_t size) {
    const std::size_t before = data_ ? static_cast<std::size_t>(data_ - static_cast<char*>(block_)) : 0;
    void* const bigger = std::realloc(block_, size + alignment - 1);
    // A failed realloc leaves the old block as it was, and no member has changed yet, so the
    // buffer stays usable.
    if (!bigger) throw std::bad_alloc();
    const auto at = reinterpret_cast<std::uintptr_t>(bigger);
    // The bytes up to the next aligned address: with an alignment of 64, address 0x1010 gives 48.
    const std::size_t skip = static_cast<std::size_t>(-at % alignment);
    // realloc keeps the bytes where they were from the block's start, which
    // may no longer be where the aligned data begins.
    if (skip != before)
        std::memmove(static_cast<char*>(bigger) + skip, static_cast<char*>(bigger) + before, std::min(size_, size));
    block_ = bigger;
    data_ = static_cast<char*>(bigger) + skip;
    size_ = size;
}

std::string ByteSink::shown(std::string_view text) const {
    std::string out;
    crlf_pieces(text, [&](std::string_view piece) { out += piece; });
    return out;
}

std::optional<std::size_t> ByteSource::read_again(std::uint64_t, char*, std::size_t) {
    return std::nullopt;
}

FileSource::FileSource(std::FILE* f) : f_(f), start_(regular_file_offset(f)) {}

std::optional<std::size_t> FileSource::read_again(std::uint64_t offset, char* dst, std::size_t n) {
    if (!start_) return std::nullopt;
    // Offsets count from start_, taken when the source was made.
    return read_at(f_, *start_ + offset, dst, n);
}

std::size_t FileSource::read(char* dst, std::size_t n) {
    return read_some(f_, dst, n);
}

bool FileSource::failed() const {
    return std::ferror(f_) != 0;
}

}  // namespace dostext
