// Linked into the test programs of sanitized builds only.
//
// GCC 12's AddressSanitizer does not guard its allocator's locks across fork(). gpgme and libassuan
// call setenv() in the child between fork and exec; if another thread of the test held the lock
// of a size class at the moment of the fork, the child's allocation waits for ever and so does the
// key listing that started it. This fork() runs first (the program exports it, and gpgme binds to
// the program's symbols before libc's): it fills the calling thread's allocation cache for every
// size class the child may need, so that the child, which inherits that cache, takes no lock.
#include <dlfcn.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace
{
using ForkFunction = pid_t (*)();

// Keeps the compiler from dropping the allocations as unused.
void *volatile lastBlock = nullptr;

// A child must not allocate here: gpgme forks twice, and the first child is just the process whose
// inherited locks may be held for ever.
bool inForkedChild = false;

void fillAllocationCache()
{
    // Two blocks of each class: should the first empty the cache, the second refills it. The steps
    // are finer than the classes, which lie four to a power of two.
    for (std::size_t size = 16; size <= 65536; size += std::max<std::size_t>(16, size / 8)) {
        void *first = std::malloc(size);
        void *second = std::malloc(size);
        lastBlock = second;
        std::free(first);
        std::free(second);
    }
}
}

extern "C" pid_t fork()
{
    static const auto realFork = reinterpret_cast<ForkFunction>(dlsym(RTLD_NEXT, "fork"));
    if (!realFork) {
        errno = ENOSYS;
        return -1;
    }
    if (!inForkedChild) {
        fillAllocationCache();
    }
    const pid_t pid = realFork();
    if (pid == 0) {
        inForkedChild = true;
    }
    return pid;
}
