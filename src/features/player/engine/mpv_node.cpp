/*
 * Converts node trees both ways: reading copies a tree recursively into Qt values, while building
 * lays out a command whose nodes point into buffers the builder owns. The builder fills its
 * containers first and takes their addresses afterwards, because appending may move the elements.
 */
#include "features/player/engine/mpv_node.h"

#include <QVariantList>
#include <QVariantMap>

// The result shares no memory with the node, so it stays valid after libmpv frees its own. Formats
// without a case here end as an invalid value.
QVariant variantFromNode(const mpv_node& node) {
    switch (node.format) {
        case MPV_FORMAT_STRING:
        case MPV_FORMAT_OSD_STRING:
            return QString::fromUtf8(node.u.string);
        case MPV_FORMAT_FLAG:
            return bool(node.u.flag);
        case MPV_FORMAT_INT64:
            return QVariant::fromValue(qint64(node.u.int64));
        case MPV_FORMAT_DOUBLE:
            return node.u.double_;
        case MPV_FORMAT_NODE_ARRAY: {
            QVariantList list;
            for (int i = 0; i < node.u.list->num; ++i)
                list.append(variantFromNode(node.u.list->values[i]));
            return list;
        }
        case MPV_FORMAT_NODE_MAP: {
            QVariantMap map;
            for (int i = 0; i < node.u.list->num; ++i)
                map.insert(QString::fromUtf8(node.u.list->keys[i]),
                           variantFromNode(node.u.list->values[i]));
            return map;
        }
        case MPV_FORMAT_BYTE_ARRAY:
            // The size is passed because the bytes may contain zeros, which would end a plain C
            // string early.
            return QByteArray(static_cast<const char*>(node.u.ba->data),
                              qsizetype(node.u.ba->size));
        default:
            return QVariant();
    }
}

MpvCommandNode::MpvCommandNode(const QList<QString>& arguments,
                               const QList<std::pair<QString, QString>>& options) {
    for (const QString& argument : arguments) {
        mpv_node value{};
        value.format = MPV_FORMAT_STRING;
        value.u.string = keep(argument);
        _values.append(value);
    }
    if (!options.isEmpty()) {
        for (const auto& [key, text] : options) {
            _mapKeys.append(keep(key));
            mpv_node value{};
            value.format = MPV_FORMAT_STRING;
            value.u.string = keep(text);
            _mapValues.append(value);
        }
        // Taken only now that both lists are full: a later append could reallocate them and leave
        // _map pointing at freed memory.
        _map.num = int(_mapValues.size());
        _map.values = _mapValues.data();
        _map.keys = _mapKeys.data();
        mpv_node map{};
        map.format = MPV_FORMAT_NODE_MAP;
        map.u.list = &_map;
        _values.append(map);
    }
    // Three arguments with two options give 4 here, three strings and one map, while _map.num is
    // 2.
    _list.num = int(_values.size());
    _list.values = _values.data();
    _root.format = MPV_FORMAT_NODE_ARRAY;
    _root.u.list = &_list;
}

char* MpvCommandNode::keep(const QString& text) {
    // A deque never moves what it holds, so the pointers stay good.
    _texts.push_back(text.toUtf8());
    return _texts.back().data();
}
