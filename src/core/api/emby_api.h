#pragma once

#include "core/api/auth_api_mixin.h"
#include "core/api/emby_api_host.h"
#include "core/api/image_api_mixin.h"
#include "core/api/item_actions_api_mixin.h"
#include "core/api/items_api_mixin.h"
#include "core/api/playback_api_mixin.h"
#include "core/api/playback_report_api_mixin.h"
#include "core/api/session_api_mixin.h"
#include "core/api/subtitle_api_mixin.h"
#include "core/api/tv_api_mixin.h"
#include "core/api/user_api_mixin.h"

// The client of one Emby server with all its request groups, composed in the
// order sign-in, items (queries, then actions and metadata), TV, playback,
// sessions, user, images, subtitles. A group joins the list when it lands;
// until then it is tested on EmbyApiWith<ThatGroup>.
class EmbyApi final
    : public EmbyApiWith<AuthApiMixin, ItemsApiMixin, ItemActionsApiMixin, TvApiMixin,
                         PlaybackApiMixin, PlaybackReportApiMixin, SessionApiMixin, UserApiMixin,
                         ImageApiMixin, SubtitleApiMixin> {
public:
    explicit EmbyApi(const QString& serverUrl = QString(), EmbyApiOptions options = {})
        : EmbyApiWith(serverUrl, std::move(options)) {}
};
