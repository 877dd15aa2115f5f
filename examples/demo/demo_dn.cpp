#include "demosections.h"

#include <environment/dn.h>
#include <environment/dnattributes.h>

static void showDn(QTextStream &out, const QString &input)
{
    const Tamber::DN dn(input);
    out << "input:       " << input << "\n";
    out << "attributes:  ";
    for (const Tamber::DN::Attribute &attribute : dn) {
        out << "[" << attribute.name() << " = \"" << attribute.value() << "\"] ";
    }
    out << "\n";
    out << "dn():        " << dn.dn() << "\n";
    out << "prettyDN():  " << dn.prettyDN() << "\n";
    if (dn.begin() == dn.end()) {
        out << "(no attributes: the name is malformed)\n";
    }
    out << Qt::flush;
}

static DemoSectionRegistration registration(20, QStringLiteral("Distinguished names"), [](QTextStream &out) {
    Tamber::DNAttributes::setOrder({});
    out << "attribute order: " << Tamber::DNAttributes::order().join(QStringLiteral(", ")) << "\n";
    for (const QString &name : {QStringLiteral("CN"), QStringLiteral("OU"), QStringLiteral("EMAIL")}) {
        out << "  " << name << ": " << Tamber::DNAttributes::nameToLabel(name) << "\n";
    }
    showDn(out, QStringLiteral("C=DE, O=Example\\, Inc., OU=Sales + OU=Support, 2.5.4.4=Smith, CN=Alice Smith, L=Berlin"));
    // A hostile name: the zero byte would otherwise hide ".evil.example" behind the bank's name.
    showDn(out, QStringLiteral("CN=www.bank.example\\00.evil.example, O=Bank"));

    Tamber::DNAttributes::setOrder({QStringLiteral("O"), QStringLiteral("CN"), QStringLiteral("_X_")});
    out << "attribute order: " << Tamber::DNAttributes::order().join(QStringLiteral(", ")) << "\n";
    showDn(out, QStringLiteral("CN=Alice Smith,O=Example,C=DE,EMAIL=alice@example.org"));
    Tamber::DNAttributes::setOrder({});
});
