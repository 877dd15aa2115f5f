/*
 * Turns the engine's algorithm names into translated display texts through a map. A constant table
 * holds the untranslated rows; the first call of prettyAlgorithmName translates all of them into
 * that map, and later calls only search it. A name without a row passes through, so an algorithm
 * the table lacks still shows up under its engine name.
 */
#include "presentation/formatting_algorithms.h"

#include "environment/i18n_p.h"

#include <map>

namespace Tamber::Formatting
{
namespace
{
// Holds pointers to string literals only, which lets the table be constexpr. Context and text
// together select the translation, so both must stay exactly as they were marked; a changed blank
// in either would miss it.
struct AlgorithmEntry {
    const char *engineName;
    const char *context;
    const char *text;
};

// "mlk768" is catalogued under a context with a trailing blank and is looked up exactly so.
constexpr AlgorithmEntry algorithmEntries[] = {
    {"brainpoolP256r1", ZF_I18NC_NOOP("@info", "ECC (Brainpool P-256)")},
    {"brainpoolP384r1", ZF_I18NC_NOOP("@info", "ECC (Brainpool P-384)")},
    {"brainpoolP512r1", ZF_I18NC_NOOP("@info", "ECC (Brainpool P-512)")},
    {"curve25519", ZF_I18NC_NOOP("@info", "ECC (Curve25519)")},
    {"curve448", ZF_I18NC_NOOP("@info", "ECC (Curve448)")},
    {"ed25519", ZF_I18NC_NOOP("@info", "ECC (Ed25519)")},
    {"ietf27", ZF_I18NC_NOOP("@info", "ECC (Ed25519)")},
    {"ed448", ZF_I18NC_NOOP("@info", "ECC (Ed448)")},
    {"cv25519", ZF_I18NC_NOOP("@info", "ECC (Cv25519)")},
    {"ietf25", ZF_I18NC_NOOP("@info", "ECC (Cv25519)")},
    {"cv448", ZF_I18NC_NOOP("@info", "ECC (Cv448)")},
    {"nistp256", ZF_I18NC_NOOP("@info", "ECC (NIST P-256)")},
    {"nistp384", ZF_I18NC_NOOP("@info", "ECC (NIST P-384)")},
    {"nistp521", ZF_I18NC_NOOP("@info", "ECC (NIST P-521)")},
    {"rsa1024", ZF_I18NC_NOOP("@info", "RSA 1024")},
    {"rsa2048", ZF_I18NC_NOOP("@info", "RSA 2048")},
    {"rsa3072", ZF_I18NC_NOOP("@info", "RSA 3072")},
    {"rsa4096", ZF_I18NC_NOOP("@info", "RSA 4096")},
    {"dsa1024", ZF_I18NC_NOOP("@info", "DSA 1024")},
    {"dsa2048", ZF_I18NC_NOOP("@info", "DSA 2048")},
    {"elg1024", ZF_I18NC_NOOP("@info", "Elgamal 1024")},
    {"elg2048", ZF_I18NC_NOOP("@info", "Elgamal 2048")},
    {"elg3072", ZF_I18NC_NOOP("@info", "Elgamal 3072")},
    {"elg4096", ZF_I18NC_NOOP("@info", "Elgamal 4096")},
    {"ky768_cv25519", ZF_I18NC_NOOP("@info", "Kyber 768 (Curve25519)")},
    {"ky768_bp256", ZF_I18NC_NOOP("@info", "Kyber 768 (Brainpool P-256)")},
    {"ky1024_bp384", ZF_I18NC_NOOP("@info", "Kyber 1024 (Brainpool P-384)")},
    {"ky1024_cv448", ZF_I18NC_NOOP("@info", "Kyber 1024 (Curve448)")},
    {"mlk768", ZF_I18NC_NOOP("@info ", "ML-KEM 768 (Curve25519)")},
    {"mlk768_np384", ZF_I18NC_NOOP("@info", "ML-KEM 768 (NIST P-384)")},
    {"mlk768_bp384", ZF_I18NC_NOOP("@info", "ML-KEM 768 (Brainpool P-384)")},
    {"mlk1024", ZF_I18NC_NOOP("@info", "ML-KEM 1024 (Curve448)")},
    {"mlk1024_np521", ZF_I18NC_NOOP("@info", "ML-KEM 1024 (NIST P-521)")},
    {"mlk1024_bp512", ZF_I18NC_NOOP("@info", "ML-KEM 1024 (Brainpool P-512)")},
};

using AlgorithmNames = std::map<std::string, QString>;

// Translated once, in the language current at the first call: algorithm columns ask for every row.
AlgorithmNames makeAlgorithmNames()
{
    AlgorithmNames names;
    for (const AlgorithmEntry &entry : algorithmEntries) {
        // Several engine names may share one text: "ed25519" and "ietf27" both give "ECC
        // (Ed25519)". The engine names themselves must be unique, since emplace keeps the first
        // entry and silently drops a later one with the same key.
        names.emplace(entry.engineName, zfi18ndc(translationDomain, entry.context, entry.text).toString());
    }
    return names;
}
}

QString prettyAlgorithmName(const std::string &algorithm)
{
    // Initialised by the first caller while concurrent callers wait, and const afterwards, so
    // lookups need no lock. A later language change does not reach the stored texts.
    static const AlgorithmNames names = makeAlgorithmNames();
    const auto it = names.find(algorithm);
    return it != names.end() ? it->second : QString::fromStdString(algorithm);
}
}
