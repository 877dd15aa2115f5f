/*
 * Builds the dialog in which the user approves the signing and encryption keys for one message,
 * and runs a key generation from it on request. The constructor turns the preferred and the
 * alternative solution into rows of key combos, each tied to one protocol or to none, and the
 * checked format button decides which rows are shown. Hidden rows keep their choice but count
 * neither for the OK button nor for the result. OK starts a generation while a visible row asks
 * for a new key pair; otherwise it collects the visible keys and accepts. A job in mRunningJobs
 * holds acceptance back until it is taken off the list.
 */
#include "resolver/newkeyapprovaldialog.h"

#include "environment/applicationpalettewatcher.h"
#include "environment/compliance.h"
#include "environment/i18n_p.h"
#include "environment/keyhelpers.h"
#include "environment/keyusage.h"
#include "environment/librarylog.h"
#include "presentation/formatting_icons.h"
#include "presentation/formatting_import.h"
#include "presentation/formatting_keytexts.h"
#include "presentation/keydebug.h"
#include "resolver/approvalcombowidget_p.h"
#include "resolver/approvalkeyfilters_p.h"
#include "widgets/keyselectioncombo.h"
#include "widgets/progressdialog.h"

#include <zf/zfadjustingscrollarea.h>
#include <zf/zfguiitem.h>
#include <zf/zfmessagebox.h>
#include <zf/zfstandardguiitem.h>

#include <qgpgme/protocol.h>
#include <qgpgme/quickjob.h>

