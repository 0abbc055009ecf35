#pragma once

#include <mpv/client.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <deque>
#include <utility>

// A libmpv node as a Qt value: maps as QVariantMap, arrays as QVariantList,
// 64-bit integers, doubles, flags as bools, strings; none as an invalid value.
QVariant variantFromNode(const mpv_node& node);

// Builds a command node (an array of strings, the last element optionally a
// map of strings) that owns every byte it points to; hand node() to
// mpv_command_node_async while the builder lives.
class MpvCommandNode {
public:
    explicit MpvCommandNode(const QList<QString>& arguments,
                            const QList<std::pair<QString, QString>>& options = {});
    MpvCommandNode(const MpvCommandNode&) = delete;
    MpvCommandNode& operator=(const MpvCommandNode&) = delete;

    mpv_node* node() { return &_root; }

private:
    char* keep(const QString& text);

    std::deque<QByteArray> _texts;
    QList<mpv_node> _values;
    QList<mpv_node> _mapValues;
    QList<char*> _mapKeys;
    mpv_node_list _list{};
    mpv_node_list _map{};
    mpv_node _root{};
};
