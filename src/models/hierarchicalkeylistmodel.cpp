// The tree layout of AbstractKeyListModel: each certificate under the certificate that issued it,
// keys without issuer (OpenPGP keys, roots) and certificates whose issuer is not in the model at
// the top level, followed by the groups.
//
// A certificate added before its issuer waits at the top level and moves under the issuer when that
// arrives (announced with rowAboutToBeMoved and rowMoved). Keys added together are placed issuers
// first, by a topological sort of their issuer links; a link that would close a cycle is ignored,
// so that every chain ends.
#include "models/keylistlayout_p.h"

#include "keycache/byfingerprint.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/depth_first_search.hpp>
#include <boost/graph/topological_sort.hpp>

#include <QByteArray>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace Tamber
{
namespace
{
using IssuerGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS>;
using KeySet = std::set<GpgME::Key, _detail::ByFingerprint<std::less>>;
// Looked up with the C strings of the keys as well.
using KeysByIssuer = std::map<std::string, std::vector<GpgME::Key>, std::less<>>;

const _detail::ByFingerprint<std::less> byFingerprint;

bool sameFingerprint(const GpgME::Key &lhs, const GpgME::Key &rhs)
{
    // Two missing fingerprints count as the same.
    return qstricmp(lhs.primaryFingerprint(), rhs.primaryFingerprint()) == 0;
}

bool hasFingerprint(const GpgME::Key &key)
{
    const char *const fingerprint = key.primaryFingerprint();
    return fingerprint && *fingerprint;
}

// The key of the sorted vector with the fingerprint, or end().
template<typename Vector>
auto findByFingerprint(Vector &keys, const char *fingerprint) -> decltype(keys.begin())
{
    const auto it = std::lower_bound(keys.begin(), keys.end(), fingerprint, byFingerprint);
    if (it == keys.end() || _detail::compareIdentifiers(it->primaryFingerprint(), fingerprint) != 0) {
        return keys.end();
    }
    return it;
}

struct CycleDetector : public boost::dfs_visitor<> {
    explicit CycleDetector(bool &found)
        : found(found)
    {
    }
    template<typename Edge, typename Graph>
    void back_edge(Edge, const Graph &)
    {
        found = true;
    }
    bool &found;
};

bool hasCycle(const IssuerGraph &graph)
{
    bool found = false;
    boost::depth_first_search(graph, boost::visitor(CycleDetector(found)));
    return found;
}

// Whether target can be reached from start. Every key has at most one issuer, so the depth-first
// walk is the chain of issuers; the graph walked is free of cycles.
bool reaches(const IssuerGraph &graph, IssuerGraph::vertex_descriptor start, IssuerGraph::vertex_descriptor target)
{
    for (auto vertex = start;;) {
        if (vertex == target) {
            return true;
        }
        const auto edges = boost::out_edges(vertex, graph);
        if (edges.first == edges.second) {
            return false;
        }
        vertex = boost::target(*edges.first, graph);
    }
}

class HierarchicalKeyListModel : public KeyListLayout
{
    Q_OBJECT
public:
    explicit HierarchicalKeyListModel(QObject *parent)
        : KeyListLayout(parent)
    {
    }

    using AbstractKeyListModel::index;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        if (!parent.isValid()) {
            return topLevelKeyCount() + groupCount();
        }
        if (parent.column() != 0) {
            return 0;
        }
        const GpgME::Key issuer = key(parent);
        if (!hasFingerprint(issuer)) {
            return 0;
        }
        const auto it = childrenOfPresentIssuer.find(issuer.primaryFingerprint());
        return it == childrenOfPresentIssuer.end() ? 0 : static_cast<int>(it->second.size());
    }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override
    {
        if (row < 0 || column < 0 || column >= KeyList::NumColumns) {
            return QModelIndex();
        }
        if (parent.isValid()) {
            const GpgME::Key issuer = key(parent);
            if (!hasFingerprint(issuer)) {
                return QModelIndex();
            }
            const auto it = childrenOfPresentIssuer.find(issuer.primaryFingerprint());
            if (it == childrenOfPresentIssuer.end() || static_cast<size_t>(row) >= it->second.size()) {
                return QModelIndex();
            }
            const GpgME::Key &child = it->second[static_cast<size_t>(row)];
            return child.isNull() ? QModelIndex() : doMapFromKey(child, column);
        }
        if (static_cast<size_t>(row) < topLevelKeys.size()) {
            const GpgME::Key &key = topLevelKeys[static_cast<size_t>(row)];
            return key.isNull() ? QModelIndex() : doMapFromKey(key, column);
        }
        const int groupRow = row - topLevelKeyCount();
        if (groupRow < groupCount()) {
            return AbstractKeyListModel::index(groupAt(groupRow), column);
        }
        return QModelIndex();
    }

    QModelIndex parent(const QModelIndex &index) const override
    {
        const GpgME::Key child = key(index);
        if (child.isNull() || child.isRoot()) {
            return QModelIndex();
        }
        const std::string issuerFingerprint = parentFingerprint(child);
        if (issuerFingerprint.empty()) {
            return QModelIndex();
        }
        const auto it = findByFingerprint(keysByFingerprint, issuerFingerprint.c_str());
        if (it == keysByFingerprint.cend()) {
            return QModelIndex();
        }
        return AbstractKeyListModel::index(*it);
    }

    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override
    {
        return rowCount(parent) > 0;
    }

private:
    // Empty for a top-level key: a root, a key without chain, a key whose issuer link was ignored.
    std::string parentFingerprint(const GpgME::Key &key) const
    {
        if (key.isRoot()) {
            return std::string();
        }
        const char *const chainID = key.chainID();
        if (!chainID || keysWithIgnoredIssuer.count(key)) {
            return std::string();
        }
        return std::string(chainID);
    }

    int topLevelKeyCount() const override
    {
        return static_cast<int>(topLevelKeys.size());
    }

    static void *pointerOf(const std::string &mapKey)
    {
        return const_cast<char *>(mapKey.c_str());
    }

    // The graph of issuer links among sorted keys: an edge from a key to its issuer among them.
    IssuerGraph issuerGraph(const std::vector<GpgME::Key> &keys) const
    {
        IssuerGraph graph(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::string issuer = parentFingerprint(keys[i]);
            if (issuer.empty()) {
                continue;
            }
            const auto it = findByFingerprint(keys, issuer.c_str());
            if (it != keys.cend()) {
                boost::add_edge(i, static_cast<size_t>(std::distance(keys.cbegin(), it)), graph);
            }
        }
        return graph;
    }

    // Marks the keys whose issuer link closes a cycle, in the order of the keys, until none is left.
    void ignoreIssuersClosingCycles()
    {
        if (!hasCycle(issuerGraph(keysByFingerprint))) {
            return;
        }
        IssuerGraph graph(keysByFingerprint.size());
        for (size_t i = 0; i < keysByFingerprint.size(); ++i) {
            const std::string issuer = parentFingerprint(keysByFingerprint[i]);
            if (issuer.empty()) {
                continue;
            }
            const auto it = findByFingerprint(keysByFingerprint, issuer.c_str());
            if (it == keysByFingerprint.cend()) {
                continue;
            }
            const size_t target = static_cast<size_t>(std::distance(keysByFingerprint.begin(), it));
            if (reaches(graph, target, i)) {
                keysWithIgnoredIssuer.insert(keysByFingerprint[i]);
            } else {
                boost::add_edge(i, target, graph);
            }
        }
    }

    // The keys in an order that puts every issuer among them before the keys it issued.
    std::vector<GpgME::Key> issuersFirst(const std::vector<GpgME::Key> &keys) const
    {
        const IssuerGraph graph = issuerGraph(keys);
        std::vector<IssuerGraph::vertex_descriptor> order;
        order.reserve(keys.size());
        try {
            // Finishing order of a depth-first search from each key in turn along the links to
            // the issuers: an issuer finishes before the keys that lead to it.
            boost::topological_sort(graph, std::back_inserter(order));
        } catch (const boost::not_a_dag &) {
            // Cannot happen after ignoreIssuersClosingCycles(); keep the given order then.
            return keys;
        }
        std::vector<GpgME::Key> result;
        result.reserve(keys.size());
        for (const auto vertex : order) {
            result.push_back(keys[vertex]);
        }
        return result;
    }

    void addTopLevelKey(const GpgME::Key &key)
    {
        const auto it = std::lower_bound(topLevelKeys.begin(), topLevelKeys.end(), key, byFingerprint);
        const int row = static_cast<int>(std::distance(topLevelKeys.begin(), it));
        if (it != topLevelKeys.end() && sameFingerprint(*it, key)) {
            *it = key;
            emitRowChanged(row, nullptr);
            return;
        }
        const bool announce = !modelResetInProgress();
        if (announce) {
            beginInsertRows(QModelIndex(), row, row);
        }
        topLevelKeys.insert(it, key);
        if (announce) {
            endInsertRows();
        }
    }

    void addUnderPresentIssuer(const GpgME::Key &key, const std::string &issuerFingerprint)
    {
        const auto entry = childrenOfPresentIssuer.try_emplace(issuerFingerprint).first;
        std::vector<GpgME::Key> &children = entry->second;
        const auto it = std::lower_bound(children.begin(), children.end(), key, byFingerprint);
        const int row = static_cast<int>(std::distance(children.begin(), it));
        if (it != children.end() && sameFingerprint(*it, key)) {
            *it = key;
            emitRowChanged(row, pointerOf(entry->first));
            return;
        }
        const bool announce = !modelResetInProgress();
        if (announce) {
            const auto issuer = findByFingerprint(keysByFingerprint, issuerFingerprint.c_str());
            beginInsertRows(AbstractKeyListModel::index(*issuer), row, row);
        }
        children.insert(it, key);
        if (announce) {
            endInsertRows();
        }
    }

    void addUnderMissingIssuer(const GpgME::Key &key, const std::string &issuerFingerprint)
    {
        std::vector<GpgME::Key> &waiting = childrenOfMissingIssuer[issuerFingerprint];
        const auto it = std::lower_bound(waiting.begin(), waiting.end(), key, byFingerprint);
        if (it != waiting.end() && sameFingerprint(*it, key)) {
            *it = key;
        } else {
            waiting.insert(it, key);
        }
        addTopLevelKey(key);
    }

    // The keys that waited at the top level for this issuer leave the top level.
    void takeFromTopLevel(const std::vector<GpgME::Key> &waiting)
    {
        for (const GpgME::Key &key : waiting) {
            const auto it = std::lower_bound(topLevelKeys.begin(), topLevelKeys.end(), key, byFingerprint);
            if (it == topLevelKeys.end() || !sameFingerprint(*it, key)) {
                continue;
            }
            const int row = static_cast<int>(std::distance(topLevelKeys.begin(), it));
            Q_EMIT rowAboutToBeMoved(QModelIndex(), row);
            const bool announce = !modelResetInProgress();
            if (announce) {
                beginRemoveRows(QModelIndex(), row, row);
            }
            topLevelKeys.erase(it);
            const auto stored = findByFingerprint(keysByFingerprint, key.primaryFingerprint());
            if (stored != keysByFingerprint.end()) {
                keysByFingerprint.erase(stored);
            }
            if (announce) {
                endRemoveRows();
            }
        }
    }

    GpgME::Key doMapToKey(const QModelIndex &index) const override
    {
        const char *const issuer = static_cast<const char *>(index.internalPointer());
        const size_t row = static_cast<size_t>(index.row());
        if (issuer && *issuer) {
            const auto it = childrenOfPresentIssuer.find(issuer);
            if (it == childrenOfPresentIssuer.end() || row >= it->second.size()) {
                return GpgME::Key::null;
            }
            return it->second[row];
        }
        return row < topLevelKeys.size() ? topLevelKeys[row] : GpgME::Key::null;
    }

    QModelIndex doMapFromKey(const GpgME::Key &key, int column) const override
    {
        if (key.isNull()) {
            return QModelIndex();
        }
        const std::vector<GpgME::Key> *list = &topLevelKeys;
        void *internalPointer = nullptr;
        const std::string issuer = parentFingerprint(key);
        if (!issuer.empty()) {
            const auto entry = childrenOfPresentIssuer.find(issuer);
            if (entry != childrenOfPresentIssuer.end()) {
                list = &entry->second;
                internalPointer = pointerOf(entry->first);
            }
        }
        const auto it = std::lower_bound(list->cbegin(), list->cend(), key, byFingerprint);
        if (it == list->cend() || !sameFingerprint(*it, key)) {
            return QModelIndex();
        }
        return createIndex(static_cast<int>(std::distance(list->cbegin(), it)), column, internalPointer);
    }

    QList<QModelIndex> doAddKeys(const std::vector<GpgME::Key> &keys) override
    {
        if (keys.empty()) {
            return QList<QModelIndex>();
        }
        const std::vector<GpgME::Key> oldKeys = keysByFingerprint;
        const KeySet ignoredBefore = keysWithIgnoredIssuer;
        // Where the stored versions of the given keys hang now.
        std::vector<std::pair<GpgME::Key, std::string>> oldParents;
        for (const GpgME::Key &key : keys) {
            const auto stored = hasFingerprint(key) ? findByFingerprint(oldKeys, key.primaryFingerprint()) : oldKeys.cend();
            if (stored != oldKeys.cend()) {
                oldParents.emplace_back(key, parentFingerprint(*stored));
            }
        }

        // The union by fingerprint, a given key replacing a stored one (and a later given key an
        // earlier one): reversed given keys first, a stable sort, the first of equals kept.
        std::vector<GpgME::Key> merged(keys.rbegin(), keys.rend());
        merged.insert(merged.end(), keysByFingerprint.cbegin(), keysByFingerprint.cend());
        std::stable_sort(merged.begin(), merged.end(), byFingerprint);
        merged.erase(std::unique(merged.begin(), merged.end(), _detail::ByFingerprint<std::equal_to>()), merged.end());
        keysByFingerprint = std::move(merged);

        ignoreIssuersClosingCycles();

        // A stored key that is to hang elsewhere now (a new listing names another issuer, or its
        // link now closes a cycle) would keep its old row beside the new one: place everything
        // afresh instead. Rare; a new listing of the same chain keeps every key where it is.
        const bool placementChanged =
            std::any_of(oldParents.cbegin(), oldParents.cend(), [this](const auto &entry) {
                return parentFingerprint(entry.first) != entry.second;
            })
            || std::any_of(keysWithIgnoredIssuer.cbegin(), keysWithIgnoredIssuer.cend(), [&](const GpgME::Key &key) {
                   return !ignoredBefore.count(key) && findByFingerprint(oldKeys, key.primaryFingerprint()) != oldKeys.cend();
               });
        if (placementChanged) {
            const std::vector<GpgME::Key> all = keysByFingerprint;
            clear(KeyItems);
            addKeys(all);
            return indexes(keys);
        }

        KeySet ancestors;
        for (const GpgME::Key &key : issuersFirst(keys)) {
            if (!hasFingerprint(key)) {
                continue;
            }
            const char *const fingerprint = key.primaryFingerprint();
            const bool wasPresent = findByFingerprint(oldKeys, fingerprint) != oldKeys.cend();

            std::vector<GpgME::Key> waiting;
            const auto waitingEntry = childrenOfMissingIssuer.find(fingerprint);
            if (waitingEntry != childrenOfMissingIssuer.end()) {
                waiting = std::move(waitingEntry->second);
                childrenOfMissingIssuer.erase(waitingEntry);
            }
            if (!wasPresent) {
                takeFromTopLevel(waiting);
            }

            const std::string issuer = parentFingerprint(key);
            if (issuer.empty()) {
                addTopLevelKey(key);
            } else if (findByFingerprint(keysByFingerprint, issuer.c_str()) != keysByFingerprint.end()) {
                addUnderPresentIssuer(key, issuer);
            } else {
                addUnderMissingIssuer(key, issuer);
            }

            for (QModelIndex ancestor = parent(AbstractKeyListModel::index(key)); ancestor.isValid();
                 ancestor = parent(ancestor)) {
                ancestors.insert(this->key(ancestor));
            }

            if (!wasPresent && !waiting.empty()) {
                // They find their issuer now and are placed under it.
                addKeys(waiting);
                const QModelIndex newParent = AbstractKeyListModel::index(key);
                for (int row = static_cast<int>(waiting.size()) - 1; row >= 0; --row) {
                    Q_EMIT rowMoved(newParent, row);
                }
            }
        }

        // A waiting key that was given again was put back above in its stored version: the given
        // one is the current one.
        for (const GpgME::Key &key : keys) {
            const auto stored = findByFingerprint(keysByFingerprint, key.primaryFingerprint());
            if (stored != keysByFingerprint.end() && hasFingerprint(key)) {
                *stored = key;
            }
        }

        if (!modelResetInProgress()) {
            for (const GpgME::Key &ancestor : ancestors) {
                const QModelIndex index = AbstractKeyListModel::index(ancestor);
                if (index.isValid()) {
                    Q_EMIT dataChanged(index, index.siblingAtColumn(KeyList::NumColumns - 1));
                }
            }
        }
        return indexes(keys);
    }

    void doRemoveKey(const GpgME::Key &key) override
    {
        const QModelIndex index = AbstractKeyListModel::index(key);
        if (!index.isValid()) {
            return;
        }
        if (hasFingerprint(key) && childrenOfPresentIssuer.count(key.primaryFingerprint())) {
            // Its certificates go back to the top level to wait for it: rebuild.
            std::vector<GpgME::Key> remaining;
            remaining.reserve(keysByFingerprint.size());
            std::copy_if(keysByFingerprint.cbegin(), keysByFingerprint.cend(), std::back_inserter(remaining),
                         [&key](const GpgME::Key &k) {
                             return !sameFingerprint(k, key);
                         });
            clear(KeyItems);
            addKeys(remaining);
            return;
        }

        const bool announce = !modelResetInProgress();
        if (announce) {
            beginRemoveRows(parent(index), index.row(), index.row());
        }
        const auto stored = findByFingerprint(keysByFingerprint, key.primaryFingerprint());
        if (stored != keysByFingerprint.end()) {
            keysByFingerprint.erase(stored);
        }
        const auto topLevel = findByFingerprint(topLevelKeys, key.primaryFingerprint());
        if (topLevel != topLevelKeys.end()) {
            topLevelKeys.erase(topLevel);
        }
        const std::string issuer = parentFingerprint(key);
        keysWithIgnoredIssuer.erase(key);
        if (!issuer.empty()) {
            eraseFrom(childrenOfMissingIssuer, issuer, key);
            eraseFrom(childrenOfPresentIssuer, issuer, key);
        }
        if (announce) {
            endRemoveRows();
        }
    }

    static void eraseFrom(KeysByIssuer &map, const std::string &issuer,
                          const GpgME::Key &key)
    {
        const auto entry = map.find(issuer);
        if (entry == map.end()) {
            return;
        }
        const auto it = findByFingerprint(entry->second, key.primaryFingerprint());
        if (it != entry->second.end()) {
            entry->second.erase(it);
        }
        if (entry->second.empty()) {
            map.erase(entry);
        }
    }

    void doClear(ItemTypes types) override
    {
        if (types & KeyItems) {
            topLevelKeys.clear();
            keysByFingerprint.clear();
            childrenOfPresentIssuer.clear();
            childrenOfMissingIssuer.clear();
            keysWithIgnoredIssuer.clear();
        }
        if (types & GroupItems) {
            clearGroups();
        }
    }

    std::vector<GpgME::Key> keysByFingerprint;
    // Issuer fingerprint to the keys shown under it, each sorted by fingerprint. The map's key
    // texts are the internal pointers of the child indexes.
    KeysByIssuer childrenOfPresentIssuer;
    // Issuer fingerprint to the keys waiting for it; they are top-level rows meanwhile.
    KeysByIssuer childrenOfMissingIssuer;
    std::vector<GpgME::Key> topLevelKeys;
    // The keys whose issuer link closed a cycle; shown at the top level. Kept per model: what is
    // placed where in one model must not change when another model is cleared.
    KeySet keysWithIgnoredIssuer;
};
}

AbstractKeyListModel *AbstractKeyListModel::createHierarchicalKeyListModel(QObject *parent)
{
    return new HierarchicalKeyListModel(parent);
}
}

#include "hierarchicalkeylistmodel.moc"
