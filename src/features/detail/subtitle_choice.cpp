/*
 * Keeps a subtitle index together with the item and version it was decided for, so that update()
 * can tell a repeated reply from a new situation.
 */
#include "features/detail/subtitle_choice.h"

#include "core/domain/language_match.h"

namespace {

bool hasStream(const domain::MediaSource& source, int index) {
    for (const domain::MediaStream& stream : source.subtitleStreams) {
        if (stream.index == index)
            return true;
    }
    return false;
}

}  // namespace

bool SubtitleChoice::update(const QString& itemId, const std::optional<QString>& sourceId,
                            const std::optional<domain::MediaSource>& source,
                            const QString& subtitleLanguage) {
    if (!source)
        return false;
    const bool same = _decided && itemId == _itemId && sourceId == _sourceId;
    // With index 3 kept, streams 2 and 4 cause a new decision, while 2 and 3 do not.
    if (same && (_index < 0 || hasStream(*source, _index)))
        return false;
    const int before = _index;
    _index = domain::resolveDefaultSubtitle(source->subtitleStreams, subtitleLanguage);
    _decided = true;
    _itemId = itemId;
    _sourceId = sourceId;
    return _index != before;
}

void SubtitleChoice::choose(int index) {
    // Leaves _decided and the stored ids untouched; every negative index becomes -1.
    _index = index < 0 ? -1 : index;
}
