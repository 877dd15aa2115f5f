/*
 * Edits numbers in a spin box, and also flags that may be given several times, shown as a count.
 * The kind is settled once at construction and decides the range as well as which getter and
 * setter of the option are used.
 */
#include "backendconfig/cryptoconfigentryspinbox_p.h"

#include <qgpgme/cryptoconfig.h>

#include <QSpinBox>

#include <algorithm>
#include <limits>

namespace Tamber
{
namespace
{
// A flag that is a list counts its repetitions: set three times, it shows as 3. Whatever is
// neither that nor unsigned is treated as a signed number.
int kindOf(const QGpgME::CryptoConfigEntry *entry)
{
    if (entry->argType() == QGpgME::CryptoConfigEntry::ArgType_None && entry->isList()) {
        return CryptoConfigEntrySpinBox::ListOfNone;
    }
    if (entry->argType() == QGpgME::CryptoConfigEntry::ArgType_UInt) {
        return CryptoConfigEntrySpinBox::UInt;
    }
    return CryptoConfigEntrySpinBox::Int;
}

// The spin box holds an int; larger unsigned values show as its maximum.
int clampedToInt(unsigned int value)
{
    // The comparison is unsigned, so the cast cannot turn negative: 3000000000 becomes 2147483647.
    return static_cast<int>(std::min<unsigned int>(value, std::numeric_limits<int>::max()));
}
}

CryptoConfigEntrySpinBox::CryptoConfigEntrySpinBox(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry, const QString &entryName,
                                                   QGridLayout *layout, QWidget *widget)
    : CryptoConfigEntryGUI(module, entry, entryName)
    , mKind(kindOf(entry))
    , mSpinBox(new QSpinBox(widget))
{
    addRow(layout, widget, mSpinBox, description());
    // Read-only options get the range too: with the widget's default range of 0 to 99 a locked
    // value such as a cache time of 600 seconds would show as 99.
    mSpinBox->setRange(mKind == Int ? std::numeric_limits<int>::min() : 0, std::numeric_limits<int>::max());
    if (!isReadOnly()) {
        // Connected after the range is set, so a value moved by the new range does not count as an
        // edit.
        connect(mSpinBox, &QSpinBox::valueChanged, this, &CryptoConfigEntrySpinBox::slotChanged);
    }
}

void CryptoConfigEntrySpinBox::doSave()
{
    const int value = mSpinBox->value();
    switch (mKind) {
    case Int:
        mEntry->setIntValue(value);
        break;
    case UInt:
        // A negative number would wrap in the cast, -1 to 4294967295 with a 32-bit int; the lower
        // bound holds even if the range is changed.
        mEntry->setUIntValue(static_cast<unsigned int>(std::max(value, 0)));
        break;
    case ListOfNone:
        mEntry->setNumberOfTimesSet(static_cast<unsigned int>(std::max(value, 0)));
        break;
    }
}

void CryptoConfigEntrySpinBox::doLoad()
{
    // Uses the same kinds as doSave(), so a new kind needs a branch in both.
    switch (mKind) {
    case Int:
        mSpinBox->setValue(mEntry->intValue());
        break;
    case UInt:
        mSpinBox->setValue(clampedToInt(mEntry->uintValue()));
        break;
    case ListOfNone:
        mSpinBox->setValue(clampedToInt(mEntry->numberOfTimesSet()));
        break;
    }
}
}
