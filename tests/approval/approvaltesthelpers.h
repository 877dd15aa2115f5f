// What the approval tests share: the listed key cache, the dialog's combos and their entries.
#pragma once

#include <keycache/keycache.h>
#include <models/keylist.h>
#include <widgets/keyselectioncombo.h>

#include <QAbstractItemModel>
#include <QSignalSpy>
#include <QStringList>
#include <QtTest>

#include <memory>

namespace ApprovalTests
{
constexpr int listingTimeoutMs = 60000;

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

// Each entry of a combo: the key's fingerprint, or the custom entry's UserRole data in brackets.
inline QStringList entries(const QComboBox *combo)
{
    QStringList result;
    const QAbstractItemModel *model = combo->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QString fingerprint = index.data(Tamber::FingerprintRole).toString();
        result.push_back(fingerprint.isEmpty() ? QLatin1Char('[') + index.data(Qt::UserRole).toString() + QLatin1Char(']') : fingerprint);
    }
    return result;
}

inline bool isLoading(const QComboBox *combo)
{
    return entries(combo).contains(QStringLiteral("[-libtamber-loading-keys]"));
}

// Every combo below the widget takes in its first listing. Call it before the event loop has run
// since the combos were made: they report their first listing from there.
inline bool waitForCombos(const QWidget *widget)
{
    const QList<Tamber::KeySelectionCombo *> combos = widget->findChildren<Tamber::KeySelectionCombo *>();
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (Tamber::KeySelectionCombo *combo : combos) {
        spies.push_back(std::make_unique<QSignalSpy>(combo, &Tamber::KeySelectionCombo::keyListingFinished));
    }
    return QTest::qWaitFor(
        [&spies]() {
            return std::all_of(spies.begin(), spies.end(), [](const std::unique_ptr<QSignalSpy> &spy) {
                return spy->count() > 0;
            });
        },
        listingTimeoutMs);
}

inline int rowOfData(const QComboBox *combo, int data)
{
    return combo->findData(data, Qt::UserRole);
}
}
