#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/domain/playback_info.h"

// The subtitle chosen on the detail page, and when it is decided by the
// default rule (the subtitle-language setting over the chosen version's
// streams). The choice is kept apart from the index, so that a chosen "no
// subtitle" (-1) stays chosen: it is decided again only when the shown item
// or the effective version changes, or when the chosen stream is not among
// the version's streams any more. A new reply of the server for the same
// item and version keeps what the user picked.
class SubtitleChoice {
public:
    // The chosen stream index; -1 for none.
    int index() const { return _index; }
    bool isDecided() const { return _decided; }

    // Decides by the default rule when due (see above); nothing happens
    // without a version. Returns whether the index changed.
    bool update(const QString& itemId, const std::optional<QString>& sourceId,
                const std::optional<domain::MediaSource>& source, const QString& subtitleLanguage);
    // The user's pick (-1: no subtitle) for the item and version decided last.
    void choose(int index);
    // Decides again on the next update (the page left an episode shown in place, say).
    void forget() { _decided = false; }

private:
    int _index = -1;
    bool _decided = false;
    QString _itemId;
    std::optional<QString> _sourceId;
};
