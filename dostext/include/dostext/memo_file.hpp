#pragma once
// A memo that is written whole or not at all: the bytes go into a new file
// beside the memo, which takes the memo's place in one step once the run has
// completed. Until then, and after any failure, the old memo stays as it was.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "dostext/io.hpp"

namespace dostext {

class MemoFile final : public ByteSink {
public:
    enum class Refusal { none, is_folder, is_input, cannot_create };
    struct Opening {
        std::unique_ptr<MemoFile> file;  // null when refused
        Refusal refusal = Refusal::none;
        int error = 0;  // errno for cannot_create
    };

    // Creates the new file for the memo at path, refusing a path that names
    // a folder or the input itself. interrupted is written on standard error
    // if a signal (Ctrl-C, SIGTERM) ends the run; the new file is removed
    // then too.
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

    // The new file's name: the memo's, and then what it is.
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
