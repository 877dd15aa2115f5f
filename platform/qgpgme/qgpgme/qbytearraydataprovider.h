// A GpgME::DataProvider over a QByteArray: GPGME reads from it, writes into it and moves about in it
// as in a file. Seeking matters: GPGME's data identification looks at the start and then seeks
// back, and gets nothing from a provider that cannot.
//
// The provider must outlive every GpgME::Data made on it. Releasing that Data keeps the bytes (the
// owner usually reads the output afterwards) and moves the position back to the start.
#pragma once

#include <gpgme++/interfaces/dataprovider.h>

#include <QByteArray>

#include <memory>

namespace QGpgME
{
class QByteArrayDataProvider : public GpgME::DataProvider
{
public:
    QByteArrayDataProvider();
    explicit QByteArrayDataProvider(const QByteArray &initialData);
    ~QByteArrayDataProvider() override;
    QByteArrayDataProvider(const QByteArrayDataProvider &) = delete;
    QByteArrayDataProvider &operator=(const QByteArrayDataProvider &) = delete;

    const QByteArray &data() const;

private:
    bool isSupported(Operation operation) const override;
    ssize_t read(void *buffer, size_t bufferSize) override;
    // Writing past the end fills the gap with zero bytes, as a file does.
    ssize_t write(const void *buffer, size_t bufferSize) override;
    off_t seek(off_t offset, int whence) override;
    void release() override;

    class Private;
    std::unique_ptr<Private> d;
};
}
