// The columns, list options and item data roles shared by the key list models, their proxies and
// the views and combo boxes built on them. The numbers are fixed: hosts store column layouts and
// ask for roles by number.
#pragma once

#include <gpgme++/key.h>

#include <QMetaType>
#include <Qt>

namespace Tamber
{
// Roles beside Qt's standard ones.
enum ItemDataRole {
    FingerprintRole = 241, // the key's primary fingerprint (QString), any column
    KeyRole = 242,         // the GpgME::Key, any column
    GroupRole = 243,       // the KeyGroup, any column of a group row
    UserIDRole = 244,      // a GpgME::UserID; only proxies that show user IDs answer it
    ClipboardRole = Qt::UserRole + 255, // the text of a cell for copying (raw IDs, otherwise the display text)
};

namespace KeyList
{
// What a model that follows the key cache shows.
enum Options {
    AllCachedKeys = 0,  // all keys, no groups
    OnlySecretKeys = 1, // the keys with a secret part, no groups
    KeysAndGroups = 2,  // all keys and the cache's groups
};

enum Columns {
    NameColumn = 0,
    EMailColumn,
    ValidFromColumn,
    ValidUntilColumn,
    ProtocolColumn,
    KeyIDColumn,
    FingerprintColumn,
    IssuerColumn,
    SerialNumberColumn,
    CertificationTrustColumn,
    OriginColumn,
    LastUpdateColumn,
    StatusColumn,
    SummaryColumn, // a one-line description; has no header text
    TagsColumn,
    AlgorithmColumn,
    KeygripColumn,

    NumColumns,
};
}
}

// Carried by UserIDRole.
Q_DECLARE_METATYPE(GpgME::UserID)
