// The memo file in-process, where a run cannot be steered from outside: an
// allocation that fails at each point of its creation, and a signal that
// comes while the memo takes its place.

#include "dostext/memo_file.hpp"

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "support.hpp"

namespace {

// How many more allocations succeed; below zero, all of them.
long allocations_left = -1;

void* allocate(std::size_t n) {
    if (allocations_left == 0) throw std::bad_alloc();
    if (allocations_left > 0) --allocations_left;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

// Every allocation of this test program, so that one can be made to fail.
void* operator new(std::size_t n) {
    return allocate(n);
}
void* operator new[](std::size_t n) {
    return allocate(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

// The memory runs out at the first allocation, then at the second, and so on
// until the creation needs no more: each time the old memo stays alone.
TEST(MemoFile, NoMemoryAtAnyPointOfTheCreationLeavesNoNewFile) {
    support::TempDir dir;
    dir.write("memo.dat", "old");
    const std::string path = (dir.path() / "memo.dat").string();
    bool created = false;
    for (long fail_at = 0; !created && fail_at < 1000; ++fail_at) {
        SCOPED_TRACE(fail_at);
        try {
            allocations_left = fail_at;
            auto opening = dostext::MemoFile::create(path.c_str(), nullptr, "stopped\r\n");
            allocations_left = -1;
            ASSERT_TRUE(opening.file);
            created = true;
        } catch (const std::bad_alloc&) {
            allocations_left = -1;
        }
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"memo.dat"});
        EXPECT_EQ(support::read_file(dir.path() / "memo.dat"), "old");
    }
    EXPECT_TRUE(created);
}

// A signal held back until the memo has taken its place, as one that comes
// during the rename is, finds a run that has succeeded; one that comes before
// finds the old memo and the new file to remove, and ends the process.
TEST(MemoFileDeathTest, ASignalOnceTheMemoIsInPlaceEndsTheRunWithSuccess) {
    struct Case {
        const char* name;
        bool held_across_commit;
        std::string memo;
    } const cases[] = {
        {"held across the commit", true, "new"},
        {"before the commit", false, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::TempDir dir;
        dir.write("memo.dat", "old");
        const std::string path = (dir.path() / "memo.dat").string();
        const auto run = [&] {
            sigset_t term;
            sigemptyset(&term);
            sigaddset(&term, SIGTERM);
            auto opening = dostext::MemoFile::create(path.c_str(), nullptr, "stopped\r\n");
            if (!opening.file || !opening.file->write("new", 3)) std::_Exit(3);
            sigprocmask(SIG_BLOCK, &term, nullptr);
            raise(SIGTERM);
            if (!c.held_across_commit) sigprocmask(SIG_UNBLOCK, &term, nullptr);
            int error = 0;
            if (!opening.file->commit(error)) std::_Exit(4);
            sigprocmask(SIG_UNBLOCK, &term, nullptr);
            std::_Exit(5);  // the signal should have ended the process by now
        };
        if (c.held_across_commit)
            EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
        else
            EXPECT_EXIT(run(), testing::KilledBySignal(SIGTERM), "stopped");
        EXPECT_EQ(support::read_file(dir.path() / "memo.dat"), c.memo);
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"memo.dat"});
    }
}

}  // namespace
