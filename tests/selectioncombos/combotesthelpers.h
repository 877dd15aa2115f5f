// What the combo tests share: waiting for the key cache, and reading a combo's entries.
#pragma once

#include <keycache/keycache.h>
#include <models/keylist.h>

#include <QAbstractItemModel>
#include <QSignalSpy>
#include <QStringList>
#include <QtTest>

#include <memory>

namespace ComboTests
{
constexpr int listingTimeoutMs = 60000;
inline const QString loadingData = QStringLiteral("-libtamber-loading-keys");

// The process-wide cache, listed once.
inline std::shared_ptr<Tamber::KeyCache> listedCache()
{
    std::shared_ptr<Tamber::KeyCache> cache = Tamber::KeyCache::mutableInstance();
    if (!cache->initialized()) {
        QSignalSpy done(cache.get(), &Tamber::KeyCache::keyListingDone);
        cache->reload(GpgME::UnknownProtocol, Tamber::KeyCache::ReloadOption(0));
        if (!done.wait(listingTimeoutMs)) {
            qWarning("the key cache did not finish its listing");
        }
    }
    return cache;
}

// The fingerprint of each row; custom entries give their UserRole data in brackets.
inline QStringList entries(const QAbstractItemModel &model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        const QString fingerprint = index.data(Tamber::FingerprintRole).toString();
        result.push_back(fingerprint.isEmpty() ? QLatin1Char('[') + index.data(Qt::UserRole).toString() + QLatin1Char(']') : fingerprint);
    }
    return result;
}

inline int loadingEntries(const QAbstractItemModel &model)
{
    return entries(model).count(QLatin1Char('[') + loadingData + QLatin1Char(']'));
}

inline int rowOf(const QAbstractItemModel &model, const char *fingerprint)
{
    return entries(model).indexOf(QLatin1String(fingerprint));
}
}
