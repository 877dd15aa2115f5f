/*
 * Presents a byte array to GPGME as a seekable file, with one position shared by reading, writing
 * and seeking. Seeking may go beyond the end; the array grows only when a write ends past its
 * size. Failures return -1 with errno set and leave the position where it was. The position stays
 * between 0 and maxPosition(), so it can be converted to an array index.
 */
#include "qgpgme/qbytearraydataprovider.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace QGpgME
{
namespace
{
// The largest position that can still be a QByteArray index, in the provider's position type.
constexpr off_t maxPosition()
{
    return static_cast<off_t>(std::min<long long>(std::numeric_limits<off_t>::max(), std::numeric_limits<qsizetype>::max()));
}

bool addWithinLimit(off_t a, off_t b, off_t *sum)
{
    // Tests before adding, since signed overflow is undefined. With a limit of 100, a = 90 and b =
    // 20 fail because 90 > 80. A sum below zero passes here; seek() rejects it.
    if ((b > 0 && a > maxPosition() - b) || (b < 0 && a < std::numeric_limits<off_t>::min() - b)) {
        return false;
    }
    *sum = a + b;
    return true;
}
}

class QByteArrayDataProvider::Private
{
public:
    QByteArray array;
    off_t position = 0;
};

QByteArrayDataProvider::QByteArrayDataProvider()
    : d(new Private)
{
}

QByteArrayDataProvider::QByteArrayDataProvider(const QByteArray &initialData)
    : d(new Private)
{
    // Shares the caller's bytes until the first write detaches them, so the caller's array keeps
    // its content.
    d->array = initialData;
}

QByteArrayDataProvider::~QByteArrayDataProvider() = default;

const QByteArray &QByteArrayDataProvider::data() const
{
    return d->array;
}

bool QByteArrayDataProvider::isSupported(Operation) const
{
    return true;
}

ssize_t QByteArrayDataProvider::read(void *buffer, size_t bufferSize)
{
    if (bufferSize == 0) {
        return 0;
    }
    if (!buffer) {
        errno = EINVAL;
        return -1;
    }
    const qsizetype size = d->array.size();
    // A position at or past the end reads as end of file. Without this test the subtraction below
    // could go negative and become a huge size_t.
    if (d->position >= size) {
        return 0;
    }
    const size_t available = static_cast<size_t>(size - d->position);
    const size_t count = std::min({bufferSize, available, static_cast<size_t>(std::numeric_limits<ssize_t>::max())});
    std::memcpy(buffer, d->array.constData() + d->position, count);
    d->position += static_cast<off_t>(count);
    return static_cast<ssize_t>(count);
}

ssize_t QByteArrayDataProvider::write(const void *buffer, size_t bufferSize)
{
    if (bufferSize == 0) {
        return 0;
    }
    if (!buffer) {
        errno = EINVAL;
        return -1;
    }
    off_t end = 0;
    // The size is tested first, so that the cast to off_t only sees values that fit ssize_t.
    if (bufferSize > static_cast<size_t>(std::numeric_limits<ssize_t>::max())
        || !addWithinLimit(d->position, static_cast<off_t>(bufferSize), &end)) {
        errno = EFBIG;
        return -1;
    }
    // GPGME calls this from C: an exception must not get out.
    try {
        const qsizetype oldSize = d->array.size();
        // With 3 bytes stored and the position at 5, writing 2 bytes gives end = 7: the array
        // grows to 7, bytes 3 and 4 become zero, and the data lands in 5 and 6.
        if (end > oldSize) {
            d->array.resize(static_cast<qsizetype>(end));
            // resize() leaves the new bytes undefined; a gap before the write position reads as zeros.
            if (d->position > oldSize) {
                std::memset(d->array.data() + oldSize, 0, static_cast<size_t>(d->position - oldSize));
            }
        }
        std::memcpy(d->array.data() + d->position, buffer, bufferSize);
    } catch (const std::bad_alloc &) {
        errno = ENOMEM;
        return -1;
    }
    // Moved only after the copy, so a failed allocation leaves the position unchanged.
    d->position = end;
    return static_cast<ssize_t>(bufferSize);
}

off_t QByteArrayDataProvider::seek(off_t offset, int whence)
{
    off_t base = 0;
    switch (whence) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = d->position;
        break;
    case SEEK_END:
        base = static_cast<off_t>(d->array.size());
        break;
    default:
        errno = EINVAL;
        return -1;
    }
    off_t target = 0;
    if (!addWithinLimit(base, offset, &target)) {
        errno = EOVERFLOW;
        return -1;
    }
    // With 10 bytes, SEEK_END and -4 give 6, while -12 gives -2 and is refused.
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    d->position = target;
    return target;
}

void QByteArrayDataProvider::release()
{
    d->position = 0;
}
}
