// The store of the application's own key groups: one configuration file of the configuration
// framework, with one "Group-<id>" group per key group.
//
// The store keeps nothing in memory; every operation opens the file again and so works on what is
// stored at that moment. Member keys are found in the shared key cache, which means that a read
// made before the cache's first listing waits for that listing.
#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace Tamber
{
class KeyGroup;

class KeyGroupConfig
{
public:
    // A relative name lives in the generic configuration folders (system-wide files beneath the
    // user's); an absolute name is that file alone. With an empty name every operation does nothing.
    explicit KeyGroupConfig(const QString &filename);
    ~KeyGroupConfig();

    KeyGroupConfig(const KeyGroupConfig &) = delete;
    KeyGroupConfig &operator=(const KeyGroupConfig &) = delete;

    // Every stored group, in the order of the file. Each has the source ApplicationConfig, holds
    // the members that the cache knows, and is immutable when the file locks it or one of its entries.
    std::vector<KeyGroup> readGroups() const;

    // Stores the group's name and members and returns the group as read back from the file (a null
    // group when there is no file name or the file could not be written). Fingerprints the file
    // already lists for the group but the cache does not hold are kept: the user never saw those
    // members, so writing the group must not drop them.
    KeyGroup writeGroup(const KeyGroup &group);
    void writeGroups(const std::vector<KeyGroup> &groups);

    // Deletes the group's entries from the file; false for a null group, without a file name, or
    // when the file could not be written.
    bool removeGroup(const KeyGroup &group);

private:
    class Private;
    std::unique_ptr<Private> d;
};
}
