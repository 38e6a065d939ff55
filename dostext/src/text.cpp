/*
 * Picks the words for an errno value: related errors share one cause, whose text comes from the
 * caller's table, indexed by Cause, and the rest get the C library's wording.
 */
#include "dostext/text.hpp"

#include <cerrno>
#include <cstring>

namespace dostext {

std::string_view cause_words(Causes causes, int error) {
    const auto words = [causes](Cause c) { return causes[static_cast<std::size_t>(c)].sjis; };
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return words(Cause::not_found);
        case EACCES:
        case EPERM:
            return words(Cause::no_permission);
        case EISDIR:
            return words(Cause::folder);
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return words(Cause::disk_full);
        case EROFS:
            return words(Cause::read_only);
        case ENAMETOOLONG:
            return words(Cause::name_too_long);
        case ELOOP:
            return words(Cause::too_many_links);
        default:
            // A later strerror call may overwrite this text, so the view is short-lived.
            return std::strerror(error);
    }
}

}  // namespace dostext
