#pragma once

#include "core/api/emby_api_host.h"

// The client of one Emby server with all its request groups, composed in the
// order AuthApiMixin, ItemsApiMixin, TvApiMixin, PlaybackApiMixin,
// SessionApiMixin, UserApiMixin, ImageApiMixin, SubtitleApiMixin. A group is
// added to the list below when it lands; until then it is tested on
// EmbyApiWith<ThatGroup>.
class EmbyApi final : public EmbyApiWith<> {
public:
    explicit EmbyApi(const QString& serverUrl = QString(), EmbyApiOptions options = {})
        : EmbyApiWith(serverUrl, std::move(options)) {}
};
