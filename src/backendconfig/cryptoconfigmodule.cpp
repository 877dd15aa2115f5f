/*
 * Builds a tab page out of a configuration tree and hands save, reload and default requests to one
 * widget per component. The setup runs once from the constructor: it sorts the component names,
 * gives each component that has groups a scrollable tab, and falls back to an explanatory label
 * when none is left. Later calls share the list of component widgets and a flag for pending
 * defaults, which defaults() sets and save() and cancel() clear. The two static sort functions use
 * the same helper, which puts known names first.
 */
#include "backendconfig/cryptoconfigmodule.h"

#include "backendconfig/cryptoconfigcomponentgui_p.h"
#include "environment/i18n_p.h"
#include "environment/librarylog.h"

#include <qgpgme/cryptoconfig.h>

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace Tamber
{
namespace
{
// Decides the order of the tabs, not which ones appear: a component missing here still gets a tab,
// after the known ones.
const QStringList &componentOrder()
{
    static const QStringList order{
        QStringLiteral("gpg"),
        QStringLiteral("gpgsm"),
        QStringLiteral("gpg-agent"),
        QStringLiteral("dirmngr"),
        QStringLiteral("pinentry"),
        QStringLiteral("scdaemon"),
    };
    return order;
}

// pinentry has a place among the components but no group order.
const std::map<QString, QStringList> &groupOrders()
{
    static const std::map<QString, QStringList> orders{
        {QStringLiteral("gpg"),
         {QStringLiteral("Keyserver"), QStringLiteral("Configuration"), QStringLiteral("Monitor"), QStringLiteral("Debug")}},
        {QStringLiteral("gpgsm"), {QStringLiteral("Security"), QStringLiteral("Configuration"), QStringLiteral("Monitor"), QStringLiteral("Debug")}},
        {QStringLiteral("gpg-agent"),
         {QStringLiteral("Security"),
          QStringLiteral("Passphrase policy"),
          QStringLiteral("Configuration"),
          QStringLiteral("Monitor"),
          QStringLiteral("Debug")}},
        {QStringLiteral("dirmngr"),
         {QStringLiteral("Keyserver"),
          QStringLiteral("HTTP"),
          QStringLiteral("LDAP"),
          QStringLiteral("OCSP"),
          QStringLiteral("Tor"),
          QStringLiteral("Enforcement"),
          QStringLiteral("Configuration"),
          QStringLiteral("Format"),
          QStringLiteral("Monitor"),
          QStringLiteral("Debug")}},
        {QStringLiteral("scdaemon"), {QStringLiteral("Monitor"), QStringLiteral("Configuration"), QStringLiteral("Security"), QStringLiteral("Debug")}},
    };
    return orders;
}

// The names of the order that the list holds, each once, then the list's other names sorted
// (duplicates kept).
QStringList sortedByOrder(const QStringList &order, const QStringList &list)
{
    // With the order A, B, C and the list C, X, A, X the result is A, C, X, X: B is absent from
    // the list and so is skipped, and the unknown X keeps both its copies.
    QStringList result;
    for (const QString &name : order) {
        if (list.contains(name)) {
            result.push_back(name);
        }
    }
    QStringList rest;
    for (const QString &name : list) {
        if (!order.contains(name)) {
            rest.push_back(name);
        }
    }
    std::sort(rest.begin(), rest.end());
    return result + rest;
}
}

// The tree is borrowed, not owned, and may be null; init() then finds no components and the page
// shows the explanation.
class CryptoConfigModule::Private
{
public:
    explicit Private(CryptoConfigModule *qq, QGpgME::CryptoConfig *config)
        : q(qq)
        , mConfig(config)
    {
    }

    void init();

    CryptoConfigModule *const q;
    QGpgME::CryptoConfig *const mConfig;
    QList<CryptoConfigComponentGUI *> mComponentGUIs;
    // defaults() put options of the tree back to their defaults; the next save() applies them even
    // when no editor was touched afterwards, so that what the page shows is what gets written.
    bool mDefaultsPending = false;
};

void CryptoConfigModule::Private::init()
{
    if (QLayout *const layout = q->layout()) {
        layout->setContentsMargins(0, 0, 0, 0);
    }
    q->setDocumentMode(true);

    const QStringList components = mConfig ? sortComponentList(mConfig->componentList()) : QStringList();
    for (const QString &name : components) {
        QGpgME::CryptoConfigComponent *const component = mConfig->component(name);
        // A component without groups would give an empty tab. If every component is skipped here,
        // the label below takes the place of the tabs.
        if (!component || component->groupList().isEmpty()) {
            continue;
        }
        auto componentGUI = new CryptoConfigComponentGUI(q, component);
        // The object name keeps the component's technical name, while the tab shows its
        // description.
        componentGUI->setObjectName(name);
        mComponentGUIs.append(componentGUI);

        auto scrollArea = new QScrollArea(q);
        scrollArea->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
        // Lets the component widget grow with the tab; otherwise it would stay at its own size
        // inside the scroll area.
        scrollArea->setWidgetResizable(true);
        q->addTab(scrollArea, component->description());
        scrollArea->setWidget(componentGUI);
    }

    if (mComponentGUIs.isEmpty()) {
        // The suggested command follows the step that gave nothing: no component names at all, or
        // names of which none led to a component with groups.
        const QString command = components.isEmpty() ? QStringLiteral("gpgconf --list-components") : QStringLiteral("gpgconf --list-options gpg");
        auto label = new QLabel(zfi18ndS(translationDomain,
                                         "The gpgconf tool used to provide the information for this dialog does not seem to be installed "
                                         "properly. It did not return any components. Try running \"%1\" on the command line for more "
                                         "information.",
                                         command),
                                q);
        label->setWordWrap(true);
        // Reserves five text lines, so that the wrapped message is not squeezed.
        label->setMinimumHeight(QFontMetrics(q->font()).lineSpacing() * 5);
        auto layout = new QVBoxLayout(q);
        layout->addWidget(label);
    }
}

CryptoConfigModule::CryptoConfigModule(QGpgME::CryptoConfig *config, QWidget *parent)
    : QTabWidget(parent)
    , d(new Private(this, config))
{
    // Runs after d is set, not inside Private's constructor, because the component widgets are
    // handed this module while they are being built.
    d->init();
}

CryptoConfigModule::~CryptoConfigModule() = default;

bool CryptoConfigModule::hasError() const
{
    return d->mComponentGUIs.isEmpty();
}

void CryptoConfigModule::save()
{
    bool changed = false;
    // Goes through all components even after one has reported a change, since each has to write
    // its own edits.
    for (CryptoConfigComponentGUI *const componentGUI : std::as_const(d->mComponentGUIs)) {
        if (componentGUI->save()) {
            changed = true;
        }
    }
    // No null test is needed for the tree: both conditions need at least one component widget, and
    // those exist only when there is a tree.
    if (changed || d->mDefaultsPending) {
        d->mConfig->sync(true);
    }
    d->mDefaultsPending = false;
}

void CryptoConfigModule::reset()
{
    // The pending flag stays set on purpose of consistency: defaults already put into the tree are
    // still there after a reload and still wait for the next save().
    for (CryptoConfigComponentGUI *const componentGUI : std::as_const(d->mComponentGUIs)) {
        componentGUI->load();
    }
}

void CryptoConfigModule::defaults()
{
    for (CryptoConfigComponentGUI *const componentGUI : std::as_const(d->mComponentGUIs)) {
        componentGUI->defaults();
    }
    // With no components nothing was reset, and save() must not reach for a tree that may be null.
    d->mDefaultsPending = !d->mComponentGUIs.isEmpty();
}

void CryptoConfigModule::cancel()
{
    if (d->mConfig) {
        d->mConfig->clear();
    }
    // The unsaved defaults have just been dropped from the tree, so the next save() has no reason
    // to apply them.
    d->mDefaultsPending = false;
}

QStringList CryptoConfigModule::sortComponentList(const QStringList &components)
{
    return sortedByOrder(componentOrder(), components);
}

QStringList CryptoConfigModule::sortGroupList(const QString &moduleName, const QStringList &groups)
{
    const auto it = groupOrders().find(moduleName);
    if (it == groupOrders().end()) {
        qCDebug(TAMBER_UI_LOG) << "Configuration groups order is not defined for" << moduleName;
        QStringList sorted = groups;
        // Plain character order, capitals before small letters: b, B, a becomes B, a, b.
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    // For gpg, the groups Debug, Foo, Keyserver come out as Keyserver, Debug, Foo.
    return sortedByOrder(it->second, groups);
}
}
