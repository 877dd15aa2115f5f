/*
 * Holds what the option editors share: the label text, the usual grid row, the changed mark and
 * the way edits reach the module. Derived classes supply doSave() and doLoad() and connect their
 * widget to slotChanged(); save() and load() wrap those two and clear the mark afterwards.
 */
#include "backendconfig/cryptoconfigentrygui_p.h"

#include "backendconfig/cryptoconfigmodule.h"
#include "environment/i18n_p.h"

#include <qgpgme/cryptoconfig.h>

#include <QGridLayout>
#include <QLabel>

namespace Tamber
{
namespace
{
// gpgconf's descriptions start in lower case; languages that write labels in sentence style get
// the first letter raised.
bool wantsCapitalizedLabels()
{
    return zfi18ndcS(translationDomain,
                     "Translate this to 'yes' or 'no' (use the English words!) depending on whether your language uses Sentence style "
                     "capitalization in GUI labels (yes) or not (no). Context: We get some backend strings in that have the wrong "
                     "capitalization (in English, at least) so we need to force the first character to upper-case. It is this behaviour "
                     "you can control for your language with this translation.",
                     "yes")
        == QLatin1String("yes");
}
}

CryptoConfigEntryGUI::CryptoConfigEntryGUI(CryptoConfigModule *module, QGpgME::CryptoConfigEntry *entry, const QString &entryName)
    : QObject(module)
    , mEntry(entry)
    , mName(entryName)
{
    // Signal to signal: an edit in one editor comes out as the module's own changed().
    connect(this, &CryptoConfigEntryGUI::changed, module, &CryptoConfigModule::changed);
}

void CryptoConfigEntryGUI::save()
{
    doSave();
    mChanged = false;
}

void CryptoConfigEntryGUI::load()
{
    doLoad();
    mChanged = false;
}

void CryptoConfigEntryGUI::resetToDefault()
{
    // A locked option keeps its value; asking would only be refused.
    if (!isReadOnly()) {
        mEntry->resetToDefault();
    }
    // Also done for a locked option, so the editor shows the option's value again in either case.
    load();
}

QString CryptoConfigEntryGUI::description() const
{
    QString text = mEntry->description();
    if (text.isEmpty()) {
        // The bare name is returned before the capitalization step and keeps its spelling, since
        // it is what the user would write in the option file.
        return QLatin1Char('"') + mName + QLatin1Char('"');
    }
    if (wantsCapitalizedLabels()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

void CryptoConfigEntryGUI::slotChanged()
{
    // Set before the signal, so that a receiver asking isChanged() already gets true.
    mChanged = true;
    Q_EMIT changed();
}

bool CryptoConfigEntryGUI::isReadOnly() const
{
    return mEntry->isReadOnly();
}

QLabel *CryptoConfigEntryGUI::addRow(QGridLayout *layout, QWidget *widget, QWidget *editor, const QString &labelText)
{
    // Read once for both widgets: adding the label raises rowCount(), and a second call would put
    // the editor one row lower.
    const int row = layout->rowCount();
    auto label = new QLabel(labelText, widget);
    label->setBuddy(editor);
    layout->addWidget(label, row, 1);
    layout->addWidget(editor, row, 2);
    if (isReadOnly()) {
        label->setEnabled(false);
        editor->setEnabled(false);
    }
    return label;
}
}
