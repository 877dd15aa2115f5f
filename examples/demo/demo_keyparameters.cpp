/*
 * Walks through the parts needed to create a key: the parameter blocks for an OpenPGP key and an
 * S/MIME request, the widget for name and e-mail, and the widget for the order of DN attributes.
 * The widgets are not shown; they are driven through their setters and slots, and their state is
 * read back. At the end a key is really generated by a job, and the section waits for it in its
 * own event loop.
 */
#include "demosections.h"

#include <backendconfig/defaultkeygenerationjob.h>
#include <backendconfig/dnattributeorderconfigwidget.h>
#include <backendconfig/keyparameters.h>
#include <backendconfig/nameandemailwidget.h>

#include <gpgme++/keygenerationresult.h>

#include <QEventLoop>
#include <QTimer>
#include <QTreeWidget>

static void showBlock(QTextStream &out, const Tamber::KeyParameters &parameters)
{
    const QString block = parameters.toString();
    if (block.isEmpty()) {
        out << "  (no block: refused)\n";
    }
    // An empty block splits into no lines, so after the message above this loop prints nothing.
    for (const QString &line : block.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        out << "  | " << line << "\n";
    }
}

static QStringList listNames(QTreeWidget *list)
{
    QStringList names;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        names.append(list->topLevelItem(row)->text(0));
    }
    return names;
}

static DemoSectionRegistration registration(90, QStringLiteral("New keys: parameters, user ID, DN order, generation"), [](QTextStream &out) {
    Tamber::KeyParameters parameters(Tamber::KeyParameters::OpenPGP);
    parameters.setKeyType(GpgME::Subkey::AlgoEDDSA);
    parameters.setKeyCurve(QStringLiteral("ed25519"));
    parameters.setKeyUsage(Tamber::KeyUsage(Tamber::KeyUsage::Certify | Tamber::KeyUsage::Sign));
    parameters.setSubkeyType(GpgME::Subkey::AlgoECDH);
    parameters.setSubkeyCurve(QStringLiteral("cv25519"));
    parameters.setSubkeyUsage(Tamber::KeyUsage::Encrypt);
    parameters.setExpirationDate(QDate(2030, 6, 30));
    parameters.setName(QStringLiteral("Dora Demo"));
    parameters.setEmail(QStringLiteral("dora@example.org"));
    out << "parameter block of an OpenPGP key:\n";
    showBlock(out, parameters);

    Tamber::KeyParameters request(Tamber::KeyParameters::CMS);
    request.setKeyType(GpgME::Subkey::AlgoRSA);
    request.setKeyLength(3072);
    request.setDN(QStringLiteral("CN=Dora Demo,O=Example"));
    request.setEmail(QStringLiteral("dora@bücher.example"));
    request.addDomainName(QStringLiteral("straße.example"));
    out << "parameter block of an S/MIME request (domains in ACE form):\n";
    showBlock(out, request);

    out << "a name with a line break that would add a \"Passphrase\" line:\n";
    // The other parameters are still those of the first block. Written out as it is, this name
    // would end its own line and start a second one that reads as a separate parameter.
    parameters.setName(QStringLiteral("Dora\nPassphrase: known"));
    showBlock(out, parameters);

    Tamber::NameAndEmailWidget userID;
    // The surrounding blanks are there to show in the printed user ID how the widget treats them.
    userID.setName(QStringLiteral("  Dora Demo "));
    userID.setEmail(QStringLiteral("dora@example.org"));
    out << "name and e-mail widget: user ID \"" << userID.userID() << "\", valid: " << (userID.isValid() ? "yes" : "no") << "\n";
    // Angle brackets enclose the address in a user ID, so a name that contains them would be
    // ambiguous; the address set next has no domain.
    userID.setName(QStringLiteral("Dora <admin>"));
    userID.setEmail(QStringLiteral("dora"));
    userID.setEmailIsRequired(true);
    out << "  with \"Dora <admin>\" and \"dora\": valid: " << (userID.isValid() ? "yes" : "no") << "\n";
    out << "  name error:  " << userID.nameError() << "\n";
    out << "  email error: " << userID.emailError() << "\n";

    Tamber::DNAttributeOrderConfigWidget order;
    order.setAttributeOrder({QStringLiteral("cn"), QStringLiteral("o"), QStringLiteral("_X_")});
    QTreeWidget *available = nullptr;
    QTreeWidget *current = nullptr;
    // The two lists are told apart by the accessible name alone. The conditional yields one of the
    // two pointers itself, so the assignment goes to "available" on a match and to "current"
    // otherwise; both must be found, as they are used unchecked below.
    for (QTreeWidget *list : order.findChildren<QTreeWidget *>()) {
        (list->accessibleName() == QLatin1String("available attributes") ? available : current) = list;
    }
    out << "DN attribute order widget:\n";
    out << "  current order: " << order.attributeOrder().join(QStringLiteral(", ")) << "\n";
    out << "  available:     " << listNames(available).join(QStringLiteral(", ")) << "\n";
    // The slots act on the selected item, so the selection comes first. Item 1 is the second row:
    // from CN, O, _X_ that is O, which moves to the top.
    current->setCurrentItem(current->topLevelItem(1));
    order.slotDoubleUpButtonClicked();
    // value(0) gives a null pointer when the list has no such attribute, and the selection is then
    // cleared.
    available->setCurrentItem(available->findItems(QStringLiteral("EMAIL"), Qt::MatchExactly).value(0));
    order.slotRightButtonClicked();
    out << "  O moved to the top, EMAIL added in front of it: " << order.attributeOrder().join(QStringLiteral(", ")) << "\n";

    // Flushed here because the wait below can take long and the heading should be visible during
    // it.
    out << "default key generation (RSA 2048, no passphrase) for Gene Rated <gene@example.org>:\n" << Qt::flush;
    auto *job = new Tamber::DefaultKeyGenerationJob;
    job->setPassphrase(QString());
    QEventLoop loop;
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    // Both connections are made before start(), so no signal is missed. The loop as context ends
    // them when it goes out of scope, which matters because the lambda holds a reference to the
    // stream.
    QObject::connect(job, &Tamber::DefaultKeyGenerationJob::result, &loop,
                     [&out](const GpgME::KeyGenerationResult &result, const QByteArray &, const QString &, const GpgME::Error &) {
                         if (result.error().code()) {
                             out << "  failed: " << QString::fromLocal8Bit(result.error().asString()) << "\n";
                         } else {
                             out << "  new key " << QString::fromLatin1(result.fingerprint()) << "\n";
                         }
                     });
    QObject::connect(job, &QGpgME::Job::done, &loop, &QEventLoop::quit);
    const GpgME::Error error = job->start(QStringLiteral("gene@example.org"), QStringLiteral("Gene Rated"));
    if (error.code()) {
        out << "  could not start: " << QString::fromLocal8Bit(error.asString()) << "\n";
        // A job that did not start will not report an end, so it is deleted here and the loop is
        // not entered. After a successful start the function does not delete it.
        delete job;
    } else {
        // Ends when the job is done or after 120000 ms, that is two minutes; in the second case no
        // result line is printed.
        loop.exec();
    }
    out << Qt::flush;
});
