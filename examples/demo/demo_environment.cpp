#include "demosections.h"

#include <environment/backendcomponents.h>
#include <environment/engineversion.h>
#include <environment/gnupg.h>
#include <environment/keyserverconfig.h>

#include <gpgme++/engineinfo.h>
#include <gpgme++/global.h>

#include <utility>

static DemoSectionRegistration registration(20, QStringLiteral("GnuPG environment"), [](QTextStream &out) {
    out << "GnuPG home: " << Tamber::gnupgHomeDirectory() << "\n";
    out << "gpgconf: " << Tamber::gpgConfPath() << "\n";
    out << "gpg: " << Tamber::gpgPath() << "\n";
    out << "gpgsm: " << Tamber::gpgSmPath() << "\n";
    for (const auto &[name, engine] : {std::pair{"gpg", GpgME::GpgEngine}, std::pair{"gpgsm", GpgME::GpgSMEngine},
                                       std::pair{"gpgconf", GpgME::GpgConfEngine}}) {
        const char *version = GpgME::engineInfo(engine).version();
        out << "engine " << name << ": " << (version ? version : "(unknown)") << "\n";
    }
    out << "gpgconf is at least 2.2.24: " << (Tamber::engineIsVersion(2, 2, 24, GpgME::GpgConfEngine) ? "yes" : "no") << "\n";
    for (const QString &line : Tamber::backendVersionInfo()) {
        out << "component: " << line << "\n";
    }
    const QString server = Tamber::keyserver();
    out << "keyserver: " << (server.isEmpty() ? QStringLiteral("(none)") : server) << "\n";
});
