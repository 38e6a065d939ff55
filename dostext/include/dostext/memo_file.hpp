#pragma once
// A memo that is written whole or not at all: the bytes go into a new file
// beside the memo, which takes the memo's place in one step once the run has
// completed. Until then, and after any failure, the old memo stays as it was.
// A memo named through symbolic links is the file at their end, each link on
// the way, in the folders of the path as at its end, judged as the system
// judges links in a folder that others may write; a device or a FIFO is
// written into as it is, since a file put in its place would destroy it, and
// what is written into is what was opened, not what a name showed before.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "dostext/io.hpp"

namespace dostext {

class MemoFile final : public ByteSink {
public:
    // cannot_replace: the memo could be written but never put in its
    // place (a sticky folder, the memo another user's); read_only: the
    // memo is there and the caller may not write it.
    enum class Refusal { none, is_folder, is_input, cannot_create, cannot_replace, read_only };
    struct Opening {
        std::unique_ptr<MemoFile> file;  // null when refused
        Refusal refusal = Refusal::none;
        int error = 0;  // errno for cannot_create and cannot_replace
    };

    // Creates the new file for the memo at path, refusing an empty path, a
    // path that names a folder or the input itself, a memo the caller may
    // not write, and one that could not be replaced at the end, so that
    // nothing is read in vain. interrupted
    // is written on standard error if a signal ends the run; the new file is
    // removed then too, and the process ends by that signal (on Windows,
    // where Ctrl-C ends it, with status 1). A signal once the memo is in
    // place ends it with status 0.
    static Opening create(const char* path, std::FILE* input, std::string_view interrupted);

    MemoFile(const MemoFile&) = delete;
    MemoFile& operator=(const MemoFile&) = delete;
    // Removes the new file unless commit() put it in place.
    ~MemoFile() override;

    bool write(const char* src, std::size_t n) override;

    // Puts the new file on the disk and in the memo's place. On failure
    // returns false with errno's value in error, and the old memo is kept.
    bool commit(int& error);

    const std::string& path() const { return path_; }

    // Removes the new file of a run that is about to end on the spot, with
    // no destructors run; safe in a signal handler.
    static void remove_unfinished() noexcept;

    // The new file's name: the memo's, and then what it is; for a name too
    // long to take more, its first bytes.
    static constexpr std::string_view suffix = ".incomplete-";

private:
    struct Handle;
    MemoFile(std::string path, std::string temp, std::unique_ptr<Handle> handle);
    void discard();

    std::string path_;
    std::string temp_;
    std::unique_ptr<Handle> handle_;
};

}  // namespace dostext
