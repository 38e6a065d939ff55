#include "dostext/io.hpp"

#include <algorithm>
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
    std::free(data_);
}

void Buffer::grow(std::size_t size) {
    void* const bigger = std::realloc(data_, size);
    if (!bigger) throw std::bad_alloc();
    data_ = static_cast<char*>(bigger);
    size_ = size;
}

std::string ByteSink::shown(std::string_view text) const {
    std::string out;
    crlf_pieces(text, [&](std::string_view piece) { out += piece; });
    return out;
}

std::size_t FileSource::read(char* dst, std::size_t n) {
    return read_some(f_, dst, n);
}

bool FileSource::failed() const {
    return std::ferror(f_) != 0;
}

std::size_t MemorySource::read(char* dst, std::size_t n) {
    n = std::min({n, chunk_, data_.size()});
    if (n > 0) std::memcpy(dst, data_.data(), n);
    data_.remove_prefix(n);
    return n;
}

}  // namespace dostext
