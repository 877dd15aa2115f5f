/*
 * Wraps a combo box in which the data of the current item, not its visible text, is the value
 * handed out. The constructor adds the default item, the readers and the custom item in that order
 * and connects the signals last. After that, an index change switches editing on or off and an
 * edit is stored back into the custom item, both before valueChanged() goes out with the value
 * read afresh.
 */
#include "backendconfig/readerportselection.h"

#include "environment/i18n_p.h"
#include "environment/librarylog.h"
#include "environment/scdaemon.h"

#include <gpgme++/error.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace Tamber
{
class ReaderPortSelection::Private
{
public:
    Private(ReaderPortSelection *qq);

    void setValue(const QString &value);
    QString value() const;
    void onCurrentIndexChanged(int index);
    void onEditTextChanged(const QString &text);

    int customIndex() const
    {
        // The custom item is found by its position alone, so nothing may be appended after it.
        return mComboBox->count() - 1;
    }

    ReaderPortSelection *const q;
    QComboBox *const mComboBox;
};

ReaderPortSelection::Private::Private(ReaderPortSelection *qq)
    : q(qq)
    , mComboBox(new QComboBox(qq))
{
    auto layout = new QHBoxLayout(q);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mComboBox);

    mComboBox->addItem(zfi18ndcS(translationDomain, "@item:inlistbox", "Default reader"), QVariant());

    GpgME::Error error;
    const std::vector<std::string> readers = SCDaemon::getReaders(error);
    if (error.code() != 0) {
        qCWarning(TAMBER_LOG) << "Getting available smart card readers failed:" << QString::fromLocal8Bit(error.asString());
    } else {
        for (const std::string &reader : readers) {
            const QString name = QString::fromStdString(reader);
            mComboBox->addItem(name, name);
        }
    }

    mComboBox->addItem(QString(), QVariant());

    mComboBox->setToolTip(
        zfxi18ndcS(translationDomain,
                   "@info:tooltip",
                   "<para>Select the smart card reader that GnuPG shall use.<list><item>The first item will make GnuPG use the first reader "
                   "that is found.</item><item>The last item allows you to enter a custom reader ID or reader port number.</item><item>All "
                   "other items represent readers that were found by GnuPG.</item></list></para>"));

    // Connected after the filling, because adding the first item already changes the current
    // index. The handler runs before the signal so that listeners get the settled value.
    connect(mComboBox, &QComboBox::currentIndexChanged, q, [this](int index) {
        onCurrentIndexChanged(index);
        Q_EMIT q->valueChanged(value());
    });
    connect(mComboBox, &QComboBox::editTextChanged, q, [this](const QString &text) {
        onEditTextChanged(text);
        Q_EMIT q->valueChanged(value());
    });
}

void ReaderPortSelection::Private::setValue(const QString &value)
{
    if (value.isEmpty()) {
        mComboBox->setCurrentIndex(0);
        return;
    }
    const int index = mComboBox->findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index != -1) {
        mComboBox->setCurrentIndex(index);
        return;
    }
    // The order matters: making the custom item current turns editing on through
    // onCurrentIndexChanged(), and setEditText() has no effect on a box that is not editable.
    mComboBox->setCurrentIndex(customIndex());
    mComboBox->setEditText(value);
}

QString ReaderPortSelection::Private::value() const
{
    return mComboBox->currentData().toString();
}

void ReaderPortSelection::Private::onCurrentIndexChanged(int index)
{
    // The line edit exists only while the box is editable, so the placeholder is set again
    // whenever the custom item becomes current.
    mComboBox->setEditable(index == customIndex());
    if (QLineEdit *const lineEdit = mComboBox->lineEdit()) {
        lineEdit->setPlaceholderText(zfi18ndcS(translationDomain, "@item:inlistbox", "Custom reader ID or port number"));
    }
}

void ReaderPortSelection::Private::onEditTextChanged(const QString &text)
{
    const int index = customIndex();
    // Reader items must keep their names, so an edit goes to the custom item alone. The box shows
    // its text and value() reads its data, hence both are stored.
    if (mComboBox->currentIndex() == index) {
        mComboBox->setItemText(index, text);
        mComboBox->setItemData(index, text);
    }
}

ReaderPortSelection::ReaderPortSelection(QWidget *parent)
    : QWidget(parent)
    , d(new Private(this))
{
}

ReaderPortSelection::~ReaderPortSelection() = default;

void ReaderPortSelection::setValue(const QString &value)
{
    d->setValue(value);
}

QString ReaderPortSelection::value() const
{
    return d->value();
}
}
