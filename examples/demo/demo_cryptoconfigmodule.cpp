#include "demosections.h"

#include <backendconfig/cryptoconfigmodule.h>
#include <backendconfig/readerportselection.h>

#include <qgpgme/cryptoconfig.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>

namespace
{
// What an editor of the page shows, as text.
QString shownValue(QWidget *editor)
{
    if (auto selection = qobject_cast<Tamber::ReaderPortSelection *>(editor)) {
        return selection->value().isEmpty() ? QStringLiteral("(default reader)") : selection->value();
    }
    if (auto lineEdit = qobject_cast<QLineEdit *>(editor)) {
        return QLatin1Char('"') + lineEdit->text() + QLatin1Char('"');
    }
    if (auto spinBox = qobject_cast<QSpinBox *>(editor)) {
        return QString::number(spinBox->value());
    }
    if (auto comboBox = qobject_cast<QComboBox *>(editor)) {
        return comboBox->currentText();
    }
    if (auto checkBox = qobject_cast<QCheckBox *>(editor)) {
        return checkBox->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]");
    }
    if (const auto lineEdit = editor ? editor->findChild<QLineEdit *>() : nullptr) {
        return QLatin1Char('"') + lineEdit->text() + QLatin1Char('"');
    }
    return QString();
}

QWidget *pageOf(const Tamber::CryptoConfigModule &module, int index)
{
    auto scrollArea = qobject_cast<QScrollArea *>(module.widget(index));
    return scrollArea ? scrollArea->widget() : nullptr;
}

// The rows of a page: section titles, then "label: value" per option.
void printPage(QTextStream &out, QWidget *page)
{
    auto grid = qobject_cast<QGridLayout *>(page->layout());
    for (int row = 0; grid && row < grid->rowCount(); ++row) {
        QLayoutItem *const title = grid->itemAtPosition(row, 0);
        if (title && title->layout()) {
            out << "    -- " << qobject_cast<QLabel *>(title->layout()->itemAt(0)->widget())->text() << " --\n";
            continue;
        }
        QLayoutItem *const first = grid->itemAtPosition(row, 1);
        QWidget *const labelOrCheckBox = first ? first->widget() : nullptr;
        if (auto checkBox = qobject_cast<QCheckBox *>(labelOrCheckBox)) {
            out << "    " << shownValue(checkBox) << " " << checkBox->text() << (checkBox->isEnabled() ? "" : " (locked)") << "\n";
            continue;
        }
        auto label = qobject_cast<QLabel *>(labelOrCheckBox);
        QLayoutItem *const second = grid->itemAtPosition(row, 2);
        if (!label || !second) {
            continue;
        }
        QString value;
        if (second->widget()) {
            value = shownValue(second->widget());
        } else if (second->layout()) {
            // The LDAP server lists: a summary and a button that opens the list.
            value = qobject_cast<QLabel *>(second->layout()->itemAt(0)->widget())->text();
        }
        out << "    " << label->text() << ": " << value << (label->isEnabled() ? "" : " (locked)") << "\n";
    }
}

// The option lines of a file of the GnuPG home, without comments.
QString optionFile(const QString &name)
{
    QFile file(QDir(QString::fromLocal8Bit(qgetenv("GNUPGHOME"))).filePath(name));
    QStringList lines;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.trimmed().isEmpty() && !line.startsWith('#')) {
                lines.push_back(QString::fromUtf8(line));
            }
        }
    }
    return lines.join(QStringLiteral("; "));
}
}

static DemoSectionRegistration registration(88, QStringLiteral("Backend configuration page"), [](QTextStream &out) {
    // Options without an editor of their own (lists of texts) are only logged.
    QLoggingCategory::setFilterRules(QStringLiteral("org.orvo.mox.tamber_ui.warning=false"));
    QGpgME::CryptoConfig *const config = QGpgME::cryptoConfig();
    Tamber::CryptoConfigModule module(config);
    if (module.hasError()) {
        out << "gpgconf gave nothing to show\n";
        return;
    }
    for (int i = 0; i < module.count(); ++i) {
        out << "  Tab \"" << module.tabText(i) << "\" (" << pageOf(module, i)->objectName() << ")\n";
        printPage(out, pageOf(module, i));
    }

    // The reader choice: the default, the readers scdaemon reports now, and a free-form last item.
    if (auto selection = module.findChild<Tamber::ReaderPortSelection *>()) {
        const QComboBox *const readers = selection->findChild<QComboBox *>();
        QStringList items;
        for (int i = 0; i < readers->count(); ++i) {
            items.push_back(QLatin1Char('"') + readers->itemText(i) + QLatin1Char('"'));
        }
        out << "  Reader choices: " << items.join(QStringLiteral(", ")) << "\n";
        selection->setValue(QStringLiteral("Custom Reader 00 01"));
        out << "  after setValue(\"Custom Reader 00 01\"): item " << readers->currentIndex() << ", editable "
            << (readers->isEditable() ? "yes" : "no") << ", value \"" << selection->value() << "\"\n";
        // Back to the default, so that the save below leaves scdaemon's option unset.
        selection->setValue(QString());
    }

    // An edit reaches gpg-agent.conf only through save().
    int changes = 0;
    QObject::connect(&module, &Tamber::CryptoConfigModule::changed, [&changes]() {
        ++changes;
    });
    QSpinBox *ttl = nullptr;
    for (QLabel *const label : module.findChildren<QLabel *>()) {
        if (label->text() == QLatin1String("Expire cached PINs after N seconds")) {
            ttl = qobject_cast<QSpinBox *>(label->buddy());
        }
    }
    if (ttl) {
        out << "  gpg-agent.conf before: \"" << optionFile(QStringLiteral("gpg-agent.conf")) << "\"\n";
        ttl->setValue(1800);
        out << "  PIN cache set to 1800 seconds: " << changes << " change signal(s)\n";
        out << "  gpg-agent.conf before save(): \"" << optionFile(QStringLiteral("gpg-agent.conf")) << "\"\n";
        module.save();
        out << "  gpg-agent.conf after save(): \"" << optionFile(QStringLiteral("gpg-agent.conf")) << "\"\n";
        // defaults() would put every option of the page back; cancel() drops that before it is
        // written, so the later sections keep the home's settings. The tree is read afresh then, so
        // the module is done with.
        module.defaults();
        out << "  after defaults(): the editor shows " << ttl->value() << "\n";
        module.cancel();
        out << "  after cancel(): gpg-agent.conf still holds \"" << optionFile(QStringLiteral("gpg-agent.conf")) << "\"\n";
    }
    QLoggingCategory::setFilterRules(QString());
});
