// An option tree held in memory, for module and editor tests that need trees gpgconf never gives
// (levels, odd types, missing groups, icons) and want to see every write: each setter call is noted
// in the entry's log, sync() and clear() are counted.
#pragma once

#include <qgpgme/cryptoconfig.h>

#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <vector>

namespace FakeConfig
{
using QGpgME::CryptoConfigEntry;

// Plays one option whose value lives in a single QVariant. Getters convert that value on the way
// out. The scalar, text and URL setters and resetToDefault() go through write(), which logs the
// call first and then stores the value. Fields assigned directly bypass the log, so a test can
// prepare an entry and still start with an empty mLog.
class Entry : public CryptoConfigEntry
{
public:
    QString mName;
    QString mDescription;
    QString mPath;
    bool mReadOnly = false;
    bool mList = false;
    Level mLevel = Level_Basic;
    ArgType mType = ArgType_String;
    // bool (flag), QString (texts, also numbers as text), int, unsigned int, QUrl, QList<QUrl>, or
    // unsigned int for the count of a flag list.
    QVariant mValue;
    // Compared with mValue by isSet(). While both are left invalid they compare equal, so a fresh
    // entry counts as not set.
    QVariant mDefault;
    // One line per setter call, oldest first, with the kind of setter before the value, so a test
    // can tell "int 5" from "string 5".
    QStringList mLog;

    QString name() const override { return mName; }
    QString description() const override { return mDescription; }
    QString path() const override { return mPath; }
    bool isOptional() const override { return false; }
    bool isReadOnly() const override { return mReadOnly; }
    bool isList() const override { return mList; }
    bool isRuntime() const override { return true; }
    Level level() const override { return mLevel; }
    ArgType argType() const override { return mType; }
    bool isSet() const override { return mValue != mDefault; }

    bool boolValue() const override { return mValue.toBool(); }
    // The type check keeps QVariant from turning a number into text: a stored int 5 gives an empty
    // string here, while a number kept as the QString "5" is returned as it stands.
    QString stringValue() const override { return mValue.typeId() == QMetaType::QString ? mValue.toString() : QString(); }
    int intValue() const override { return mValue.toInt(); }
    unsigned int uintValue() const override { return mValue.toUInt(); }
    QUrl urlValue() const override { return mValue.toUrl(); }
    unsigned int numberOfTimesSet() const override { return mValue.toUInt(); }
    QStringList stringValueList() const override { return mValue.toStringList(); }
    // Number lists are not held: both getters return an empty list, and their setters only log a
    // bare word and leave mValue alone.
    std::vector<int> intValueList() const override { return {}; }
    std::vector<unsigned int> uintValueList() const override { return {}; }
    QList<QUrl> urlValueList() const override { return mValue.value<QList<QUrl>>(); }

    // Copies mDefault into mValue, so isSet() is false afterwards unless the entry is read-only.
    void resetToDefault() override { write(QStringLiteral("reset"), mDefault); }
    // The flag is logged as a number: true gives "bool 1", false "bool 0".
    void setBoolValue(bool value) override { write(QStringLiteral("bool %1").arg(value), value); }
    void setStringValue(const QString &value) override { write(QStringLiteral("string %1").arg(value), value); }
    void setIntValue(int value) override { write(QStringLiteral("int %1").arg(value), value); }
    void setUIntValue(unsigned int value) override { write(QStringLiteral("uint %1").arg(value), value); }
    void setURLValue(const QUrl &value) override { write(QStringLiteral("url %1").arg(value.toString()), value); }
    void setNumberOfTimesSet(unsigned int count) override { write(QStringLiteral("count %1").arg(count), count); }
    // The texts are joined with commas in the log, so {"a", "b"} and {"a,b"} both read "strings
    // a,b"; compare stringValueList() where the difference matters.
    void setStringValueList(const QStringList &values) override { write(QStringLiteral("strings %1").arg(values.join(u',')), values); }
    void setIntValueList(const std::vector<int> &) override { mLog.push_back(QStringLiteral("ints")); }
    void setUIntValueList(const std::vector<unsigned int> &) override { mLog.push_back(QStringLiteral("uints")); }
    void setURLValueList(const QList<QUrl> &values) override
    {
        QStringList texts;
        for (const QUrl &url : values) {
            texts.push_back(url.toString());
        }
        write(QStringLiteral("urls %1").arg(texts.join(u' ')), QVariant::fromValue(values));
    }
    // Follows the log, not the value: writing the same value again or resetting also makes the
    // entry dirty, and it stays so until mLog is emptied.
    bool isDirty() const override { return !mLog.isEmpty(); }

private:
    // Logs before looking at mReadOnly, so a refused write is still seen. With a read-only value
    // of 3, setIntValue(5) adds "int 5" to the log while intValue() stays 3.
    void write(const QString &line, const QVariant &value)
    {
        mLog.push_back(line);
        if (!mReadOnly) {
            mValue = value;
        }
    }
};

class Group : public QGpgME::CryptoConfigGroup
{
public:
    QString mComponentName;
    QString mName;
    QString mDescription;
    QString mIconName;
    // Kept apart from mEntries, and add() fills both in step. A name pushed here alone is listed
    // by entryList() while entry() returns null for it.
    QStringList mEntryNames;
    // Owns the entries through pointers, so the addresses handed out by add() stay valid when the
    // vector grows.
    std::vector<std::unique_ptr<Entry>> mEntries;