#include <gpgme++/keygenerationresult.h>

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace Tamber
{
namespace
{
bool keyHasAddress(const GpgME::Key &key, const QString &address)
{
    const QString wanted = address.toLower();
    const std::vector<GpgME::UserID> userIDs = key.userIDs();
    return std::any_of(userIDs.begin(), userIDs.end(), [&wanted](const GpgME::UserID &userID) {
        return QString::fromUtf8(userID.addrSpec().c_str()).toLower() == wanted;
    });
}

// Gives a null key when the list has none of this protocol; hasKeyOf() and setSigningKeys() test
// for that. Order matters: of two OpenPGP keys the earlier one wins.
GpgME::Key firstKeyOf(const std::vector<GpgME::Key> &keys, GpgME::Protocol protocol)
{
    const auto it = std::find_if(keys.begin(), keys.end(), [protocol](const GpgME::Key &key) {
        return key.protocol() == protocol;
    });
    return it == keys.end() ? GpgME::Key() : *it;
}

bool hasKeyOf(const std::vector<GpgME::Key> &keys, GpgME::Protocol protocol)
{
    return !firstKeyOf(keys, protocol).isNull();
}

// The custom items carry their ApprovalItem value in Qt::UserRole, which is how they are told
// apart here. The callers compare the number with one ApprovalItem value at a time.
int currentItem(const KeySelectionCombo *combo)
{
    return combo->currentData(Qt::UserRole).toInt();
}

// The row of a combo: its parent, once the row has taken it into its layout.
ComboWidget *rowOf(const KeySelectionCombo *combo)
{
    return qobject_cast<ComboWidget *>(combo->parentWidget());
}

// Takes a button group ID, which is a GpgME::Protocol value, or -1 when no button is checked.
// UnknownProtocol shows all rows, and a row without a fixed protocol is shown for any ID. With -1
// no fixed protocol can match, so just the rows without one remain.
bool rowShownFor(const ComboWidget *row, int protocolId)
{
    return protocolId == GpgME::UnknownProtocol || row->fixedProtocol() == GpgME::UnknownProtocol || row->fixedProtocol() == protocolId;
}
}

// Holds the dialog's state and logic. The widget and layout pointers do not own their objects:
// these end up in the dialog's widget tree and are destroyed with it, so the combo lists stay
// valid while the dialog lives.
class NewKeyApprovalDialog::Private
{
public:
    Private(NewKeyApprovalDialog *qq, bool encrypt, bool sign, GpgME::Protocol forcedProtocol, const QString &sender, bool allowMixed)
        : mForcedProtocol(forcedProtocol)
        , mSender(sender)
        , mSign(sign)
        , mEncrypt(encrypt)
        , mAllowMixed(allowMixed)
        , q(qq)
    {
    }

    QLabel *createProtocolLabel(GpgME::Protocol protocol);
    ComboWidget *createSigningComboWidget(const QString &address, const GpgME::Key &key, GpgME::Protocol protocol);
    ComboWidget *createEncryptionComboWidget(const QString &address, const GpgME::Key &key, GpgME::Protocol protocol);
    void prepareRow(ComboWidget *row, KeySelectionCombo *combo, const QString &address, const GpgME::Key &key, GpgME::Protocol protocol);
    void appendGenerateItem(KeySelectionCombo *combo);
    void registerCombo(KeySelectionCombo *combo, const QString &address);
    void setSigningKeys(const std::vector<GpgME::Key> &preferredKeys, const std::vector<GpgME::Key> &alternativeKeys);
    void buildEncryptionBoxes(GpgME::Protocol preferredProtocol, const QMap<QString, std::vector<GpgME::Key>> &preferredKeys,
                              GpgME::Protocol alternativeProtocol, const QMap<QString, std::vector<GpgME::Key>> &alternativeKeys);
    void setEncryptionKeys(const QString &address, GpgME::Protocol preferredProtocol, const std::vector<GpgME::Key> &preferredKeys,
                           GpgME::Protocol alternativeProtocol, const std::vector<GpgME::Key> &alternativeKeys, QGridLayout *grid);
    void applyProtocolChoice();
    void refreshOkButton();
    KeySelectionCombo *findGeneratingCombo() const;
    void handleOk();
    void acceptIfReady();
    void startKeyGeneration(KeySelectionCombo *combo);
    void processKeyGenerationResult(const GpgME::KeyGenerationResult &result, QGpgME::Job *job, KeySelectionCombo *combo);

    ApplicationPaletteWatcher appPaletteWatcher;
    // UnknownProtocol means that nothing is forced and rows for both protocols are built.
    const GpgME::Protocol mForcedProtocol;
    QList<KeySelectionCombo *> mSigningCombos;
    QList<KeySelectionCombo *> mEncCombos;
    // Signing and encryption combos together, in the order of their creation.
    // findGeneratingCombo() returns the first match, so this order decides which row starts a
    // generation.
    QList<KeySelectionCombo *> mAllCombos;
    ZfAdjustingScrollArea *mScrollArea = nullptr;
    QVBoxLayout *mScrollLayout = nullptr;
    QPushButton *mOkButton = nullptr;
    QVBoxLayout *mMainLayout = nullptr;
    QButtonGroup *mFormatButtons = nullptr;
    // Compared exactly, including case, with the addresses of the solutions to tell the sender's
    // rows from those of the others. It must therefore be spelled as it is in their maps.
    const QString mSender;
    const bool mSign;
    const bool mEncrypt;
    // When set, both formats may be used at once: the sender's rows get protocol labels, and the
    // other recipients' rows are tied to no protocol.
    const bool mAllowMixed;
    NewKeyApprovalDialog *const q;
    // Compared only, never dereferenced: a job deletes itself once it has reported.
    QList<QGpgME::Job *> mRunningJobs;
    // Set by each generation result, also to "no error" on success. A failure waits here until
    // acceptIfReady() shows it.
    GpgME::Error mLastError;
    QLabel *mComplianceLabel = nullptr;
    // Filled just before the dialog accepts; after a cancel it is still the default solution.
    KeyResolver::Solution mAcceptedResult;
    QString mGenerateTooltip;
};

QLabel *NewKeyApprovalDialog::Private::createProtocolLabel(GpgME::Protocol protocol)
{
    auto *label = new QLabel(Formatting::displayName(protocol));
    // applyProtocolChoice() finds the labels by this object name, so both places must use the same
    // text.
    label->setObjectName(QStringLiteral("protocol label"));
    return label;
}

// Creates one signing row and adds its combo to the lists. The key may be null, in which case the
// protocol must be given; the row then starts without a default key.
ComboWidget *NewKeyApprovalDialog::Private::createSigningComboWidget(const QString &address, const GpgME::Key &key, GpgME::Protocol protocol)
{
    // A given key decides the protocol, so a caller may pass UnknownProtocol with it. The row is
    // then still tied to the key's format and disappears when the other one is chosen.
    if (!key.isNull()) {
        protocol = key.protocol();
    }
    auto *combo = new KeySelectionCombo(true, KeyUsage::Flags(KeyUsage::Sign));
    auto *row = new ComboWidget(combo);
    combo->setObjectName(QStringLiteral("signing key"));
    if (protocol == GpgME::OpenPGP) {
        combo->setKeyFilter(ApprovalKeyFilters::openPGPSignFilter());
    } else if (protocol == GpgME::CMS) {
        combo->setKeyFilter(ApprovalKeyFilters::smimeSignFilter());
    }
    prepareRow(row, combo, address, key, protocol);
    // A new pair is offered only where no signing key was found, and only for OpenPGP, since
    // startKeyGeneration() uses the OpenPGP backend.
    if (protocol == GpgME::OpenPGP && key.isNull()) {
        appendGenerateItem(combo);
    }
    combo->appendCustomItem(Formatting::unavailableIcon(), zfi18nd(translationDomain, "Do not sign this email").toString(), int(ApprovalItem::NoKey),
                            zfi18ndc(translationDomain, "@info:tooltip for not selecting a key for signing.",
                                     "The email will not be cryptographically signed.")
                                .toString());
    mSigningCombos.push_back(combo);
    registerCombo(combo, address);
    return row;
}

// Creates one encryption row. Unlike a signing row it keeps the protocol as passed, even when
// there is a key: with UnknownProtocol the row stays visible for each format and accepts keys of
// both.
ComboWidget *NewKeyApprovalDialog::Private::createEncryptionComboWidget(const QString &address, const GpgME::Key &key, GpgME::Protocol protocol)
{
    auto *combo = new KeySelectionCombo(false, KeyUsage::Flags(KeyUsage::Encrypt));
    auto *row = new ComboWidget(combo);
    combo->setObjectName(QStringLiteral("encryption key"));
    if (protocol == GpgME::OpenPGP) {
        combo->setKeyFilter(ApprovalKeyFilters::openPGPFilter());
    } else if (protocol == GpgME::CMS) {
        combo->setKeyFilter(ApprovalKeyFilters::smimeFilter());
    } else {
        combo->setKeyFilter(ApprovalKeyFilters::encryptFilter());
    }
    prepareRow(row, combo, address, key, protocol);
    // Only the sender can be given a new key pair here; for another recipient the choice is
    // limited to existing keys or none.
    if (address == mSender && protocol == GpgME::OpenPGP && key.isNull()) {
        appendGenerateItem(combo);
    }
    combo->appendCustomItem(Formatting::unavailableIcon(), zfi18nd(translationDomain, "No key. Recipient will be unable to decrypt.").toString(),
                            int(ApprovalItem::NoKey),
                            zfi18ndc(translationDomain, "@info:tooltip for No Key selected for a specific recipient.",
                                     "Do not select a key for this recipient.<br/><br/>The recipient will receive the encrypted email, but it can "
                                     "only be decrypted with the other keys selected in this dialog.")
                                .toString());
    mEncCombos.push_back(combo);
    registerCombo(combo, address);
    return row;
}

// What signing and encryption rows share: the address filter, the fixed protocol and the key
// chosen before.
void NewKeyApprovalDialog::Private::prepareRow(ComboWidget *row, KeySelectionCombo *combo, const QString &address, const GpgME::Key &key,
                                               GpgME::Protocol protocol)
{
    if (key.isNull() || keyHasAddress(key, address)) {
        combo->setIdFilter(address);
        row->refreshFilterButton();
    }
    row->setFixedProtocol(protocol);
    if (!key.isNull()) {
        combo->setDefaultKey(QString::fromLatin1(key.primaryFingerprint()), protocol);
    }
}

// mGenerateTooltip must be set before this runs, which is why the constructor fills it ahead of
// building the rows.
void NewKeyApprovalDialog::Private::appendGenerateItem(KeySelectionCombo *combo)
{
    combo->appendCustomItem(QIcon::fromTheme(QStringLiteral("document-new")), zfi18nd(translationDomain, "Generate a new key pair").toString(),
                            int(ApprovalItem::Generate), mGenerateTooltip);
}

// Every combo remembers its address, and the OK button follows its choice.
void NewKeyApprovalDialog::Private::registerCombo(KeySelectionCombo *combo, const QString &address)
{
    mAllCombos.push_back(combo);
    // The address is read back from this property by applyProtocolChoice(), acceptIfReady() and
    // startKeyGeneration(), so a combo without it would be filed under an empty address.
    combo->setProperty("address", address);
    QObject::connect(combo, &KeySelectionCombo::currentKeyChanged, q, [this]() {
        refreshOkButton();
    });
    // Moving between two custom items, say from generating a key to not signing, changes the index
    // while both have no key. Listening to the index as well keeps the button right whether or not
    // the key signal fires.
    QObject::connect(combo, &QComboBox::currentIndexChanged, q, [this]() {
        refreshOkButton();
    });
}

// Builds the "Sign as" box with one row for each protocol that is not ruled out by the forced one.
// Without a forced protocol there are two rows, OpenPGP first, and applyProtocolChoice() shows
// those that fit the format.
void NewKeyApprovalDialog::Private::setSigningKeys(const std::vector<GpgME::Key> &preferredKeys, const std::vector<GpgME::Key> &alternativeKeys)
{
    auto *group = new QGroupBox(zfi18ndc(translationDomain, "@title:group", "Sign as:").toString());
    group->setToolTip(zfi18ndc(translationDomain, "@info:tooltip",
                               "Signing your message provides cryptographic confirmation that you really are the sender of this message.")
                          .toString());
    group->setAlignment(Qt::AlignLeft);
    auto *layout = new QVBoxLayout(group);

    // One row per protocol: further signing keys of that protocol are not offered.
    const auto addRow = [&](GpgME::Protocol protocol) {
        if (mAllowMixed) {
            layout->addWidget(createProtocolLabel(protocol));
        }
        // The preferred solution comes first and the alternative only fills a gap. With an OpenPGP
        // key preferred and an S/MIME key as the alternative, each protocol's row gets its own
        // key.
        GpgME::Key key = firstKeyOf(preferredKeys, protocol);
        if (key.isNull()) {
            key = firstKeyOf(alternativeKeys, protocol);
        }
        if (!key.isNull()) {
            qCDebug(TAMBER_LOG) << "setSigningKeys - creating signing combo for" << key;
            layout->addWidget(createSigningComboWidget(mSender, key, GpgME::UnknownProtocol));
        } else {
            qCDebug(TAMBER_LOG) << (protocol == GpgME::OpenPGP ? "setSigningKeys - creating signing combo for OpenPGP key"
                                                               : "setSigningKeys - creating signing combo for S/MIME key");
            layout->addWidget(createSigningComboWidget(mSender, GpgME::Key(), protocol));
        }
    };
    if (mForcedProtocol != GpgME::CMS) {
        addRow(GpgME::OpenPGP);
    }
    if (mForcedProtocol != GpgME::OpenPGP) {
        addRow(GpgME::CMS);
    }
    mScrollLayout->addWidget(group);
}

// Builds one box for the sender and, if there is anyone else, one for the other recipients. The
// recipients are taken from the keys of preferredKeys, so an address without a key must still be
// present there with an empty list to get a row.
void NewKeyApprovalDialog::Private::buildEncryptionBoxes(GpgME::Protocol preferredProtocol, const QMap<QString, std::vector<GpgME::Key>> &preferredKeys,
                                                         GpgME::Protocol alternativeProtocol,
                                                         const QMap<QString, std::vector<GpgME::Key>> &alternativeKeys)
{
    auto *selfBox = new QGroupBox(zfi18ndc(translationDomain, "Encrypt to self (email address):", "Encrypt to self (%1):").subs(mSender).toString());
    selfBox->setObjectName(QStringLiteral("encrypt-to-self box"));
    selfBox->setAlignment(Qt::AlignLeft);
    auto *selfGrid = new QGridLayout(selfBox);
    // value() returns an empty list for a missing sender, so the box is built in any case and then
    // holds empty rows to choose from.
    setEncryptionKeys(mSender, preferredProtocol, preferredKeys.value(mSender), alternativeProtocol, alternativeKeys.value(mSender), selfGrid);
    selfGrid->setColumnStretch(1, -1);
    mScrollLayout->addWidget(selfBox);

    const QStringList addresses = preferredKeys.keys();
    // Checked beforehand so that a message to oneself does not show an empty box for others.
    if (std::any_of(addresses.begin(), addresses.end(), [this](const QString &address) {
            return address != mSender;
        })) {
        auto *othersBox = new QGroupBox(zfi18nd(translationDomain, "Encrypt to others:").toString());
        othersBox->setObjectName(QStringLiteral("encrypt-to-others box"));
        othersBox->setAlignment(Qt::AlignLeft);
        auto *othersGrid = new QGridLayout(othersBox);
        for (auto it = preferredKeys.cbegin(); it != preferredKeys.cend(); ++it) {
            if (it.key() == mSender) {
                continue;
            }
            setEncryptionKeys(it.key(), preferredProtocol, it.value(), alternativeProtocol, alternativeKeys.value(it.key()), othersGrid);
        }
        othersGrid->setColumnStretch(1, -1);
        mScrollLayout->addWidget(othersBox);
    }
    mScrollLayout->addStretch(-1);
}

// Adds the rows of one address to the grid. The sender gets rows per protocol, drawn from both
// solutions; other recipients get a label with the address and then rows for the preferred and the
// alternative keys.
void NewKeyApprovalDialog::Private::setEncryptionKeys(const QString &address, GpgME::Protocol preferredProtocol,
                                                      const std::vector<GpgME::Key> &preferredKeys, GpgME::Protocol alternativeProtocol,
                                                      const std::vector<GpgME::Key> &alternativeKeys, QGridLayout *grid)
{
    const auto addLabel = [grid](QLabel *label) {
        // rowCount() is one past the last row, so each label or combo starts a new row. An empty
        // grid already reports 1, which leaves row 0 unused.
        grid->addWidget(label, grid->rowCount(), 0);
    };
    const bool isSender = address == mSender;
    const auto addRow = [this, grid, &address, isSender](const GpgME::Key &key, GpgME::Protocol protocol) {
        if (!key.isNull()) {
            qCDebug(TAMBER_LOG) << "setEncryptionKeys -" << address << "- creating encryption combo for" << key;
        } else if (isSender) {
            qCDebug(TAMBER_LOG) << "setEncryptionKeys -" << address
                                << (protocol == GpgME::OpenPGP ? "- creating encryption combo for OpenPGP key"
                                                               : "- creating encryption combo for S/MIME key");
        } else if (protocol == GpgME::UnknownProtocol) {
            qCDebug(TAMBER_LOG) << "setEncryptionKeys -" << address << "- creating encryption combo for any key";
        } else {
            qCDebug(TAMBER_LOG) << "setEncryptionKeys -" << address << "- creating encryption combo for" << Formatting::displayName(protocol)
                                << "key";
        }
        grid->addWidget(createEncryptionComboWidget(address, key, protocol), grid->rowCount(), 0, 1, 2);
    };

    if (isSender) {
        // Sorts the sender's keys by their own protocol, whichever solution they come from. With
        // two OpenPGP keys and no S/MIME key, and nothing forced, this gives two OpenPGP rows and
        // one empty S/MIME row.
        const auto addOwnRows = [&](GpgME::Protocol protocol) {
            if (mAllowMixed) {
                addLabel(createProtocolLabel(protocol));
            }
            for (const std::vector<GpgME::Key> *keys : {&preferredKeys, &alternativeKeys}) {
                for (const GpgME::Key &key : *keys) {
                    if (key.protocol() == protocol) {
                        addRow(key, protocol);
                    }
                }
            }
            // The empty row lets the user pick a key for this protocol, or generate one in the
            // case of OpenPGP.
            if (!hasKeyOf(preferredKeys, protocol) && !hasKeyOf(alternativeKeys, protocol)) {
                addRow(GpgME::Key(), protocol);
            }
        };
        // A forced protocol drops the other one's rows altogether instead of hiding them, as there
        // is no button that could bring them back.
        if (mForcedProtocol != GpgME::CMS) {
            addOwnRows(GpgME::OpenPGP);
        }
        if (mForcedProtocol != GpgME::OpenPGP) {
            addOwnRows(GpgME::CMS);
        }
        return;
    }

    auto *addressLabel = new QLabel(address);
    // The address comes from outside: never read it as rich text.
    addressLabel->setTextFormat(Qt::PlainText);
    addLabel(addressLabel);
    for (const GpgME::Key &key : preferredKeys) {
        addRow(key, preferredProtocol);
    }
    for (const GpgME::Key &key : alternativeKeys) {
        addRow(key, alternativeProtocol);
    }
    // In mixed mode one key of either protocol serves the recipient, so an empty row is needed
    // only if both lists are empty.
    if (mAllowMixed) {
        if (preferredKeys.empty() && alternativeKeys.empty()) {
            addRow(GpgME::Key(), GpgME::UnknownProtocol);
        }
    } else {
        // Without mixing, each format needs a row of its own, because only the rows of the checked
        // format are shown. Say OpenPGP is preferred without a key and S/MIME is the alternative
        // with one: the S/MIME row comes from the loop above and an empty OpenPGP row is added
        // here.
        if (preferredKeys.empty()) {
            addRow(GpgME::Key(), preferredProtocol);
        }
        // UnknownProtocol stands for "no alternative", for which no empty row is added.
        if (alternativeProtocol != GpgME::UnknownProtocol && alternativeKeys.empty()) {
            addRow(GpgME::Key(), alternativeProtocol);
        }
    }
}

// Shows the rows that fit the checked format and hides the others. Hiding does not reset a combo,
// so going back to the earlier format brings back the earlier choice.
void NewKeyApprovalDialog::Private::applyProtocolChoice()
{
    const int id = mFormatButtons->checkedId();
    // With both formats, or with no button checked, keys of either protocol are admitted.
    const std::shared_ptr<const KeyFilter> &othersFilter = id == GpgME::OpenPGP ? ApprovalKeyFilters::openPGPFilter()
        : id == GpgME::CMS                                                       ? ApprovalKeyFilters::smimeFilter()
                                                                                 : ApprovalKeyFilters::encryptFilter();
    for (KeySelectionCombo *combo : std::as_const(mSigningCombos)) {
        ComboWidget *row = rowOf(combo);
        if (!row) {
            qCDebug(TAMBER_LOG) << "Failed to find signature combo widget";
            continue;
        }
        row->setVisible(rowShownFor(row, id));
    }
    for (KeySelectionCombo *combo : std::as_const(mEncCombos)) {
        ComboWidget *row = rowOf(combo);
        if (!row) {
            qCDebug(TAMBER_LOG) << "Failed to find combo widget";
            continue;
        }
        row->setVisible(rowShownFor(row, id));
        // The sender's rows keep the filters of their protocols.
        if (row->isVisible() && combo->property("address").toString() != mSender) {
            // Rows without a fixed protocol stay visible when the format changes, so it is the
            // filter that has to narrow their keys to that format.
            combo->setKeyFilter(othersFilter);
        }
    }
    const QList<QLabel *> labels = q->findChildren<QLabel *>(QStringLiteral("protocol label"));
    for (QLabel *label : labels) {
        // The labels tell the sender's rows of the two protocols apart, which is needed only while
        // both are shown.
        label->setVisible(id == GpgME::UnknownProtocol);
    }
}

// Hidden rows are passed over: a request for a new OpenPGP key must not turn OK into "Generate"
// while S/MIME is chosen. Returns null when no visible row asks for a key.
KeySelectionCombo *NewKeyApprovalDialog::Private::findGeneratingCombo() const
{
    const auto it = std::find_if(mAllCombos.cbegin(), mAllCombos.cend(), [](const KeySelectionCombo *combo) {
        return combo->isVisible() && currentItem(combo) == ApprovalItem::Generate;
    });
    return it == mAllCombos.cend() ? nullptr : *it;
}

// Works out the text, state and compliance look of the OK button from the visible rows. It reads
// the widgets afresh each time, so it may be called after any change, but the button, the format
// group and the compliance label must exist by then.
void NewKeyApprovalDialog::Private::refreshOkButton()
{
    // The button box's own text, taken once: later the button may read "Generate".
    static const QString okText = mOkButton->text();

    const bool generating = findGeneratingCombo() != nullptr;
    // Stays true when no visible encryption row is found, so OK is then disabled for a message to
    // be encrypted. One row with a choice other than "No key" is enough to clear it: of two
    // recipients, one may go without a key, but not both.
    bool allNoKey = true;
    bool allUsable = true;
    for (const KeySelectionCombo *combo : std::as_const(mEncCombos)) {
        if (!combo->isVisible()) {
            continue;
        }
        if (currentItem(combo) != ApprovalItem::NoKey) {
            allNoKey = false;
        }
        const GpgME::Key key = combo->currentKey();
        // A row without a key does not count as unusable here; a key that cannot encrypt blocks OK
        // even if the other rows are fine.
        if (!key.isNull() && !canBeUsedForEncryption(key)) {
            allUsable = false;
        }
    }

    if (generating) {
        // Generation comes before the checks on the encryption rows, since the missing key is just
        // what OK is about to create.
        mOkButton->setEnabled(true);
        mOkButton->setText(zfi18nd(translationDomain, "Generate").toString());
    } else {
        // A message that is only signed is not held back by any encryption row, nor by the choice
        // not to sign.
        mOkButton->setEnabled(!mEncrypt || (allUsable && !allNoKey));
        mOkButton->setText(okText);
    }

    if (!DeVSCompliance::isActive()) {
        return;
    }

    const int id = mFormatButtons->checkedId();
    // Starts from the state of the installation as a whole; the keys can only lower it. One
    // visible key that does not comply settles the matter, so the loop stops there.
    bool compliant = DeVSCompliance::isCompliant();
    if (compliant) {
        for (const KeySelectionCombo *combo : std::as_const(mAllCombos)) {
            if (!combo->isVisible()) {
                continue;
            }
            const GpgME::Key key = combo->currentKey();
            // With a single format chosen, a key of the other protocol has no say in the verdict.
            if (key.isNull() || (id != GpgME::UnknownProtocol && key.protocol() != id)) {
                continue;
            }
            if (!DeVSCompliance::keyIsCompliant(key)) {
                compliant = false;
                break;
            }
        }
    }

    const bool notSigning = std::any_of(mSigningCombos.cbegin(), mSigningCombos.cend(), [](const KeySelectionCombo *combo) {
        return combo->isVisible() && currentItem(combo) == ApprovalItem::NoKey;
    });
    // One visible signing row set to "Do not sign" removes the mark, whatever the other rows hold.
    // Icon and style are reset because decorate() may have set them on an earlier pass.
    if (notSigning) {
        mOkButton->setIcon(ZfStandardGuiItem::ok().icon());
        mOkButton->setStyleSheet(QString());
        mComplianceLabel->setVisible(false);
    } else {
        DeVSCompliance::decorate(mOkButton, compliant);
        mComplianceLabel->setVisible(true);
    }
    mComplianceLabel->setText(DeVSCompliance::name(compliant));
}

// Decides anew on each click. Finishing a generation does not accept the dialog by itself: the
// user sees the new key in its row and has to press OK again.
void NewKeyApprovalDialog::Private::handleOk()
{
    if (KeySelectionCombo *combo = findGeneratingCombo()) {
        startKeyGeneration(combo);
    } else {
        acceptIfReady();
    }
}

// Accepts the dialog with the keys of the visible rows, unless a failed generation has yet to be
// reported or a job is still on the list. In both cases the dialog stays open.
void NewKeyApprovalDialog::Private::acceptIfReady()
{
    if (mLastError.code() != 0) {
        const GpgME::Error error = mLastError;
        // Shown once: the user has seen it and chose a way without the new key, which OK must allow.
        mLastError = GpgME::Error();
        mRunningJobs.clear();
        ZfMessageBox::error(q, Formatting::errorAsString(error), zfi18ndc(translationDomain, "@title:window", "Operation Failed").toString());
        return;
    }
    // After a successful generation the job stays listed until the combo has finished its key
    // listing, so OK cannot take the row's choice before the new key has had a chance to appear.
    if (!mRunningJobs.empty()) {
        return;
    }

    // No button is checked only when neither the resolver nor the user chose a format; the keys
    // then belong to the rows shown for every format, which a mixed solution describes.
    const int id = mFormatButtons->checkedId();
    mAcceptedResult.protocol = id == GpgME::OpenPGP ? GpgME::OpenPGP : id == GpgME::CMS ? GpgME::CMS : GpgME::UnknownProtocol;
    // The result is built from nothing, so that no key from the solutions passed in or from an
    // earlier attempt gets in.
    mAcceptedResult.signingKeys.clear();
    mAcceptedResult.encryptionKeys.clear();
    for (const KeySelectionCombo *combo : std::as_const(mEncCombos)) {
        const GpgME::Key key = combo->currentKey();
        if (combo->isVisible() && !key.isNull()) {
            // Rows with the same address add to one list: a sender with two visible OpenPGP rows
            // has the message encrypted to both keys. An address whose rows hold no key has no
            // entry at all.
            mAcceptedResult.encryptionKeys[combo->property("address").toString()].push_back(key);
        }
    }
    for (const KeySelectionCombo *combo : std::as_const(mSigningCombos)) {
        const GpgME::Key key = combo->currentKey();
        if (combo->isVisible() && !key.isNull()) {
            mAcceptedResult.signingKeys.push_back(key);
        }
    }
    q->accept();
}

// Starts creating an OpenPGP key pair for the address of the given combo and returns at once; the
// outcome arrives in processKeyGenerationResult().
void NewKeyApprovalDialog::Private::startKeyGeneration(KeySelectionCombo *combo)
{
    // One job at a time. handleKeyGenResult() relies on this when it takes the first job of the
    // list as the one that has reported.
    if (!mRunningJobs.empty()) {
        return;
    }
    const QString address = combo->property("address").toString();
    QGpgME::Protocol *protocol = QGpgME::openpgp();
    QGpgME::QuickJob *job = protocol ? protocol->quickJob() : nullptr;
    // Without a backend nothing is changed: the row still asks for a new key, and the user can
    // choose something else.
    if (!job) {
        qCWarning(TAMBER_LOG) << "No OpenPGP backend: cannot generate a key for" << address;
        return;
    }

    auto *progress = new ProgressDialog(job,
                                        zfi18nd(translationDomain, "Generating key for '%1'...").subs(address).toString() + QStringLiteral("\n\n")
                                            + zfi18nd(translationDomain, "This can take several minutes.").toString(),
                                        q);
    progress->setWindowFlags(progress->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    progress->setWindowTitle(zfi18ndc(translationDomain, "@title:window", "Key generation").toString());
    // Blocks input to the approval dialog while the progress window is open, so the rows are not
    // changed under the running job.
    progress->setModal(true);
    progress->setAutoClose(true);
    progress->setMinimumDuration(0);
    progress->setValue(0);

    mRunningJobs.push_back(job);
    // The key generation result is the job's own: the engine context keeps none for a quick creation.
    const QMetaObject::Connection connection = QObject::connect(job, &QGpgME::QuickJob::result, q, [this, job, combo]() {
        processKeyGenerationResult(job->keyGenerationResult(), job, combo);
    });
    // The old-style slot receives neither the job nor the combo, so handleKeyGenResult() has to
    // find both again.
    if (!connection) {
        qCWarning(TAMBER_LOG) << "new-style connect failed; connecting to QGpgME::QuickJob::result the old way";
        QObject::connect(job, SIGNAL(result(GpgME::Error)), q, SLOT(handleKeyGenResult()));
    }
    // Started last, once the job is listed and its result signal is connected, so that no result
    // can be missed.
    job->startCreate(address, QByteArray(), QDateTime(), GpgME::Key(), 0);
}

// Takes in the outcome of a generation. On failure the job is dropped and the error kept for
// acceptIfReady(); on success the new key becomes the default of the rows that asked for one, and
// their keys are listed again.
void NewKeyApprovalDialog::Private::processKeyGenerationResult(const GpgME::KeyGenerationResult &result, QGpgME::Job *job,
                                                               KeySelectionCombo *combo)
{
    mLastError = result.error();
    if (mLastError.code() != 0) {
        mRunningJobs.removeAll(job);
        return;
    }
    if (combo) {
        // Connected before refreshKeys() below, so the end of the listing is noticed even if it
        // comes at once. It fires a single time: the job is known only by its pointer, and a later
        // listing could otherwise remove a new job that happens to have the same address in
        // memory.
        QObject::connect(
            combo, &KeySelectionCombo::keyListingFinished, q,
            [this, job]() {
                mRunningJobs.removeAll(job);
            },
            Qt::SingleShotConnection);
    } else {
        // Without a combo there is no listing to wait for, so the job is released straight away.
        mRunningJobs.removeAll(job);
    }
    const QString fingerprint = QString::fromLatin1(result.fingerprint());
    for (KeySelectionCombo *each : std::as_const(mAllCombos)) {
        // Rows other than the one that started the job are served too: if the sender's signing and
        // encryption rows both ask for a new key, one generation fills both. Hidden rows are
        // included.
        if (currentItem(each) == ApprovalItem::Generate) {
            each->setDefaultKey(fingerprint, GpgME::OpenPGP);
            each->refreshKeys();
        }
    }
}

NewKeyApprovalDialog::NewKeyApprovalDialog(bool encrypt, bool sign, const QString &sender, KeyResolver::Solution preferredSolution,
                                           KeyResolver::Solution alternativeSolution, bool allowMixed, GpgME::Protocol forcedProtocol,
                                           QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , d(std::make_unique<Private>(this, encrypt, sign, forcedProtocol, sender, allowMixed))
{
    d->mGenerateTooltip = zfi18ndc(translationDomain,
                                   "@info:tooltip for a 'Generate new key pair' action in a combobox when a user does not yet have an OpenPGP or "
                                   "S/MIME key.",
                                   "Generate a new key using your email address.<br/><br/>The key is necessary to decrypt and sign emails. You will "
                                   "be asked for a passphrase to protect this key and the protected key will be stored in your home directory.")
                              .toString();
    d->mMainLayout = new QVBoxLayout;

    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    d->mOkButton = buttonBox->button(QDialogButtonBox::Ok);
    d->mOkButton->setObjectName(QStringLiteral("ok button"));
    connect(buttonBox, &QDialogButtonBox::accepted, this, [this]() {
        d->handleOk();
    });
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    d->mScrollArea = new ZfAdjustingScrollArea(this);
    auto *scrollWidget = new QWidget;
    d->mScrollLayout = new QVBoxLayout(scrollWidget);
    d->mScrollLayout->setContentsMargins(0, 0, 0, 0);
    d->mScrollArea->setWidget(scrollWidget);
    d->mScrollArea->setWidgetResizable(true);
    d->mScrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    d->mScrollArea->setFrameStyle(0);

    setWindowTitle(zfi18ndc(translationDomain, "@title:window", "Security approval").toString());

    d->mFormatButtons = new QButtonGroup(this);
    auto *formatBox = new QGroupBox(zfi18ndc(translationDomain, "@title:group", "Crypto Protocol:").toString());
    auto *formatLayout = new QHBoxLayout(formatBox);
    const auto addFormatButton = [&](const char *text, const char *objectName, const char *toolTip, GpgME::Protocol id) {
        auto *button = new QRadioButton(zfi18ndc(translationDomain, "@option:radio", text).toString());
        button->setObjectName(QLatin1String(objectName));
        button->setToolTip(zfxi18ndc(translationDomain, "@info:tooltip", toolTip).toString());
        formatLayout->addWidget(button);
        // The protocol value itself is the button's ID, which is why checkedId() can be compared
        // with GpgME::Protocol values throughout.
        d->mFormatButtons->addButton(button, id);
    };
    if (forcedProtocol == GpgME::OpenPGP || forcedProtocol == GpgME::UnknownProtocol) {
        addFormatButton("OpenPGP", "openpgp button",
                        "Compose the message in OpenPGP format. This implies that only OpenPGP encryption keys can be selected.", GpgME::OpenPGP);
    }
    if (forcedProtocol == GpgME::CMS || forcedProtocol == GpgME::UnknownProtocol) {
        addFormatButton("S/MIME", "smime button",
                        "Compose the message in S/MIME format. This implies that only S/MIME encryption keys can be selected.", GpgME::CMS);
    }
    if (allowMixed) {
        addFormatButton("Both OpenPGP and S/MIME", "both protocols button",
                        "Compose two separate messages, one encrypted for recipients with OpenPGP keys, and another for recipients with S/MIME "
                        "keys. This allows to mix both types of keys, but may make it more difficult for recipients to reply to all addressees.",
                        GpgME::UnknownProtocol);
    }
    d->mMainLayout->addWidget(formatBox);

    if (forcedProtocol == GpgME::UnknownProtocol) {
        // There may be no button for the proposed protocol, for instance UnknownProtocol when
        // mixing is not allowed. No button is then checked and the user has to choose.
        if (QAbstractButton *button = d->mFormatButtons->button(preferredSolution.protocol)) {
            button->setChecked(true);
        }
    } else {
        // The forced protocol's button was added above, so button() finds it here. The hidden box
        // stays in use, because checkedId() is still the source for the format.
        d->mFormatButtons->button(forcedProtocol)->setChecked(true);
        formatBox->setVisible(false);
        auto *formatLabel = new QLabel(forcedProtocol == GpgME::CMS
                                           ? zfi18ndc(translationDomain, "@info", "The message will be composed in S/MIME format.").toString()
                                           : zfi18ndc(translationDomain, "@info", "The message will be composed in OpenPGP format.").toString());
        d->mMainLayout->addWidget(formatLabel);
    }

    // Connected only after the initial setChecked(): at that point there are no rows and no
    // compliance label yet, and refreshOkButton() would need the label.
    connect(d->mFormatButtons, &QButtonGroup::idToggled, this, [this]() {
        d->applyProtocolChoice();
        d->refreshOkButton();
    });
    // The button's icon and style are set by hand, so they are set again when the palette changes.
    connect(&d->appPaletteWatcher, &ApplicationPaletteWatcher::paletteChanged, this, [this]() {
        d->refreshOkButton();
    });

    d->mMainLayout->addWidget(d->mScrollArea);

    d->mComplianceLabel = new QLabel;
    d->mComplianceLabel->setVisible(false);
    d->mComplianceLabel->setObjectName(QStringLiteral("compliance label"));

    auto *bottomLayout = new QHBoxLayout;
    bottomLayout->addWidget(d->mComplianceLabel);
    bottomLayout->addWidget(buttonBox);
    d->mMainLayout->addLayout(bottomLayout);
    setLayout(d->mMainLayout);

    // Signing rows are built first, which puts their box on top and makes them the first
    // candidates in findGeneratingCombo().
    if (sign) {
        d->setSigningKeys(preferredSolution.signingKeys, alternativeSolution.signingKeys);
    }
    if (encrypt) {
        // With mixing allowed, UnknownProtocol is passed for both solutions, so the recipients'
        // rows are not bound to a format. The sender's rows go by the protocol of each key
        // instead.
        d->buildEncryptionBoxes(allowMixed ? GpgME::UnknownProtocol : preferredSolution.protocol, preferredSolution.encryptionKeys,
                                allowMixed ? GpgME::UnknownProtocol : alternativeSolution.protocol, alternativeSolution.encryptionKeys);
    }

    // Runs once all rows exist, as the format was checked before the handler was connected and
    // before there was anything to show or hide.
    d->applyProtocolChoice();
    d->refreshOkButton();

    if (const QScreen *screen = this->screen()) {
        const QSize available = screen->size();
        // A third of the screen in width and at most half of it in height: on 1920 by 1080 that is
        // 640 wide and no more than 540 high. Longer lists scroll inside the scroll area.
        resize(available.width() / 3, std::min(available.height() / 2, sizeHint().height()));
    }
}

NewKeyApprovalDialog::~NewKeyApprovalDialog() = default;

// Meaningful after the dialog was accepted; before that, or after a cancel, it holds no keys.
KeyResolver::Solution NewKeyApprovalDialog::result() const
{
    return d->mAcceptedResult;
}

// The fallback slot for the old-style connection in startKeyGeneration(). It rebuilds the missing
// arguments: the job is the first and only one on the list, and the combo is the visible row that
// still asks for a new key, or null if there is none.
void NewKeyApprovalDialog::handleKeyGenResult()
{
    if (d->mRunningJobs.empty()) {
        qCWarning(TAMBER_LOG) << "handleKeyGenResult"
                              << "No running job";
        return;
    }
    QGpgME::Job *job = d->mRunningJobs.front();
    const auto *quickJob = qobject_cast<QGpgME::QuickJob *>(job);
    d->processKeyGenerationResult(quickJob ? quickJob->keyGenerationResult() : GpgME::KeyGenerationResult(), job, d->findGeneratingCombo());
}
}
