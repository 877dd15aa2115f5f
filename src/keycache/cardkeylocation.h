// A smart card that holds the secret part of a subkey, as gpg-agent notes it in the key's file.
#pragma once

#include <QString>

namespace Tamber
{
struct CardKeyLocation {
    // The card's full serial number.
    QString cardSerialNumber;
    // The serial number as the card's owner reads it on the card; may be empty.
    QString cardDisplaySerialNumber;
    // The key's slot on the card, e.g. "OPENPGP.1".
    QString cardKeyReference;
};
}