    Entry *add(const QString &name, CryptoConfigEntry::ArgType type, bool list = false, CryptoConfigEntry::Level level = CryptoConfigEntry::Level_Basic,
               const QString &description = QStringLiteral("an option"))
    {
        auto entry = std::make_unique<Entry>();
        entry->mName = name;
        entry->mDescription = description;
        // Built once from the names at this moment, for example "gpg/Debug/verbose"; renaming the
        // group or component later does not change it.
        entry->mPath = mComponentName + u'/' + mName + u'/' + name;
        entry->mType = type;
        entry->mList = list;
        entry->mLevel = level;
        mEntryNames.push_back(name);
        mEntries.push_back(std::move(entry));
        return mEntries.back().get();
    }

    QString name() const override { return mName; }
    QString iconName() const override { return mIconName; }
    QString description() const override { return mDescription; }
    // Fixed, whatever levels the entries inside have.
    CryptoConfigEntry::Level level() const override { return CryptoConfigEntry::Level_Basic; }
    QStringList entryList() const override { return mEntryNames; }
    // Returns the first match, or null for an unknown name. If a name was added twice, the second
    // entry can be reached only through mEntries or the pointer from add().
    CryptoConfigEntry *entry(const QString &name) const override
    {
        for (const auto &entry : mEntries) {
            if (entry->mName == name) {
                return entry.get();
            }
        }
        return nullptr;
    }
};

class Component : public QGpgME::CryptoConfigComponent
{
public:
    QString mName;
    QString mDescription;
    // Pushing a name here without calling add() makes a missing group: groupList() reports it and
    // group() returns null.
    QStringList mGroupNames;
    std::vector<std::unique_ptr<Group>> mGroups;

    Group *add(const QString &name, const QString &description = QString())
    {
        auto group = std::make_unique<Group>();
        // Copied so that the group can build entry paths; mName must therefore be final before
        // groups are added.
        group->mComponentName = mName;
        group->mName = name;
        group->mDescription = description;
        mGroupNames.push_back(name);
        mGroups.push_back(std::move(group));
        return mGroups.back().get();
    }

    QString name() const override { return mName; }
    QString iconName() const override { return QString(); }
    QString description() const override { return mDescription; }
    QStringList groupList() const override { return mGroupNames; }
    QGpgME::CryptoConfigGroup *group(const QString &name) const override
    {
        for (const auto &group : mGroups) {
            if (group->mName == name) {
                return group.get();
            }
        }
        return nullptr;
    }
};

class Config : public QGpgME::CryptoConfig
{
public:
    std::vector<std::unique_ptr<Component>> mComponents;
    int mSyncs = 0;
    int mClears = 0;
    // Says something only once mSyncs is above zero, and then describes the latest call alone.
    bool mLastSyncRuntime = false;

    Component *add(const QString &name, const QString &description = QString())
    {
        auto component = std::make_unique<Component>();
        component->mName = name;
        // Without a description, "gpg" becomes "gpg tab", so the title differs from the name and a
        // test can tell which of them is shown.
        component->mDescription = description.isEmpty() ? name + QStringLiteral(" tab") : description;
        mComponents.push_back(std::move(component));
        return mComponents.back().get();
    }

    // Derived from mComponents on each call, in the order of adding, so unlike groups and entries
    // no component can be listed without existing.
    QStringList componentList() const override
    {
        QStringList names;
        for (const auto &component : mComponents) {
            names.push_back(component->mName);
        }
        return names;
    }
    QGpgME::CryptoConfigComponent *component(const QString &name) const override
    {
        for (const auto &component : mComponents) {
            if (component->mName == name) {
                return component.get();
            }
        }
        return nullptr;
    }
    // Only counts: the tree stays, and pointers to its entries remain valid.
    void clear() override { ++mClears; }
    // Leaves the entries untouched, so their logs and isDirty() are the same after a sync as
    // before it.
    void sync(bool runtime) override
    {
        ++mSyncs;
        mLastSyncRuntime = runtime;
    }
};
}
