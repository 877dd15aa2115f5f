/*
 * Offers a fixed table of debug levels in a combo box. The row number links the two sides: the
 * constructor adds one translated label per table row, saving writes the value of the current row,
 * and loading looks for the row whose value equals the option's.
 */
#include "backendconfig/cryptoconfigentrydebuglevel_p.h"

#include "environment/i18n_p.h"

#include <qgpgme/cryptoconfig.h>

#include <QComboBox>

#include <iterator>

namespace Tamber
{
namespace
{
// One choice: the label is marked for translation here and translated when the combo box is
// filled.
struct DebugLevel {
    const char *label;
    const char *value;
};

// Row i of the combo box; the values are written and compared untranslated.
const DebugLevel debugLevels[] = {
    {ZF_I18N_NOOP("0 - None"), "none"},
    {ZF_I18N_NOOP("1 - Basic"), "basic"},
    {ZF_I18N_NOOP("2 - Verbose"), "advanced"},
    {ZF_I18N_NOOP("3 - More Verbose"), "expert"},
    {ZF_I18N_NOOP("4 - All"), "10"},
};
constexpr int debugLevelCount = static_cast<int>(std::size(debugLevels));
}

CryptoConfigEntryDebugLevel::CryptoConfigEntryDebugLevel(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry,
                                                         const QString &entryName, QGridLayout *layout, QWidget *widget)
    : CryptoConfigEntryGUI(module, entry, entryName)
    , mComboBox(new QComboBox(widget))
{
    for (const DebugLevel &level : debugLevels) {
        mComboBox->addItem(zfi18ndS(translationDomain, level.label));
    }
    addRow(layout, widget, mComboBox, zfi18ndcS(translationDomain, "@label:textbox", "Set the debugging level to"));
    if (!isReadOnly()) {
        // Connected after the items are in, because adding the first one moves the current index
        // from -1 to 0 and would count as an edit.
        connect(mComboBox, &QComboBox::currentIndexChanged, this, &CryptoConfigEntryDebugLevel::slotChanged);
    }
}

void CryptoConfigEntryDebugLevel::doSave()
{
    const int index = mComboBox->currentIndex();
    // With no current row the index is -1, and an empty string is written instead of reading
    // outside the table.
    mEntry->setStringValue(index >= 0 && index < debugLevelCount ? QString::fromLatin1(debugLevels[index].value) : QString());
}

void CryptoConfigEntryDebugLevel::doLoad()
{
    const QString value = mEntry->stringValue();
    // Row 0 is the fallback when no value matches, as with an empty option; "expert" gives row 3.
    int index = 0;
    for (int i = 0; i < debugLevelCount; ++i) {
        if (value == QLatin1String(debugLevels[i].value)) {
            index = i;
            break;
        }
    }
    mComboBox->setCurrentIndex(index);
}
}
