/*
 * Lays out a grid with the sender's keys on top and three rows per recipient, and reads the
 * widgets back on request. The constructor fills everything from the given items, remembering per
 * recipient the address, the key requester and the preference box. The user's edits live only in
 * these widgets, so items() and senderKeys() collect the state at the moment of the call. The
 * preference boxes also set a flag when the user picks an entry.
 */
#include "resolver/keyapprovaldialog.h"

#include "environment/i18n_p.h"
#include "widgets/keyrequester.h"

#include <zf/zfseparator.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace Tamber
{
namespace
{
// Both protocols, for the requesters.
constexpr unsigned int allProtocols = 3;

// The sender's row and the recipients' rows share these settings, so both take keys of either
// protocol.
EncryptionKeyRequester *createRequester(QWidget *parent)
{
    return new EncryptionKeyRequester(true, allProtocols, parent, true, true);
}

QComboBox *createPreferenceBox(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(false);
    // The index is the EncryptionPreference value.
    box->addItem(zfxi18nd(translationDomain, "<placeholder>none</placeholder>").toString());
    // The entries must keep the order of the enum, because items() casts the index back to a
    // preference. An entry inserted in the middle would shift the meaning of those after it.
    box->addItem(zfi18nd(translationDomain, "Never Encrypt with This Key").toString());
    box->addItem(zfi18nd(translationDomain, "Always Encrypt with This Key").toString());
    box->addItem(zfi18nd(translationDomain, "Encrypt Whenever Encryption is Possible").toString());
    box->addItem(zfi18nd(translationDomain, "Always Ask").toString());
    box->addItem(zfi18nd(translationDomain, "Ask Whenever Encryption is Possible").toString());
    return box;
}

// Maps a value outside the enum's range to "none", both for a preference the host passes in and
// for the index -1 of a box without a selection. The result can therefore serve as an index and be
// cast to the enum.
int indexOfPreference(int preference)
{
    return preference >= EncryptionNever && preference <= EncryptionAskWhenPossible ? preference : EncryptionNoPreference;
}
}

// The addresses, requesters and preferences run in parallel: position i in each belongs to
// recipient i. The widgets belong to their Qt parents, and the pointers here only refer to them.
class KeyApprovalDialog::Private
{
public:
    EncryptionKeyRequester *senderRequester = nullptr;
    QStringList addresses;
    std::vector<EncryptionKeyRequester *> requesters;
    std::vector<QComboBox *> preferences;
    // Stays true once set; going back to the first entry does not clear it.
    bool prefsChanged = false;
};

KeyApprovalDialog::KeyApprovalDialog(const std::vector<Item> &recipients, const std::vector<GpgME::Key> &sender, QWidget *parent)
    : QDialog(parent)
    , d(std::make_unique<Private>())
{
    setWindowTitle(zfi18ndc(translationDomain, "@title:window", "Encryption Key Approval").toString());

    auto *mainLayout = new QVBoxLayout(this);
    auto *page = new QFrame(this);
    mainLayout->addWidget(page);

    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *okButton = buttonBox->button(QDialogButtonBox::Ok);
    okButton->setDefault(true);
    okButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    mainLayout->addWidget(buttonBox);

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(new QLabel(zfi18ndc(translationDomain, "@label:textbox", "The following keys will be used for encryption:").toString(), page));

    auto *scrollArea = new QScrollArea(page);
    // Lets the view follow the width of the scroll area; otherwise it would keep its own size and
    // the stretched second column would gain nothing.
    scrollArea->setWidgetResizable(true);
    pageLayout->addWidget(scrollArea);
    auto *view = new QWidget(scrollArea->viewport());
    auto *grid = new QGridLayout(view);
    grid->setColumnStretch(1, 1);
    // The layout has to be on the view before this call, since Qt does not show a widget whose
    // layout is added afterwards.
    scrollArea->setWidget(view);

    // With sender keys, row 0 holds them, row 1 the separator, and the first recipient takes rows
    // 2 to 4, the next 5 to 7. Without them the first recipient starts at row 0.
    int row = 0;
    if (!sender.empty()) {
        grid->addWidget(new QLabel(zfi18ndc(translationDomain, "@label:textbox", "Your keys:").toString(), view), row, 0);
        d->senderRequester = createRequester(view);
        d->senderRequester->setKeys(sender);
        grid->addWidget(d->senderRequester, row, 1);
        ++row;
        grid->addWidget(new ZfSeparator(Qt::Horizontal, view), row, 0, 1, 2);
        ++row;
    }

    for (const Item &item : recipients) {
        grid->addWidget(new QLabel(zfi18ndc(translationDomain, "@label:textbox", "Recipient:").toString(), view), row, 0);
        auto *addressLabel = new QLabel(item.address, view);
        // The address comes from outside: never read it as rich text.
        addressLabel->setTextFormat(Qt::PlainText);
        grid->addWidget(addressLabel, row, 1);
        d->addresses.push_back(item.address);
        ++row;

        grid->addWidget(new QLabel(zfi18ndc(translationDomain, "@label:textbox", "Encryption keys:").toString(), view), row, 0);
        EncryptionKeyRequester *requester = createRequester(view);
        requester->setKeys(item.keys);
        grid->addWidget(requester, row, 1);
        d->requesters.push_back(requester);
        ++row;

        grid->addWidget(new QLabel(zfi18ndc(translationDomain, "@label:textbox", "Encryption preference:").toString(), view), row, 0);
        QComboBox *box = createPreferenceBox(view);
        box->setCurrentIndex(indexOfPreference(item.preference));
        grid->addWidget(box, row, 1);
        // The activated signal comes only from a choice by the user, so the setCurrentIndex()
        // above does not count as a change.
        connect(box, &QComboBox::activated, this, &KeyApprovalDialog::slotPrefsChanged);
        d->preferences.push_back(box);
        ++row;
    }

    // Taken after the rows are in place, so that the hint covers them. On a screen of 1920 x 1080
    // the dialog opens at no more than 1440 x 945, and longer lists scroll.
    QSize size = sizeHint();
    if (const QScreen *screen = this->screen()) {
        const QRect geometry = screen->geometry();
        size.setWidth(std::min(size.width(), geometry.width() * 3 / 4));
        size.setHeight(std::min(size.height(), geometry.height() * 7 / 8));
    }
    resize(size);
}

KeyApprovalDialog::~KeyApprovalDialog() = default;

std::vector<GpgME::Key> KeyApprovalDialog::senderKeys() const
{
    return d->senderRequester ? d->senderRequester->keys() : std::vector<GpgME::Key>();
}

std::vector<KeyApprovalDialog::Item> KeyApprovalDialog::items() const
{
    std::vector<Item> result;
    result.reserve(d->addresses.size());
    for (int i = 0; i < d->addresses.size(); ++i) {
        const int index = d->preferences[i]->currentIndex();
        result.emplace_back(d->addresses[i], d->requesters[i]->keys(), static_cast<EncryptionPreference>(indexOfPreference(index)));
    }
    return result;
}

bool KeyApprovalDialog::preferencesChanged() const
{
    return d->prefsChanged;
}

void KeyApprovalDialog::slotPrefsChanged()
{
    d->prefsChanged = true;
}
}
