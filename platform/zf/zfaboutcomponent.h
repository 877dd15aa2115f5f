// One entry of an about dialog's list of components a program is built on: its name, a short
// description, its version, its web address and its licence.
#pragma once

#include <QSharedDataPointer>
#include <QString>

class ZfAboutComponentPrivate;

class ZfAboutComponent
{
public:
    // The licences an about dialog knows by name; the numbers are fixed, hosts store them.
    enum LicenseKey {
        UnknownLicense = 0,
        GPL_V2 = 1,
        LGPL_V2 = 2,
        BSDL = 3,
        Artistic = 4,
        GPL_V3 = 5,
        LGPL_V3 = 6,
        LGPL_V2_1 = 7,
    };

    explicit ZfAboutComponent(const QString &name = QString(), const QString &description = QString(),
                              const QString &version = QString(), const QString &webAddress = QString(),
                              LicenseKey licenseKey = UnknownLicense);
    ZfAboutComponent(const ZfAboutComponent &other);
    ZfAboutComponent &operator=(const ZfAboutComponent &other);
    ~ZfAboutComponent();

    QString name() const;
    QString description() const;
    QString version() const;
    QString webAddress() const;
    LicenseKey licenseKey() const;

private:
    QSharedDataPointer<ZfAboutComponentPrivate> d;
};
