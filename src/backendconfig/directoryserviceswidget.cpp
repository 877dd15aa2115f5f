/*
 * Shows an editable list of X.509 directory services with buttons to add, edit and delete them.
 * The entries live in a list model; user actions and the public setters change that model, and its
 * signals in turn refresh the buttons and emit changed(). LDAP servers are entered in a
 * window-modal dialog that does not block the caller and writes its result back by row number when
 * accepted. The widgets have to be created before the connections are made, since these use the
 * model, the view's selection model and the buttons.
 */
#include "backendconfig/directoryserviceswidget.h"

#include "backendconfig/editdirectoryservicedialog.h"
#include "backendconfig/keyserverconfig.h"
#include "environment/engineversion.h"
#include "environment/i18n_p.h"
#include "environment/librarylog.h"

#include <QAbstractListModel>
#include <QAction>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Tamber
{
namespace
{
// Active Directory authentication came with GnuPG 2.2.28.
bool activeDirectoryIsAvailable()
{
    return engineIsVersion(2, 2, 28, GpgME::GpgSMEngine);
}

// The Active Directory of the local domain: nothing about it to edit.
bool isLocalActiveDirectory(const KeyserverConfig &keyserver)
{
    // An Active Directory entry that does name a host is not the local one and stays editable.
    return keyserver.authentication() == KeyserverAuthentication::ActiveDirectory && keyserver.host().isEmpty();
}

// A flat list in which the row number serves as the id of a server. Every change is announced with
// the matching model calls, on which the view, the button states and changed() depend; code that
// touched the vector directly would leave them all out of date.
class KeyserverModel : public QAbstractListModel
{
public:
    explicit KeyserverModel(QObject *parent)
        : QAbstractListModel(parent)
    {
    }

    int rowCount(const QModelIndex & = QModelIndex()) const override
    {
        return int(m_keyservers.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The edit role gives the same text as the display role; other roles get an empty value.
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
            return {};
        }
        const KeyserverConfig &keyserver = m_keyservers[index.row()];
        if (isLocalActiveDirectory(keyserver)) {
            return zfi18ndS(translationDomain, "Active Directory");
        }
        return keyserver.host();
    }

    void setKeyservers(const std::vector<KeyserverConfig> &keyservers)
    {
        // Replaces the content in two announced steps: going from 2 entries to 3 removes rows 0 to
        // 1, then inserts rows 0 to 2. An empty new list stops after the removal, as the last row
        // to insert would be -1.
        clear();
        if (!keyservers.empty()) {
            beginInsertRows(QModelIndex(), 0, int(keyservers.size()) - 1);
            m_keyservers = keyservers;
            endInsertRows();
        }
    }

    const std::vector<KeyserverConfig> &keyservers() const
    {
        return m_keyservers;
    }

    bool hasRow(int id) const
    {
        // The sign is tested before the cast, which would turn -1 into a huge number.
        return id >= 0 && std::size_t(id) < m_keyservers.size();
    }

    KeyserverConfig getKeyserver(int id) const
    {
        if (!hasRow(id)) {
            qCDebug(TAMBER_UI_LOG) << "getKeyserver" << "invalid keyserver id:" << id;
            // An unknown id yields a default-constructed configuration, so callers that must tell
            // the difference check the index beforehand.
            return {};
        }
        return m_keyservers[id];
    }

    bool hasLocalActiveDirectory() const
    {
        // Lets updateButtons() offer the local Active Directory only while the list has none.
        return std::any_of(m_keyservers.cbegin(), m_keyservers.cend(), isLocalActiveDirectory);
    }

    void addKeyserver(const KeyserverConfig &keyserver)
    {
        // The row count before the insertion is the new entry's row: with 2 entries it becomes row
        // 2.
        const int row = rowCount();
        beginInsertRows(QModelIndex(), row, row);
        m_keyservers.push_back(keyserver);
        endInsertRows();
    }

    void updateKeyserver(int id, const KeyserverConfig &keyserver)
    {
        if (!hasRow(id)) {
            qCDebug(TAMBER_UI_LOG) << "updateKeyserver" << "invalid keyserver id:" << id;
            return;
        }
        // Overwrites in place, so the row number and the selection stay as they are.
        m_keyservers[id] = keyserver;
        const QModelIndex changed = index(id, 0);
        Q_EMIT dataChanged(changed, changed);
    }

    void deleteKeyserver(int id)
    {
        if (!hasRow(id)) {
            qCDebug(TAMBER_UI_LOG) << "deleteKeyserver" << "invalid keyserver id:" << id;
            return;
        }
        // The removal is announced before the vector shrinks, so that the view can adjust its
        // selection and indexes while the old row still exists.
        beginRemoveRows(QModelIndex(), id, id);
        m_keyservers.erase(m_keyservers.begin() + id);
        endRemoveRows();
    }

    void clear()
    {
        // An empty model has no valid range to announce (0 to -1), so clearing it sends no signal
        // and causes no changed().
        if (m_keyservers.empty()) {
            return;
        }
        beginRemoveRows(QModelIndex(), 0, int(m_keyservers.size()) - 1);
        m_keyservers.clear();
        endRemoveRows();
    }

private:
    std::vector<KeyserverConfig> m_keyservers;
};

QString toolTipText(const char *text)
{
    return zfi18ndcS(translationDomain, "@info:tooltip", text);
}

QString whatsThisText(const char *text)
{
    return zfi18ndcS(translationDomain, "@info:whatsthis", text);
}
}

// Holds the state behind the widget. The view, model, buttons and actions are children of q and
// are deleted by it, so the pointers here do not own anything; they are null until setUpUi() has
// run.
class DirectoryServicesWidget::Private
{
public:
    explicit Private(DirectoryServicesWidget *q);

    void setUpUi();
    void makeConnections();
    QModelIndex selectedIndex() const;
    void updateButtons();
    void addActiveDirectory();
    void addLdapServer();
    void editKeyserver(const QModelIndex &index);
    void showEditDialog(int id, const KeyserverConfig &keyserver, const QString &title);
    void deleteKeyserver();

    DirectoryServicesWidget *const q;
    QListView *keyserverList = nullptr;
    QToolButton *newButton = nullptr;
    QAction *addActiveDirectoryAction = nullptr;
    QAction *addLdapServerAction = nullptr;
    QPushButton *editButton = nullptr;
    QPushButton *deleteButton = nullptr;
    KeyserverModel *keyserverModel = nullptr;
    // Read by updateButtons() and by the double-click handler; the model itself does not know
    // about it.
    bool readOnly = false;
};

DirectoryServicesWidget::Private::Private(DirectoryServicesWidget *q)
    : q(q)
{
}

void DirectoryServicesWidget::Private::setUpUi()
{
    auto mainLayout = new QVBoxLayout(q);
    auto gridLayout = new QGridLayout;
    // The list sits in column 0 of row 1 and takes the spare space; the buttons beside it keep
    // their width.
    gridLayout->setColumnStretch(0, 1);
    gridLayout->setRowStretch(1, 1);

    keyserverModel = new KeyserverModel(q);
    keyserverList = new QListView(q);
    keyserverList->setModel(keyserverModel);
    keyserverList->setModelColumn(0);
    keyserverList->setSelectionBehavior(QAbstractItemView::SelectRows);
    keyserverList->setSelectionMode(QAbstractItemView::SingleSelection);
    keyserverList->setAccessibleName(zfi18ndcS(translationDomain, "@label", "Directory services"));
    keyserverList->setWhatsThis(whatsThisText("This is a list of all directory services that are configured for use with X.509."));
    gridLayout->addWidget(keyserverList, 1, 0);

    auto buttonsLayout = new QVBoxLayout;

    newButton = new QToolButton(q);
    newButton->setText(zfi18ndS(translationDomain, "Add"));
    newButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A click opens the menu at once, as the button has no action of its own.
    newButton->setPopupMode(QToolButton::InstantPopup);
    newButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    newButton->setToolTip(toolTipText("Click to add a directory service."));
    newButton->setWhatsThis(whatsThisText("Click this button to add a directory service to the list of services. "
                                          "The change will only take effect once you acknowledge the configuration dialog."));
    auto menu = new QMenu(q);
    // The actions belong to the widget; the menu only shows them.
    addActiveDirectoryAction = new QAction(zfi18ndS(translationDomain, "Active Directory"), q);
    menu->addAction(addActiveDirectoryAction);
    addActiveDirectoryAction->setToolTip(toolTipText("Click to use a directory service running on your Active Directory. "
                                                     "This works only on Windows and requires GnuPG 2.2.28 or later."));
    // Set here as well as in updateButtons(), which first runs when the model, the selection or
    // the read-only state changes.
    addActiveDirectoryAction->setEnabled(activeDirectoryIsAvailable());
    addLdapServerAction = new QAction(zfi18ndS(translationDomain, "LDAP Server"), q);
    menu->addAction(addLdapServerAction);
    addLdapServerAction->setToolTip(toolTipText("Click to add a directory service provided by an LDAP server."));
    newButton->setMenu(menu);
    buttonsLayout->addWidget(newButton);

    editButton = new QPushButton(zfi18ndcS(translationDomain, "@action:button", "Edit"), q);
    editButton->setToolTip(toolTipText("Click to edit the selected service."));
    editButton->setWhatsThis(whatsThisText("Click this button to edit the settings of the currently selected directory service. "
                                           "The changes will only take effect once you acknowledge the configuration dialog."));
    // Nothing is selected yet; updateButtons() enables this once an editable row is.
    editButton->setEnabled(false);
    buttonsLayout->addWidget(editButton);

    deleteButton = new QPushButton(zfi18ndcS(translationDomain, "@action:button", "Delete"), q);
    deleteButton->setToolTip(toolTipText("Click to remove the selected service."));
    deleteButton->setWhatsThis(whatsThisText("Click this button to remove the currently selected directory service. "
                                             "The change will only take effect once you acknowledge the configuration dialog."));
    deleteButton->setEnabled(false);
    buttonsLayout->addWidget(deleteButton);

    // Takes up the remaining height, so the buttons stay at the top.
    buttonsLayout->addStretch(1);
    gridLayout->addLayout(buttonsLayout, 1, 1);
    mainLayout->addLayout(gridLayout, 1);
}

void DirectoryServicesWidget::Private::makeConnections()
{
    // Shared by all three model signals. The buttons are refreshed first, so that a slot connected
    // to changed() already finds them in their new state.
    const auto listChanged = [this]() {
        updateButtons();
        Q_EMIT q->changed();
    };
    connect(keyserverModel, &QAbstractItemModel::dataChanged, q, listChanged);
    connect(keyserverModel, &QAbstractItemModel::rowsInserted, q, listChanged);
    connect(keyserverModel, &QAbstractItemModel::rowsRemoved, q, listChanged);
    // The selection model exists because setUpUi() has already given the view its model. Giving
    // the view another model later would replace the selection model, and this connection would no
    // longer serve it.
    connect(keyserverList->selectionModel(), &QItemSelectionModel::selectionChanged, q, [this]() {
        updateButtons();
    });
    // A double click does not pass through the edit button, so its disabled state does not help
    // here and the read-only flag is tested again. The local Active Directory is turned away in
    // editKeyserver().
    connect(keyserverList, &QAbstractItemView::doubleClicked, q, [this](const QModelIndex &index) {
        if (!readOnly) {
            editKeyserver(index);
        }
    });
    connect(addActiveDirectoryAction, &QAction::triggered, q, [this]() {
        addActiveDirectory();
    });
    connect(addLdapServerAction, &QAction::triggered, q, [this]() {
        addLdapServer();
    });
    // An invalid index stands for "use the selected row".
    connect(editButton, &QPushButton::clicked, q, [this]() {
        editKeyserver(QModelIndex());
    });
    connect(deleteButton, &QPushButton::clicked, q, [this]() {
        deleteKeyserver();
    });
}

QModelIndex DirectoryServicesWidget::Private::selectedIndex() const
{
    // The view allows a single selection, so the first row is the only one.
    const QModelIndexList rows = keyserverList->selectionModel()->selectedRows();
    return rows.isEmpty() ? QModelIndex() : rows.front();
}

void DirectoryServicesWidget::Private::updateButtons()
{
    const QModelIndex selected = selectedIndex();
    newButton->setEnabled(!readOnly);
    // Adding the local Active Directory therefore disables its own menu entry, and deleting it
    // enables the entry again.
    addActiveDirectoryAction->setEnabled(activeDirectoryIsAvailable() && !keyserverModel->hasLocalActiveDirectory());
    // The validity test comes first: without a selection the row is -1, for which getKeyserver()
    // would log a message and return a default entry.
    const bool editable = selected.isValid() && !readOnly && !isLocalActiveDirectory(keyserverModel->getKeyserver(selected.row()));
    editButton->setEnabled(editable);
    deleteButton->setEnabled(selected.isValid() && !readOnly);
}

void DirectoryServicesWidget::Private::addActiveDirectory()
{
    // The host stays empty, which is what marks the entry as the local Active Directory. There is
    // nothing to fill in, so no dialog opens.
    KeyserverConfig keyserver;
    keyserver.setAuthentication(KeyserverAuthentication::ActiveDirectory);
    keyserverModel->addKeyserver(keyserver);
}

void DirectoryServicesWidget::Private::addLdapServer()
{
    // The id -1 marks a server that has no row yet.
    showEditDialog(-1, KeyserverConfig(), zfi18ndcS(translationDomain, "@title:window", "LDAP Directory Service"));
}

void DirectoryServicesWidget::Private::editKeyserver(const QModelIndex &index)
{
    // A double click passes the row it hit, which takes precedence over the selection.
    const QModelIndex serverIndex = index.isValid() ? index : selectedIndex();
    if (!serverIndex.isValid()) {
        qCDebug(TAMBER_UI_LOG) << "editKeyserver" << "selection is empty";
        return;
    }
    const int id = serverIndex.row();
    const KeyserverConfig keyserver = keyserverModel->getKeyserver(id);
    if (isLocalActiveDirectory(keyserver)) {
        qCDebug(TAMBER_UI_LOG) << "editKeyserver" << "selected keyserver (id:" << id << ") cannot be modified";
        return;
    }
    showEditDialog(id, keyserver, zfi18ndcS(translationDomain, "@title:window", "LDAP Directory Service"));
}

void DirectoryServicesWidget::Private::showEditDialog(int id, const KeyserverConfig &keyserver, const QString &title)
{
    auto dialog = new EditDirectoryServiceDialog(q);
    // The dialog is shown without waiting and nobody keeps it, so it has to delete itself on
    // closing, whether accepted or cancelled.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(title);
    dialog->setKeyserver(keyserver);
    // The dialog is deleted only after it has closed, so it still exists while accepted() runs.
    connect(dialog, &QDialog::accepted, q, [guard = QPointer<EditDirectoryServiceDialog>(dialog), id, this]() {
        if (!guard) {
            return;
        }
        const KeyserverConfig edited = guard->keyserver();
        // An id of -1 appends a row, while an id of 1 overwrites the second one. If that id lies
        // past the end by now, updateKeyserver() logs it and drops the edit.
        if (id < 0) {
            keyserverModel->addKeyserver(edited);
        } else {
            keyserverModel->updateKeyserver(id, edited);
        }
    });
    dialog->show();
}

void DirectoryServicesWidget::Private::deleteKeyserver()
{
    const QModelIndex selected = selectedIndex();
    if (!selected.isValid()) {
        qCDebug(TAMBER_UI_LOG) << "deleteKeyserver" << "selection is empty";
        return;
    }
    // Button states and changed() follow from the model's removal signal, so nothing more is
    // needed here.
    keyserverModel->deleteKeyserver(selected.row());
}

DirectoryServicesWidget::DirectoryServicesWidget(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>(this))
{
    d->setUpUi();
    d->makeConnections();
}

// d is destroyed before the QWidget base deletes the children, and the lambdas from
// makeConnections() capture the Private object.
DirectoryServicesWidget::~DirectoryServicesWidget()
{
    // The model and the views outlive d (they are children): nothing of theirs may reach it now.
    d->keyserverModel->disconnect(this);
    d->keyserverList->selectionModel()->disconnect(this);
}

// Loading a list also emits changed(), once for the rows removed and once for those inserted, so a
// caller that fills in stored settings must expect it.
void DirectoryServicesWidget::setKeyservers(const std::vector<KeyserverConfig> &keyservers)
{
    d->keyserverModel->setKeyservers(keyservers);
}

std::vector<KeyserverConfig> DirectoryServicesWidget::keyservers() const
{
    // Hands out a copy in display order; changing it does not affect the list.
    return d->keyserverModel->keyservers();
}

void DirectoryServicesWidget::setReadOnly(bool readOnly)
{
    // Locks just the user's ways to edit; setKeyservers() and clear() still work. The flag is set
    // first because updateButtons() reads it.
    d->readOnly = readOnly;
    d->updateButtons();
}

void DirectoryServicesWidget::clear()
{
    d->keyserverModel->clear();
}
}
