/*
 * Chooses and creates the editor for one option. createEntryGUI() first compares the option's path
 * with a short list of special cases, then uses the argument type as an index into a table with
 * one column for single values and one for lists. Both tables hold pointers to instances of the
 * same function template, so all editor classes are built through one signature. An option that
 * neither table covers gets a log warning and a null result.
 */
#include "backendconfig/cryptoconfigentryfactory_p.h"

#include "backendconfig/cryptoconfigentrycheckbox_p.h"
#include "backendconfig/cryptoconfigentrydebuglevel_p.h"
#include "backendconfig/cryptoconfigentrydirpath_p.h"
#include "backendconfig/cryptoconfigentryldapurl_p.h"
#include "backendconfig/cryptoconfigentrylineedit_p.h"
#include "backendconfig/cryptoconfigentrypath_p.h"
#include "backendconfig/cryptoconfigentryreaderport_p.h"
#include "backendconfig/cryptoconfigentryspinbox_p.h"
#include "environment/librarylog.h"

#include <qgpgme/cryptoconfig.h>

#include <QStringList>

#include <iterator>

namespace Tamber
{
namespace
{
using Factory = CryptoConfigEntryGUI *(*)(CryptoConfigModule *, QGpgME::CryptoConfigEntry *, const QString &, QGridLayout *, QWidget *);

// C++ gives no pointer to a constructor, so this wrapper stands in for it in the tables. Each
// editor class must therefore take these five parameters in this order.
template<typename Entry>
CryptoConfigEntryGUI *create(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry, const QString &entryName, QGridLayout *layout,
                             QWidget *widget)
{
    return new Entry(module, entry, entryName, layout, widget);
}

// Options whose path (component/group/option) needs an editor of its own whatever its type. A "*"
// stands for one path element.
struct PathRule {
    const char *pattern;
    Factory factory;
};

// Searched from the top, and the first match wins, so a narrower pattern has to stand before a
// wider one that also covers it.
const PathRule pathRules[] = {
    {"*/*/debug-level", &create<CryptoConfigEntryDebugLevel>},
    {"scdaemon/*/reader-port", &create<CryptoConfigEntryReaderPort>},
};

bool pathMatches(const char *pattern, const QString &path)
{
    const QStringList patternParts = QString::fromLatin1(pattern).split(QLatin1Char('/'));
    const QStringList pathParts = path.split(QLatin1Char('/'));
    if (patternParts.size() != pathParts.size()) {
        return false;
    }
    for (int i = 0; i < patternParts.size(); ++i) {
        if (patternParts[i] != QLatin1String("*") && patternParts[i] != pathParts[i]) {
            return false;
        }
    }
    return true;
}

// By argument type: the editor of a single value and of a list; null where there is none.
struct TypeRule {
    Factory single;
    Factory list;
};

// The row number is the option's argType(), so the rows must keep the order of that numbering and
// a type without an editor still needs its row.
const TypeRule typeRules[] = {
    /* none */ {&create<CryptoConfigEntryCheckBox>, &create<CryptoConfigEntrySpinBox>},
    /* string */ {&create<CryptoConfigEntryLineEdit>, nullptr},
    /* int */ {&create<CryptoConfigEntrySpinBox>, &create<CryptoConfigEntryLineEdit>},
    /* unsigned int */ {&create<CryptoConfigEntrySpinBox>, &create<CryptoConfigEntryLineEdit>},
    /* path */ {&create<CryptoConfigEntryPath>, nullptr},
    /* URL */ {nullptr, nullptr},
    /* LDAP URL */ {nullptr, &create<CryptoConfigEntryLDAPURL>},
    /* directory path */ {&create<CryptoConfigEntryDirPath>, nullptr},
};
}

CryptoConfigEntryGUI *createEntryGUI(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry, const QString &entryName,
                                     QGridLayout *layout, QWidget *widget)
{
    // Paths go before types; by type alone, a single string such as a debug level would get a
    // plain line edit.
    const QString path = entry->path();
    for (const PathRule &rule : pathRules) {
        if (pathMatches(rule.pattern, path)) {
            return rule.factory(module, entry, entryName, layout, widget);
        }
    }

    const int argType = entry->argType();
    const bool isList = entry->isList();
    // A type number outside the table's rows, 0 to 7, yields null instead of a read past its end.
    // Within it, type 2 gives a spin box for a single value and a line edit for a list.
    const Factory factory = argType >= 0 && argType < static_cast<int>(std::size(typeRules))
        ? (isList ? typeRules[argType].list : typeRules[argType].single)
        : nullptr;
    if (!factory) {
        if (isList) {
            qCWarning(TAMBER_UI_LOG) << "No widget implemented for list of type" << argType;
        } else {
            qCWarning(TAMBER_UI_LOG) << "No widget implemented for type" << argType;
        }
        return nullptr;
    }
    return factory(module, entry, entryName, layout, widget);
}
}
