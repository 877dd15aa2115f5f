// One component of gpgconf's tree (gpg, gpgsm, dirmngr, ...) with its groups of options.
#pragma once

#include "qgpgme/cryptoconfig.h"
#include "qgpgme/gpgconfformat_p.h"

#include <memory>

namespace QGpgME
{
class GpgConfCryptoConfigEntry;
class GpgConfCryptoConfigGroup;

class GpgConfCryptoConfigComponent : public CryptoConfigComponent
{
public:
    explicit GpgConfCryptoConfigComponent(const GpgConf::ComponentRecord &record);
    ~GpgConfCryptoConfigComponent() override;

    QString name() const override;
    QString iconName() const override;
    QString description() const override;
    QStringList groupList() const override;
    CryptoConfigGroup *group(const QString &name) const override;

    // Builds the groups from gpgconf's option listing. Options before the first group line go to
    // a group of their own; a repeated group line continues the earlier group; a repeated option
    // of a group is left out and described in errors.
    void setOptions(const std::vector<GpgConf::OptionRecord> &options, QStringList *errors);
    // Takes a new listing as the state of the entries it names, in place, so that pointers to
    // them stay valid; groups and entries that it does not name stay, no longer dirty.
    void refresh(const std::vector<GpgConf::OptionRecord> &options);

    std::vector<GpgConfCryptoConfigEntry *> dirtyEntries() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
