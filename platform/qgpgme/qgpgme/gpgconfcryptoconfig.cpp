/*
 * Keeps a tree of components read from gpgconf and writes changed entries back through it. The
 * first componentList() or component() call loads the tree: one run lists the components, then one
 * run per component lists its options. sync() sends the dirty entries of each component in a
 * single run and reads that component's options again. Failures do not stop the remaining
 * components; they are logged and collected in one error list, which grows until clear().
 */
#include "qgpgme/gpgconfcryptoconfig_p.h"

#include "qgpgme/cryptoconfiglog_p.h"
#include "qgpgme/gpgconfcryptoconfigcomponent_p.h"
#include "qgpgme/gpgconfcryptoconfigentry_p.h"
#include "qgpgme/gpgconfformat_p.h"
#include "qgpgme/gpgconfprocess_p.h"

#include <QHash>

using namespace QGpgME::GpgConf;

namespace QGpgME
{
class GpgConfCryptoConfig::Private
{
public:
    QString program;
    bool loaded = false;
    std::vector<std::unique_ptr<GpgConfCryptoConfigComponent>> components; // gpgconf's order
    // Points into components, which owns the objects. They live on the heap, so the pointers stay
    // valid while the vector grows.
    QHash<QString, GpgConfCryptoConfigComponent *> componentsByName;
    QStringList errors;

    QString gpgconf() const
    {
        return program.isEmpty() ? programPath() : program;
    }

    void addError(const QString &error)
    {
        qCWarning(CRYPTOCONFIG_LOG).noquote() << "GpgConfCryptoConfig" << error;
        errors.push_back(error);
    }
    void addErrors(const QString &context, const QStringList &lineErrors)
    {
        for (const QString &error : lineErrors) {
            addError(context + QLatin1String(": ") + error);
        }
    }

    void ensureLoaded()
    {
        if (!loaded) {
            // Set before loading and kept even if loading fails, so a failing gpgconf is not
            // started again on each access; clear() is what allows another try.
            loaded = true;
            load();
        }
    }

    void load()
    {
        const RunResult listing = run(gpgconf(), {QStringLiteral("--list-components")});
        if (!listing.succeeded) {
            addError(listing.error);
            return;
        }
        QStringList lineErrors;
        const std::vector<ComponentRecord> records = parseComponents(listing.standardOutput, &lineErrors);
        addErrors(QStringLiteral("--list-components"), lineErrors);
        for (const ComponentRecord &record : records) {
            if (componentsByName.contains(record.name)) {
                // The first line for a name wins. A second component would take over the name in
                // the hash, while componentList() would show the name twice.
                addError(QStringLiteral("--list-components: component %1 is listed twice").arg(record.name));
                continue;
            }
            auto component = std::make_unique<GpgConfCryptoConfigComponent>(record);
            std::vector<OptionRecord> options;
            if (listOptions(record.name, &options)) {
                QStringList groupErrors;
                component->setOptions(options, &groupErrors);
                addErrors(record.name, groupErrors);
            }
            // Must come before the move below, after which component no longer holds the pointer.
            componentsByName.insert(record.name, component.get());
            components.push_back(std::move(component));
        }
    }

    // A component whose options cannot be listed stays in the tree without groups.
    bool listOptions(const QString &componentName, std::vector<OptionRecord> *options)
    {
        const RunResult listing = run(gpgconf(), {QStringLiteral("--list-options"), componentName});
        if (!listing.succeeded) {
            addError(listing.error);
            return false;
        }
        QStringList lineErrors;
        *options = parseOptions(listing.standardOutput, &lineErrors);
        addErrors(QStringLiteral("--list-options ") + componentName, lineErrors);
        return true;
    }

    void syncComponent(GpgConfCryptoConfigComponent *component, bool runtime)
    {
        const std::vector<GpgConfCryptoConfigEntry *> changed = component->dirtyEntries();
        // Without changes gpgconf is not started at all, neither to write nor to list again.
        if (changed.empty()) {
            return;
        }
        QByteArray input;
        for (const GpgConfCryptoConfigEntry *const entry : changed) {
            // One line per changed entry, all passed to a single gpgconf run as its input.
            input += entry->changeLine() + '\n';
        }
        QStringList arguments;
        if (runtime) {
            arguments.push_back(QStringLiteral("--runtime"));
        }
        arguments << QStringLiteral("--change-options") << component->name();
        const RunResult result = run(gpgconf(), arguments, input);
        if (!result.succeeded) {
            // The entries keep their values and stay dirty, so that nothing the caller set is lost.
            addError(result.error);
            return;
        }
        std::vector<OptionRecord> options;
        // Reads back what gpgconf now reports, so that the entries follow its listing and not just
        // what was sent.
        if (listOptions(component->name(), &options)) {
            component->refresh(options);
        } else {
            // The change itself succeeded, so the entries must still stop being dirty; otherwise
            // the next sync() would send them again. An empty listing does just that.
            component->refresh({});
        }
    }
};

GpgConfCryptoConfig::GpgConfCryptoConfig(const QString &gpgconfProgram)
    : d(new Private)
{
    d->program = gpgconfProgram;
}

GpgConfCryptoConfig::~GpgConfCryptoConfig() = default;

QStringList GpgConfCryptoConfig::componentList() const
{
    d->ensureLoaded();
    QStringList names;
    for (const auto &component : d->components) {
        names.push_back(component->name());
    }
    return names;
}

CryptoConfigComponent *GpgConfCryptoConfig::component(const QString &name) const
{
    d->ensureLoaded();
    // Null for an unknown name. The component stays owned by the tree, so the pointer is valid
    // only until clear() or destruction.
    return d->componentsByName.value(name, nullptr);
}

void GpgConfCryptoConfig::clear()
{
    // The hash goes first because it only borrows the components that the next line destroys.
    // Changes not yet synced are lost with them.
    d->componentsByName.clear();
    d->components.clear();
    d->errors.clear();
    d->loaded = false;
}

void GpgConfCryptoConfig::sync(bool runtime)
{
    // An unread tree has nothing to write.
    if (!d->loaded) {
        return;
    }
    for (const auto &component : d->components) {
        // A component that fails records its error and returns, so the ones after it are still
        // written.
        d->syncComponent(component.get(), runtime);
    }
}

QStringList GpgConfCryptoConfig::errors() const
{
    return d->errors;
}
}
