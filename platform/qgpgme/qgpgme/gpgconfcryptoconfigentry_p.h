// One option of gpgconf's tree: its description and flags as gpgconf listed them, its value and
// default, and the value that setters gave it since then (written by the tree's sync()).
#pragma once

#include "qgpgme/cryptoconfig.h"
#include "qgpgme/gpgconfformat_p.h"

#include <memory>

namespace QGpgME
{
class GpgConfCryptoConfigEntry : public CryptoConfigEntry
{
public:
    GpgConfCryptoConfigEntry(const QString &componentName, const QString &groupName, const GpgConf::OptionRecord &record);
    ~GpgConfCryptoConfigEntry() override;

    QString name() const override;
    QString description() const override;
    QString path() const override;
    bool isOptional() const override;
    bool isReadOnly() const override;
    bool isList() const override;
    bool isRuntime() const override;
    Level level() const override;
    ArgType argType() const override;
    bool isSet() const override;

    bool boolValue() const override;
    QString stringValue() const override;
    int intValue() const override;
    unsigned int uintValue() const override;
    QUrl urlValue() const override;
    unsigned int numberOfTimesSet() const override;
    QStringList stringValueList() const override;
    std::vector<int> intValueList() const override;
    std::vector<unsigned int> uintValueList() const override;
    QList<QUrl> urlValueList() const override;

    void resetToDefault() override;
    void setBoolValue(bool value) override;
    void setStringValue(const QString &value) override;
    void setIntValue(int value) override;
    void setUIntValue(unsigned int value) override;
    void setURLValue(const QUrl &value) override;
    void setNumberOfTimesSet(unsigned int count) override;
    void setStringValueList(const QStringList &values) override;
    void setIntValueList(const std::vector<int> &values) override;
    void setUIntValueList(const std::vector<unsigned int> &values) override;
    void setURLValueList(const QList<QUrl> &values) override;

    bool isDirty() const override;
    bool isDefault() const override;
    QVariant defaultValue() const override;

    // The "--change-options" line that writes the entry's value.
    QByteArray changeLine() const;
    // Takes what gpgconf lists after a write (or a reread) as the entry's state; no longer dirty.
    void refresh(const GpgConf::OptionRecord &record);
    // The value was written; gpgconf's listing no longer shows the option, so it stays as it is.
    void markSynced();

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
