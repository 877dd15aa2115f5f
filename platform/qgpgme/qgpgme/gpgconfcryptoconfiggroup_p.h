// One group of a component's options, as gpgconf's group lines divide them.
#pragma once

#include "qgpgme/cryptoconfig.h"
#include "qgpgme/gpgconfformat_p.h"

#include <memory>

namespace QGpgME
{
class GpgConfCryptoConfigEntry;

class GpgConfCryptoConfigGroup : public CryptoConfigGroup
{
public:
    // The name of the group that holds the options listed before any group line.
    static QString ungroupedName();

    GpgConfCryptoConfigGroup(const QString &componentName, const GpgConf::OptionRecord &groupRecord);
    ~GpgConfCryptoConfigGroup() override;

    QString name() const override;
    QString iconName() const override;
    QString description() const override;
    QString path() const override;
    CryptoConfigEntry::Level level() const override;
    QStringList entryList() const override;
    CryptoConfigEntry *entry(const QString &name) const override;

    // Adds an option; false (and nothing added) when the group has one of that name already.
    bool addEntry(const GpgConf::OptionRecord &record);
    GpgConfCryptoConfigEntry *findEntry(const QString &name) const;
    std::vector<GpgConfCryptoConfigEntry *> entries() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
