// A settings page generated from GnuPG's configuration tree (gpgconf's components, groups and
// options): one tab per component, one titled section per group, one row per option, each row an
// editor that fits the option's type.
//
// The page is built once, in the constructor; a tree that changes afterwards needs a new module.
// Options that are too advanced (expert and above; in compliance mode, above advanced) and the
// keyserver options that have a page of their own are not shown. Edits stay in the editors until
// save() writes them into the tree and has gpgconf apply them; the tree must outlive the module.
#pragma once

#include <QStringList>
#include <QTabWidget>

#include <memory>

namespace QGpgME
{
class CryptoConfig;
}

namespace Tamber
{
class CryptoConfigModule : public QTabWidget
{
    Q_OBJECT
public:
    explicit CryptoConfigModule(QGpgME::CryptoConfig *config, QWidget *parent = nullptr);
    ~CryptoConfigModule() override;

    // True when gpgconf gave nothing to show: the page holds an explanation instead of tabs.
    bool hasError() const;

    // Writes every edited option into the tree and, when there was one, has gpgconf apply the
    // changes, telling the running programs to reread their options.
    void save();
    // Reloads every editor from the tree; afterwards no option counts as edited.
    void reset();
    // Puts every shown option back to its default in the tree and reloads its editor; the next
    // save() writes the defaults.
    void defaults();
    // Drops every value of the tree that was not saved; the editors stay as they are.
    void cancel();

    // The component names in display order: gpg, gpgsm, gpg-agent, dirmngr, pinentry, scdaemon,
    // then any other names sorted.
    static QStringList sortComponentList(const QStringList &components);
    // The group names of a component in display order: the known groups of that component, then the
    // others sorted.
    static QStringList sortGroupList(const QString &moduleName, const QStringList &groups);

Q_SIGNALS:
    // An editor was changed (also when a reload changes what an editor shows).
    void changed();

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
