/*
 * Checks the message table l10n::kMessages and the texts AppLocalizations builds from it in five
 * languages. Some checks walk the entire table and compare translations with the English text and
 * the row's flags, others compare single messages with exact strings. The anonymous namespace
 * holds the hand-kept key lists and two checkers, glossaryFaults and unknownKeyLiterals, which
 * return their findings as lists of lines. Each checker runs once on the real sources and once on
 * a small made-up sample that shows it does find faults. Checks over many messages gather their
 * faults first and fail at the end with all of them.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "core/utils/app_localizations.h"
#include "support/test_main.h"

// The compiled catalogue as the app reads it: every key of the table in every
// language, the texts the screens rely on, and the keys the sources use.
namespace {

// The languages the checks loop over, and the row names of the tests that run once per language. A
// test that uses this list gets a new language by its mere addition here, while tables with
// written-out texts need rows of their own.
const QStringList kLocales = {QStringLiteral("en"), QStringLiteral("ja"), QStringLiteral("ko"),
                              QStringLiteral("zh"), QStringLiteral("zh_TW")};

// Keys in the table are string views, which need not end in a zero byte. The length is therefore
// passed along instead of letting Qt search for the end.
QString toQString(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The argument places of a text (%1, %2 ... and %n), sorted.
QStringList placeholders(const QString& text) {
    // Digits are taken greedily, so "%12" is one place and not "%1" followed by a 2. A percent
    // sign followed by neither a digit nor n, as in "90%.", is plain text. Being static, the
    // pattern is compiled once for the many calls made per language.
    static const QRegularExpression re(QStringLiteral("%(?:[0-9]+|n)"));
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    // Sorting makes two texts comparable whose languages order their arguments differently: "%2 of
    // %1" and "%1: %2" both give "%1", "%2". Repeated places are kept, so "%1 %1" yields two
    // entries and differs from a text with one.
    found.sort();
    return found;
}

// The common texts, errors, sign-in, servers and users: all of them are
// translated, none waits for a later translation round.
const char* const kCommonKeys[] = {
    "actionAddFavorite",
    "actionMore",
    "actionOpen",
    "actionRemoveFavorite",
    "actionScanLibraryFiles",
    "appName",
    "authAccountDisabled",
    "authBadRequest",
    "authCannotConnect",
    "authChangeServer",
    "authConnect",
    "authConnectToServer",
    "authConnectionFailed",
    "authEndpointNotFound",
    "authEnterPassword",
    "authInvalidCredentials",
    "authLogin",
    "authLoginFailed",
    "authLoginToAccount",
    "authManualLogin",
    "authSelectAccount",
    "authSelectExistingServer",
    "authSelectServer",
    "authSelectUser",
    "authServerAddress",
    "authServerAddressHint",
    "authSessionExpired",
    "authUsername",
    "commonAdd",
    "commonApply",
    "commonConfirm",
    "commonCopied",
    "commonDelete",
    "commonDiscardChanges",
    "commonError",
    "commonExternalLinks",
    "commonJump",
    "commonLoadFailed",
    "commonLoadFailedError",
    "commonNetworkUnavailable",
    "commonNoOptions",
    "commonOpenLinkFailed",
    "commonPlayWith",
    "commonPressAgainToExit",
    "commonRequestTimeout",
    "commonReset",
    "commonRestoreDefault",
    "commonSaved",
    "commonSelectedItems",
    "commonServerError",
    "commonTip",
    "commonUnknown",
    "commonViewDetails",
    "errorCannotConnectServer",
    "errorCannotGetEpisodes",
    "errorCannotPlayVideo",
    "errorDanmakuMatchFailed",
    "errorInsufficientPermissions",
    "errorLoadDanmakuFailed",
    "errorLoadFailedShort",
    "errorLoadPlaybackInfo",
    "errorNoDanmakuForEpisode",
    "errorNoEpisodeInfo",
    "errorNoMatchingAnime",
    "errorNoMatchingSource",
    "errorNoSearchSourceSelected",
    "errorPlaybackInfoFromServer",
    "errorRequestCancelled",
    "errorRequestFailed",
    "errorServerBadResponseStatus",
    "errorServerHtmlResponse",
    "languageChinese",
    "languageChineseTraditional",
    "languageEnglish",
    "languageJapanese",
    "languageKorean",
    "serverAddNew",
    "serverConfirmDelete",
    "serverConfirmDeleteMessage",
    "serverDeleted",
    "serverDisplayName",
    "serverEdit",
    "serverMaintenanceDefault",
    "serverNoMatch",
    "serverNoServers",
    "serverNoServersHintQuick",
    "serverRestartRequired",
    "serverRestarting",
    "serverSearchHint",
    "serverShuttingDown",
    "serverUpdated",
    "shimmerLatest",
    "userAvatarFromCamera",
    "userAvatarFromGallery",
    "userAvatarRemove",
    "userAvatarRemoveFailed",
    "userAvatarRemoved",
    "userAvatarUploadFailed",
    "userAvatarUploaded",
    "userBasicInfo",
    "userChangeAvatar",
    "userChangePassword",
    "userConfirmPassword",
    "userCurrentPassword",
    "userCurrentUser",
    "userGetUsersFailed",
    "userLoggedIn",
    "userLogout",
    "userLogoutConfirm",
    "userMediaStats",
    "userNameAdminOnly",
    "userNewPassword",
    "userNoPublicUsers",
    "userPasswordChangeFailed",
    "userPasswordChanged",
    "userPasswordEmpty",
    "userPasswordMismatch",
    "userServer",
    "userServerInfo",
    "userServerVersion",
    "userSwitchServer",
    "userSwitchServerFailed",
    "userSwitchUser",
    "userSwitchedServer",
    "userUserId",
    "validationEnterServerAddress",
    "validationEnterUsername",
    "windowClose",
    "windowMaximize",
    "windowMinimize",
    "windowRestore",
};
// Of those, the ones whose Traditional Chinese text is the Simplified one.
const char* const kCommonSameInTraditional[] = {
    "actionMore",      "actionRemoveFavorite", "appName",        "authServerAddressHint",
    "commonPlayWith",  "commonSaved",          "commonTip",      "commonUnknown",
    "languageEnglish", "languageJapanese",     "languageKorean", "userAvatarFromCamera",
    "windowMaximize",  "windowMinimize",
};

// The keys of the other screens, by screen group.
const char* const kScreenKeys[] = {
    // Home, libraries, media information and detail pages (175)
    "detailCast",
    "detailCastInMedia",
    "detailChapterCount",
    "detailChapters",
    "detailCollapse",
    "detailDateAdded",
    "detailDatePlayed",
    "detailEpisodeFormat",
    "detailEpisodes",
    "detailEpisodesLoadError",
    "detailExpand",
    "detailFile",
    "detailFoundEpisodes",
    "detailMarkPlayed",
    "detailMarkUnplayed",
    "detailMediaInfo",
    "detailMoreLikeThis",
    "detailNoEpisodes",
    "detailNoMatchingEpisodes",
    "detailRemainingHours",
    "detailRemainingHoursMinutes",
    "detailRemainingMinutes",
    "detailResume",
    "detailSearchEpisodes",
    "detailSpec",
    "detailStudio",
    "detailTotalEpisodes",
    "detailUnplayed",
    "detailUrl",
    "detailVersions",
    "detailVideo",
    "durationHoursMinutes",
    "durationMinutes",
    "episodeNumber",
    "episodeSxEy",
    "favoriteCollections",
    "favoriteEpisodes",
    "favoriteMovies",
    "favoritePersons",
    "favoriteSeries",
    "homeLatest",
    "homeMyMedia",
    "homeNoMedia",
    "homeSeasonEpisode",
    "homeSeasonOnly",
    "homeTypeMovie",
    "libraryCategoryEpisodes",
    "libraryCategoryFolders",
    "libraryCategoryMovies",
    "libraryCategoryNetworks",
    "libraryCategoryPreviews",
    "libraryCategoryRecommendations",
    "libraryCategoryShows",
    "libraryCategoryTrailers",
    "libraryClearFilters",
    "libraryDayBeforeYesterday",
    "libraryDisplayFields",
    "libraryEmptyMessage",
    "libraryEmptyTitle",
    "libraryFilter",
    "libraryFilter3d",
    "libraryFilterAudioCodecs",
    "libraryFilterAudioLanguages",
    "libraryFilterAudioLayouts",
    "libraryFilterContainers",
    "libraryFilterContinuing",
    "libraryFilterEnded",
    "libraryFilterFavorite",
    "libraryFilterFeatures",
    "libraryFilterGenres",
    "libraryFilterHasOverview",
    "libraryFilterIsLocked",
    "libraryFilterMediaInfo",
    "libraryFilterMetadata",
    "libraryFilterMissingImdbId",
    "libraryFilterMissingMetadata",
    "libraryFilterMissingMovieDbId",
    "libraryFilterMissingTvdbId",
    "libraryFilterNo",
    "libraryFilterParentalRating",
    "libraryFilterPlayState",
    "libraryFilterRemake",
    "libraryFilterSpecials",
    "libraryFilterStatus",
    "libraryFilterStudios",
    "libraryFilterSubtitleCodecs",
    "libraryFilterSubtitleLanguages",
    "libraryFilterSubtitles",
    "libraryFilterThemeSongs",
    "libraryFilterThemeVideos",
    "libraryFilterUnplayed",
    "libraryFilterVideoCodecs",
    "libraryFilterVideoTypes",
    "libraryFilterYear",
    "libraryGroupBySeries",
    "libraryGroupBySeriesDesc",
    "libraryImageSize",
    "libraryImageSizeDefault",
    "libraryImageSizeDesc",
    "libraryImageSizeLarge",
    "libraryImageSizeMedium",
    "libraryImageSizeSmall",
    "libraryImageTypeLogo",
    "libraryLikedActor",
    "libraryLikedDirector",
    "libraryNoPreviews",
    "libraryRecentEpisodes",
    "librarySameActor",
    "librarySameDirector",
    "libraryScanSubmitted",
    "libraryShowAudioCodec",
    "libraryShowCriticRating",
    "libraryShowDateCreated",
    "libraryShowDatePlayed",
    "libraryShowGenre",
    "libraryShowImdbRating",
    "libraryShowParentalRating",
    "libraryShowRuntime",
    "libraryShowStudio",
    "libraryShowTag",
    "libraryShowTagline",
    "libraryShuffle",
    "librarySimilarToLikedItem",
    "librarySimilarToRecentlyPlayed",
    "librarySortBy",
    "librarySortByBitrate",
    "librarySortByContainer",
    "librarySortByDateAdded",
    "librarySortByDateLastContentAdded",
    "librarySortByDatePlayed",
    "librarySortByDateReleased",
    "librarySortByDirector",
    "librarySortByFileName",
    "librarySortByFileSize",
    "librarySortByFrameRate",
    "librarySortByLastContentPremiere",
    "librarySortByName",
    "librarySortByOfficialRating",
    "librarySortByPlayCount",
    "librarySortByRandom",
    "librarySortByResolution",
    "librarySortByRuntime",
    "librarySortByVideoCodec",
    "libraryStatsEpisodes",
    "libraryStatsMovies",
    "libraryStatsSeries",
    "libraryStatsTotal",
    "libraryToday",
    "libraryTotalItems",
    "libraryView",
    "libraryViewDisc",
    "libraryYesterday",
    "mediaInfoAspectRatio",
    "mediaInfoBitDepth",
    "mediaInfoCodecTag",
    "mediaInfoColorPrimaries",
    "mediaInfoColorTransfer",
    "mediaInfoExternal",
    "mediaInfoHearingImpaired",
    "mediaInfoInterlaced",
    "mediaInfoLayout",
    "mediaInfoLevel",
    "mediaInfoNo",
    "mediaInfoProfile",
    "mediaInfoRefFrames",
    "mediaInfoSubtitleLocation",
    "mediaInfoTextSubtitle",
    "mediaInfoVideoRange",
    "mediaInfoYes",
    "personUnknownYear",
    "personYearsOld",
    "resumeCast",
    "resumeNoHistory",
    "resumeNoHistoryHint",
    "resumeOpenNavMenu",
    // Player, playback, subtitles and external players (188)
    "chConvertNone",
    "chConvertToSimplified",
    "chConvertToTraditional",
    "colorBlack",
    "colorCyan",
    "colorDarkGray",
    "colorDimGray",
    "colorGray",
    "colorGreen",
    "colorLightGray",
    "colorLime",
    "colorMagenta",
    "colorOrange",
    "colorSilver",
    "colorTransparent",
    "colorWhite",
    "colorYellow",
    "externalPlayerAddCustom",
    "externalPlayerAddTitle",
    "externalPlayerArgumentTemplate",
    "externalPlayerArgumentTemplateHelper",
    "externalPlayerArgumentTemplateHint",
    "externalPlayerExecutablePath",
    "externalPlayerExecutablePathHint",
    "externalPlayerName",
    "externalPlayerNameHint",
    "externalPlayerNoAvailable",
    "externalPlayerSelectExecutableHint",
    "fontWeight1",
    "fontWeight2",
    "fontWeight3",
    "fontWeight4",
    "fontWeight5",
    "fontWeight6",
    "fontWeight7",
    "fontWeight8",
    "fontWeight9",
    "playOnDeviceConnected",
    "playOnDeviceCurrent",
    "playOnDeviceDisconnect",
    "playOnDeviceNoDevices",
    "playOnDeviceNowPlaying",
    "playOnDeviceSection",
    "playOnDeviceSentTo",
    "playbackAudio",
    "playbackAudioLanguagePreference",
    "playbackBufferAggressiveDesc",
    "playbackBufferBalanced",
    "playbackBufferBalancedDesc",
    "playbackBufferCinemaDesc",
    "playbackBufferCinemaLabel",
    "playbackBufferConservativeDesc",
    "playbackBufferHigh",
    "playbackBufferLabelCache",
    "playbackBufferLabelMax",
    "playbackBufferLabelReadahead",
    "playbackBufferLow",
    "playbackBufferMode",
    "playbackLongPressSpeed",
    "playbackLongPressSpeedDesc",
    "playbackNextEpisodePrompt",
    "playbackNextEpisodePromptDesc",
    "playbackPlayDefaultTrack",
    "playbackPlayDefaultTrackDesc",
    "playbackRememberAudioTrack",
    "playbackRememberAudioTrackDesc",
    "playbackRememberSpeed",
    "playbackRememberSpeedDesc",
    "playbackSeekBackLength",
    "playbackSeekForwardLength",
    "playbackSkipCredits",
    "playbackSkipIntro",
    "playbackStillWatchingPrompt",
    "playbackStillWatchingPromptDesc",
    "playbackVolumeStep",
    "playerAspectRatio",
    "playerAspectRatioAuto",
    "playerAspectRatioFill",
    "playerAspectRatioOriginal",
    "playerAspectRatioStretch",
    "playerAudioTrack",
    "playerAudioTrackN",
    "playerBitrate",
    "playerBuffering",
    "playerCacheSpeed",
    "playerChannels",
    "playerCloseSubtitle",
    "playerCodec",
    "playerColorSpace",
    "playerContainer",
    "playerDanmakuOff",
    "playerDanmakuOn",
    "playerDanmakuSettings",
    "playerEpisodeN",
    "playerExitFullscreen",
    "playerFilePath",
    "playerFileSize",
    "playerFps",
    "playerFullscreen",
    "playerHdrType",
    "playerJumpNext",
    "playerLoadingFailed",
    "playerLoopOff",
    "playerLoopOn",
    "playerMute",
    "playerNetworkError",
    "playerNextEpisode",
    "playerNoAudioTrack",
    "playerNoEpisodesInSeries",
    "playerNoItemInfo",
    "playerNoMoreEpisodes",
    "playerNoNextEpisode",
    "playerNormalSpeed",
    "playerPixelFormat",
    "playerPlayMethod",
    "playerPlaybackInfo",
    "playerPlaybackSettings",
    "playerPlaybackSpeed",
    "playerPlaybackStats",
    "playerPlayingNext",
    "playerPlaylist",
    "playerPlaylistFavorited",
    "playerPlaylistPlayed",
    "playerPosition",
    "playerPreviousEpisode",
    "playerProtocol",
    "playerRetry",
    "playerSampleRate",
    "playerSeekBack",
    "playerSeekForward",
    "playerSourceError",
    "playerStillWatchingContinue",
    "playerStillWatchingDesc",
    "playerStillWatchingStop",
    "playerStillWatchingTitle",
    "playerSubtitle",
    "playerSubtitleFallback",
    "playerUnmute",
    "playerVolume",
    "playerYear",
    "screenshotCaptured",
    "screenshotCopiedToClipboard",
    "screenshotCopyFailed",
    "screenshotFailed",
    "screenshotSave",
    "screenshotSaveFailed",
    "screenshotSaved",
    "screenshotSelectDirectory",
    "subtitleAlways",
    "subtitleBackgroundColor",
    "subtitleBackgroundOpacity",
    "subtitleBottomPosition",
    "subtitleDownload",
    "subtitleDownloadCount",
    "subtitleDownloadFailed",
    "subtitleDownloadSuccess",
    "subtitleDownloading",
    "subtitleForced",
    "subtitleHearingImpaired",
    "subtitleLanguagePreference",
    "subtitleLanguagePreferenceDesc",
    "subtitleMode",
    "subtitleModeDescription",
    "subtitleOnlyForced",
    "subtitlePositionSettings",
    "subtitlePreviewText",
    "subtitleResetConfirm",
    "subtitleResetSettings",
    "subtitleResetToDefault",
    "subtitleSearchAllLanguages",
    "subtitleSearchFailed",
    "subtitleSearchLanguage",
    "subtitleSearchNoResults",
    "subtitleSearchResults",
    "subtitleShadowDepressed",
    "subtitleShadowDropshadow",
    "subtitleShadowEffect",
    "subtitleShadowRaised",
    "subtitleShadowUniform",
    "subtitleSizeExtraLarge",
    "subtitleSizeLarger",
    "subtitleSizeSmaller",
    "subtitleStrokeColor",
    "subtitleStrokeWidth",
    "subtitleStyleNotApplyHint",
    "subtitleStyleSettings",
    "subtitleTextColor",
    "subtitleTextSize",
    // Danmaku (105)
    "danmakuAdvancedSettings",
    "danmakuAllCount",
    "danmakuAnime",
    "danmakuApiSettings",
    "danmakuArea",
    "danmakuAutoOpenPanelOnFail",
    "danmakuAutoOpenPanelOnFailHint",
    "danmakuAutoRefresh",
    "danmakuAutoRefreshHint",
    "danmakuBasicSettings",
    "danmakuBlockCount",
    "danmakuBorder",
    "danmakuBorderHint",
    "danmakuBorderSize",
    "danmakuChConvert",
    "danmakuCount",
    "danmakuCountTotal",
    "danmakuCountValue",
    "danmakuCustomApi",
    "danmakuCustomApiHint",
    "danmakuDuration",
    "danmakuEnabled",
    "danmakuEnabledHint",
    "danmakuEnterKeyword",
    "danmakuEpisode",
    "danmakuEpisodes",
    "danmakuFallbackAllPlatforms",
    "danmakuFallbackAllPlatformsHint",
    "danmakuFilter",
    "danmakuFilterSettings",
    "danmakuFollowVideoSpeed",
    "danmakuFollowVideoSpeedHint",
    "danmakuFontSize",
    "danmakuFontWeight",
    "danmakuHideBottom",
    "danmakuHideColor",
    "danmakuHideColorHint",
    "danmakuHideScroll",
    "danmakuHideTop",
    "danmakuInfoTab",
    "danmakuKeywordTab",
    "danmakuLineHeight",
    "danmakuManualMatchTab",
    "danmakuMassiveMode",
    "danmakuMassiveModeHint",
    "danmakuMatchError",
    "danmakuMatchFailed",
    "danmakuNoBlockedKeywords",
    "danmakuNoFilter",
    "danmakuNoMatchHint",
    "danmakuNotSet",
    "danmakuOpacity",
    "danmakuOsdLineChart",
    "danmakuOsdLineChartHint",
    "danmakuPriorityAuto",
    "danmakuPriorityBilibili",
    "danmakuPriorityIqiyi",
    "danmakuPriorityMango",
    "danmakuPriorityMigu",
    "danmakuPriorityPlatform",
    "danmakuPriorityTencent",
    "danmakuPriorityYouku",
    "danmakuRefreshInterval",
    "danmakuRefreshIntervalHint",
    "danmakuSearchDeselectAll",
    "danmakuSearchHint",
    "danmakuSearchResults",
    "danmakuSearchSelectAll",
    "danmakuSearchSources",
    "danmakuSelect",
    "danmakuSourceAcFun",
    "danmakuSourceBahamut",
    "danmakuSourceBilibili",
    "danmakuSourceDandan",
    "danmakuSourceDandanPlay",
    "danmakuSourceGamer",
    "danmakuSourceHanjuTv",
    "danmakuSourceHanjutv",
    "danmakuSourceIqiyi",
    "danmakuSourceLabel",
    "danmakuSourceLeshi",
    "danmakuSourceMaiduidui",
    "danmakuSourceMango",
    "danmakuSourceMigu",
    "danmakuSourceRenren",
    "danmakuSourceSohu",
    "danmakuSourceTab",
    "danmakuSourceTencent",
    "danmakuSourceTypeDandan",
    "danmakuSourceTypeHybrid",
    "danmakuSourceTypeLocal",
    "danmakuSourceXigua",
    "danmakuSourceYouku",
    "danmakuSpeed",
    "danmakuStudioSequentialMatch",
    "danmakuStudioSequentialMatchHint",
    "danmakuSwitchSuccess",
    "danmakuTimeGranularity",
    "danmakuTimeGranularityHint",
    "danmakuTimelineOffset",
    "danmakuTrailerFilter",
    "danmakuTrailerFilterDesc",
    "danmakuTrailerFilterHint",
    "danmakuTrailerFilterKeywords",
    "danmakuUseOfficialApi",
    // Settings, home-screen sections, shortcuts and accent colours (139)
    "accentBlue",
    "accentEmby",
    "accentPink",
    "accentPurple",
    "accentRed",
    "homescreenActiveRecordings",
    "homescreenHideWatched",
    "homescreenLatestMedia",
    "homescreenLibraryOrder",
    "homescreenLibraryOrderDesc",
    "homescreenLiveTV",
    "homescreenModule",
    "homescreenMyMediaSmall",
    "homescreenNextUp",
    "homescreenNone",
    "homescreenResume",
    "homescreenResumeAudio",
    "settingsAbout",
    "settingsAccentColor",
    "settingsAutoSkip",
    "settingsCustomBackdrop",
    "settingsCustomBackdropAdd",
    "settingsDanmaku",
    "settingsDateTimeLocale",
    "settingsDateTimeLocaleAuto",
    "settingsDevice",
    "settingsDisplay",
    "settingsEnableBackdrops",
    "settingsEnableBackdropsDescription",
    "settingsEnableHomeHero",
    "settingsEnableHomeHeroDescription",
    "settingsExitApp",
    "settingsExternalPlayer",
    "settingsHeroCarouselAlgorithm",
    "settingsHeroCarouselAlgorithmLatest",
    "settingsHeroCarouselAlgorithmRandom",
    "settingsHomescreen",
    "settingsLanguageAuto",
    "settingsLayoutDesktop",
    "settingsLayoutMode",
    "settingsLayoutTV",
    "settingsNoSettings",
    "settingsOff",
    "settingsPlayback",
    "settingsPreferences",
    "settingsRemote",
    "settingsShortcuts",
    "settingsShowLogoAsTitle",
    "settingsShowLogoAsTitleDescription",
    "settingsShowPoster",
    "settingsShowPosterDescription",
    "settingsShowSkipButton",
    "settingsSync",
    "settingsTheme",
    "settingsThemeAppleTV",
    "settingsThemeBlueRadiance",
    "settingsThemeDark",
    "settingsThemeLight",
    "settingsThemeSuperman",
    "settingsThemeWmc",
    "settingsTitle",
    "settingsUsePosterAsBackground",
    "settingsUsePosterAsBackgroundDescription",
    "settingsUser",
    "shortcutActionGoBack",
    "shortcutActionGoBackDesc",
    "shortcutActionLongPressSpeed",
    "shortcutActionLongPressSpeedDesc",
    "shortcutActionNextEpisodeDesc",
    "shortcutActionOpenSearch",
    "shortcutActionOpenSearchDesc",
    "shortcutActionPlayPause",
    "shortcutActionPlayPauseDesc",
    "shortcutActionPreviousEpisodeDesc",
    "shortcutActionScreenshotDesc",
    "shortcutActionSeekBackward",
    "shortcutActionSeekBackwardDesc",
    "shortcutActionSeekForward",
    "shortcutActionSeekForwardDesc",
    "shortcutActionShowInfo",
    "shortcutActionShowInfoDesc",
    "shortcutActionToggleDanmaku",
    "shortcutActionToggleDanmakuDesc",
    "shortcutActionToggleFullscreen",
    "shortcutActionToggleFullscreenDesc",
    "shortcutActionToggleMute",
    "shortcutActionToggleMuteDesc",
    "shortcutActionToggleWindowFullscreen",
    "shortcutActionToggleWindowFullscreenDesc",
    "shortcutActionVolumeDown",
    "shortcutActionVolumeDownDesc",
    "shortcutActionVolumeUp",
    "shortcutConflict",
    "shortcutHint",
    "shortcutOverwrite",
    "shortcutPressEscToCancel",
    "shortcutReset",
    "shortcutResetConfirm",
    "shortcutResetSuccess",
    "shortcutSectionNavigation",
    "shortcutSectionSpecialKeys",
    "shortcutSectionVideoPlayback",
    "shortcutSpecialBack",
    "shortcutSpecialBackDesc",
    "shortcutSpecialChannelDown",
    "shortcutSpecialChannelDownDesc",
    "shortcutSpecialChannelUp",
    "shortcutSpecialChannelUpDesc",
    "shortcutSpecialFastForward",
    "shortcutSpecialFastForwardDesc",
    "shortcutSpecialFavorites",
    "shortcutSpecialFavoritesDesc",
    "shortcutSpecialHome",
    "shortcutSpecialHomeDesc",
    "shortcutSpecialKeyInfo",
    "shortcutSpecialMenuInfo",
    "shortcutSpecialMenuInfoDesc",
    "shortcutSpecialMute",
    "shortcutSpecialMuteDesc",
    "shortcutSpecialNextTrack",
    "shortcutSpecialNextTrackDesc",
    "shortcutSpecialPause",
    "shortcutSpecialPauseDesc",
    "shortcutSpecialPlay",
    "shortcutSpecialPlayDesc",
    "shortcutSpecialPreviousTrack",
    "shortcutSpecialPreviousTrackDesc",
    "shortcutSpecialRecord",
    "shortcutSpecialRecordDesc",
    "shortcutSpecialRewind",
    "shortcutSpecialRewindDesc",
    "shortcutSpecialSearch",
    "shortcutSpecialSearchDesc",
    "shortcutSpecialStop",
    "shortcutSpecialStopDesc",
    "shortcutSpecialVolumeDown",
    "shortcutSpecialVolumeDownDesc",
    "shortcutSpecialVolumeUp",
    "shortcutSpecialVolumeUpDesc",
    // Metadata editing, search, sync, update, about and logs (192)
    "aboutAppInfo",
    "aboutAppName",
    "aboutAppVersion",
    "aboutBuildMode",
    "aboutCacheClearConfirm",
    "aboutCacheCleared",
    "aboutCacheClearedWithErrors",
    "aboutCacheDatabase",
    "aboutCacheImages",
    "aboutCacheManagement",
    "aboutCacheTotal",
    "aboutCheckUpdate",
    "aboutCheckingUpdate",
    "aboutClearAllCache",
    "aboutClearImageCache",
    "aboutDeviceInfo",
    "aboutFlavor",
    "aboutGitHubRepo",
    "aboutImageCacheLimit",
    "aboutImageCacheLimitUnlimited",
    "aboutLogEmpty",
    "aboutLogExport",
    "aboutLogOpenDir",
    "aboutLogSaved",
    "aboutLogShare",
    "aboutLogs",
    "aboutOsVersion",
    "aboutPlatform",
    "aboutUpToDate",
    "countryChina",
    "countryFrance",
    "countryGermany",
    "countryJapan",
    "countrySouthKorea",
    "countryUSA",
    "countryUnitedKingdom",
    "logsFilterAll",
    "logsLoadEarlier",
    "logsLoading",
    "logsNoMatching",
    "metadataAddExternalId",
    "metadataAddGenre",
    "metadataAddPerson",
    "metadataAddStudio",
    "metadataEditTitle",
    "metadataEndDate",
    "metadataExternalIdNameHint",
    "metadataExternalIdValue",
    "metadataExternalIdValueHint",
    "metadataGenres",
    "metadataIdentifyApplied",
    "metadataIdentifyFailed",
    "metadataIdentifyTitle",
    "metadataImageBackdropCount",
    "metadataImageDeleteConfirm",
    "metadataImageDeleteSuccess",
    "metadataImageDownloadSuccess",
    "metadataImageEditTitle",
    "metadataImageOpenInNewWindow",
    "metadataImageRemoteSearch",
    "metadataImageRemoteSearchTitle",
    "metadataImageSearchAllSources",
    "metadataImageSearchSource",
    "metadataImageSectionImages",
    "metadataImageTabArt",
    "metadataImageTabBackdrop",
    "metadataImageTabBanner",
    "metadataImageTabChapter",
    "metadataImageTabDisc",
    "metadataImageTabLogo",
    "metadataImageTabMenu",
    "metadataImageTabPrimary",
    "metadataImageTabScreenshot",
    "metadataImageTabThumb",
    "metadataImageUpload",
    "metadataImageUploadFromUrl",
    "metadataImageUploadSuccess",
    "metadataImageUrlHint",
    "metadataImageUrlSet",
    "metadataLockData",
    "metadataLockDescription",
    "metadataNoResults",
    "metadataNone",
    "metadataOfficialRating",
    "metadataOriginalTitle",
    "metadataOverview",
    "metadataPersonName",
    "metadataPersonRole",
    "metadataPersonType",
    "metadataPersonTypeActor",
    "metadataPersonTypeComposer",
    "metadataPersonTypeGuestStar",
    "metadataPersonTypeProducer",
    "metadataPersonTypeWriter",
    "metadataPremiereDate",
    "metadataRefreshFailed",
    "metadataRefreshMode",
    "metadataRefreshModeDesc",
    "metadataRefreshSubmitted",
    "metadataRefreshTitle",
    "metadataReplaceAll",
    "metadataReplaceImages",
    "metadataReplaceImagesDesc",
    "metadataSaveFailed",
    "metadataSaved",
    "metadataSearchCountry",
    "metadataSearchDefault",
    "metadataSearchFailed",
    "metadataSearchLanguage",
    "metadataSearchMissing",
    "metadataSearchName",
    "metadataSectionExternalIds",
    "metadataSectionLockSettings",
    "metadataSectionPeople",
    "metadataSelectEndDate",
    "metadataSelectPremiereDate",
    "metadataSortName",
    "metadataStatus",
    "metadataStatusCanceled",
    "metadataStatusContinuing",
    "metadataStatusEnded",
    "metadataStatusReleased",
    "metadataStatusUnreleased",
    "metadataTagline",
    "metadataTitle",
    "metadataUnrated",
    "metadataVotesLabel",
    "searchAggregateAddServersHint",
    "searchAggregateNeedMultipleServers",
    "searchAggregateServerFailed",
    "searchCategoryAggregate",
    "searchCategoryMovies",
    "searchCategorySeries",
    "searchDeleteAll",
    "searchFailedError",
    "searchHint",
    "searchNoResults",
    "searchNoSuggestions",
    "searchRecentSearches",
    "searchServerResultCount",
    "searchSubtitle",
    "searchSuggestions",
    "searchTypeMedia",
    "searchTypeMovie",
    "syncBackup",
    "syncBackupExport",
    "syncBackupExportConfirm",
    "syncBackupImport",
    "syncBackupImportConfirm",
    "syncBackupImported",
    "syncBackupSuccess",
    "syncQrLanHint",
    "syncQrReceiving",
    "syncQrSync",
    "syncQrSyncFailed",
    "syncQrSyncSuccess",
    "syncQrSyncTimeout",
    "syncQrWaiting",
    "syncWebdavConfig",
    "syncWebdavDownload",
    "syncWebdavDownloadFailed",
    "syncWebdavDownloadSuccess",
    "syncWebdavNotConfigured",
    "syncWebdavOverwriteConfirm",
    "syncWebdavPassword",
    "syncWebdavPasswordKeep",
    "syncWebdavSaved",
    "syncWebdavSyncNow",
    "syncWebdavTestConnection",
    "syncWebdavTestFailed",
    "syncWebdavTestSuccess",
    "syncWebdavUpload",
    "syncWebdavUploadFailed",
    "syncWebdavUploadSuccess",
    "syncWebdavUrl",
    "syncWebdavUrlHint",
    "syncWebdavUsername",
    "updateAndroidHint",
    "updateCancelDownload",
    "updateDownloadBackground",
    "updateDownloading",
    "updateFailed",
    "updateInstalling",
    "updateIosHint",
    "updateLater",
    "updateMacosHint",
    "updateNoPackage",
    "updateNow",
    "updateResume",
    "updateRetry",
    "updateTitle",
    "updateUnsupportedPlatform",
};
// Of those, the ones whose Traditional Chinese text is the Simplified one (185).
const char* const kScreenSameInTraditional[] = {
    "aboutImageCacheLimitUnlimited",
    "aboutLogShare",
    "aboutPlatform",
    "accentEmby",
    "accentPink",
    "accentPurple",
    "colorBlack",
    "colorCyan",
    "colorDarkGray",
    "colorDimGray",
    "colorGray",
    "colorOrange",
    "colorTransparent",
    "colorWhite",
    "countryJapan",
    "danmakuAllCount",
    "danmakuAnime",
    "danmakuEpisode",
    "danmakuEpisodes",
    "danmakuHideBottom",
    "danmakuLineHeight",
    "danmakuOpacity",
    "danmakuPriorityMango",
    "danmakuRefreshIntervalHint",
    "danmakuSourceAcFun",
    "danmakuSourceBahamut",
    "danmakuSourceGamer",
    "danmakuSourceMaiduidui",
    "danmakuSourceMango",
    "danmakuSourceTypeHybrid",
    "danmakuSpeed",
    "danmakuUseOfficialApi",
    "detailCast",
    "detailCollapse",
    "detailDatePlayed",
    "detailEpisodeFormat",
    "detailFoundEpisodes",
    "detailStudio",
    "detailTotalEpisodes",
    "detailUnplayed",
    "detailUrl",
    "detailVersions",
    "episodeNumber",
    "episodeSxEy",
    "externalPlayerArgumentTemplateHint",
    "externalPlayerExecutablePathHint",
    "externalPlayerNameHint",
    "favoriteCollections",
    "favoriteMovies",
    "favoritePersons",
    "fontWeight5",
    "fontWeight6",
    "fontWeight7",
    "homeLatest",
    "homeSeasonEpisode",
    "homeSeasonOnly",
    "homescreenNextUp",
    "libraryCategoryEpisodes",
    "libraryCategoryMovies",
    "libraryCategoryNetworks",
    "libraryDayBeforeYesterday",
    "libraryFilter3d",
    "libraryFilterFavorite",
    "libraryFilterFeatures",
    "libraryFilterMissingImdbId",
    "libraryFilterMissingMovieDbId",
    "libraryFilterMissingTvdbId",
    "libraryFilterNo",
    "libraryFilterSpecials",
    "libraryFilterStudios",
    "libraryFilterSubtitles",
    "libraryFilterUnplayed",
    "libraryFilterYear",
    "libraryImageSizeLarge",
    "libraryImageSizeMedium",
    "libraryImageSizeSmall",
    "libraryImageTypeLogo",
    "librarySameActor",
    "libraryShowDatePlayed",
    "libraryShowStudio",
    "librarySortBy",
    "librarySortByDatePlayed",
    "librarySortByLastContentPremiere",
    "libraryStatsEpisodes",
    "libraryToday",
    "libraryYesterday",
    "logsFilterAll",
    "mediaInfoBitDepth",
    "mediaInfoColorPrimaries",
    "mediaInfoExternal",
    "mediaInfoInterlaced",
    "mediaInfoNo",
    "mediaInfoSubtitleLocation",
    "mediaInfoYes",
    "metadataExternalIdNameHint",
    "metadataExternalIdValue",
    "metadataExternalIdValueHint",
    "metadataImageBackdropCount",
    "metadataImageRemoteSearchTitle",
    "metadataImageSearchAllSources",
    "metadataImageTabBackdrop",
    "metadataImageTabLogo",
    "metadataPersonName",
    "metadataPersonRole",
    "metadataPersonTypeComposer",
    "metadataRefreshMode",
    "metadataSectionExternalIds",
    "metadataSortName",
    "metadataStatusCanceled",
    "metadataVotesLabel",
    "personUnknownYear",
    "playOnDeviceNowPlaying",
    "playbackBufferBalanced",
    "playbackBufferCinemaLabel",
    "playbackBufferLabelMax",
    "playbackBufferLow",
    "playbackNextEpisodePrompt",
    "playerAspectRatioFill",
    "playerAspectRatioOriginal",
    "playerAspectRatioStretch",
    "playerEpisodeN",
    "playerNextEpisode",
    "playerNormalSpeed",
    "playerPixelFormat",
    "playerPlayMethod",
    "playerPlaybackSpeed",
    "playerPlaylist",
    "playerPlaylistFavorited",
    "playerPlaylistPlayed",
    "playerPosition",
    "playerPreviousEpisode",
    "playerSeekBack",
    "playerSeekForward",
    "playerStillWatchingStop",
    "playerSubtitle",
    "playerSubtitleFallback",
    "playerVolume",
    "playerYear",
    "screenshotSave",
    "searchCategoryAggregate",
    "searchTypeMovie",
    "settingsExternalPlayer",
    "settingsHeroCarouselAlgorithmLatest",
    "settingsHomescreen",
    "settingsLayoutDesktop",
    "settingsLayoutMode",
    "settingsPlayback",
    "settingsPreferences",
    "settingsThemeDark",
    "shortcutActionGoBack",
    "shortcutActionNextEpisodeDesc",
    "shortcutActionPreviousEpisodeDesc",
    "shortcutActionSeekBackward",
    "shortcutActionVolumeUp",
    "shortcutPressEscToCancel",
    "shortcutSpecialBack",
    "shortcutSpecialFavorites",
    "shortcutSpecialFavoritesDesc",
    "shortcutSpecialNextTrack",
    "shortcutSpecialNextTrackDesc",
    "shortcutSpecialPlay",
    "shortcutSpecialPreviousTrack",
    "shortcutSpecialPreviousTrackDesc",
    "shortcutSpecialRewind",
    "shortcutSpecialRewindDesc",
    "shortcutSpecialSearch",
    "shortcutSpecialStop",
    "shortcutSpecialVolumeDown",
    "shortcutSpecialVolumeUp",
    "shortcutSpecialVolumeUpDesc",
    "subtitleBackgroundOpacity",
    "subtitleBottomPosition",
    "subtitleMode",
    "subtitleSearchNoResults",
    "subtitleShadowDepressed",
    "subtitleShadowDropshadow",
    "subtitleShadowRaised",
    "subtitleSizeExtraLarge",
    "subtitleSizeLarger",
    "subtitleSizeSmaller",
    "subtitleTextSize",
    "syncQrSyncSuccess",
    "syncWebdavSyncNow",
    "syncWebdavUrlHint",
    "updateNow",
};

// Finds a table row by its key with a linear search, or gives nullptr when there is none. Callers
// have to test the result before reading a flag from it.
const l10n::MessageInfo* infoOf(std::string_view key) {
    // The loop variable has to be a reference. With a copy, the returned address would point at a
    // local that is gone after the return, instead of at the row in the table.
    for (const l10n::MessageInfo& m : l10n::kMessages)
        if (m.key == key)
            return &m;
    return nullptr;
}

// One message as the glossary check reads it.
struct GlossaryText {
    QString key;
    // The text as the table holds it, with its places still in it, for example "Episode %1".
    // glossaryFaults takes the places out of its own copy before matching.
    QString english;
    // A language without an entry reads as an empty text, so a term found in the English would be
    // reported as missing there.
    QHash<QString, QString> translations;  // by language: "ja", "ko", "zh", "zh_TW"
};

// The order here is also the order of the word columns in a glossary term row: the first word
// belongs to ja, the last to zh_TW. Reordering this list without the glossary would compare words
// with the wrong language, and a fifth entry would make each existing term row invalid.
const QStringList kTranslations = {QStringLiteral("ja"), QStringLiteral("ko"), QStringLiteral("zh"),
                                   QStringLiteral("zh_TW")};

// Checks texts against a glossary (the format of src/core/utils/l10n/glossary.tsv):
// every text whose English holds a term's pattern while a translation lacks the
// term's word and no settled row explains it, as "key language: term (word) in
// "text"". The glossary's own faults and settled rows that settle nothing are
// reported too, so an explanation cannot outlive its text.
QStringList glossaryFaults(const QString& glossary, const QList<GlossaryText>& texts) {
    // One valid term row. The words stand in the order of kTranslations, so words[i] is what a
    // text in kTranslations[i] must contain when the pattern matches its English.
    struct Term {
        QString name;
        QRegularExpression english;
        QStringList words;
    };
    QList<Term> terms;
    // The exceptions, each joined to one string "key language term", for example "episodeN ja
    // episode". The check below builds the same form, so the two have to change together.
    QSet<QString> settled;
    QStringList faults;
    // Empty lines are kept in the split so that i + 1 stays the true line number for the reports.
    // The end of the last line leaves one empty string behind, which the loop skips. Lines must
    // end in a plain newline, because a carriage return would stay in the last cell.
    const QStringList lines = glossary.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The line is not empty here, so the split gives at least one cell and cells[0] can be
        // read before the number of cells is known.
        const QStringList cells = line.split(QLatin1Char('\t'));
        const QString where =
            QStringLiteral("line ") + QString::number(i + 1) + QStringLiteral(": ");
        // A term row has 3 + 4 = 7 cells: the marker, the name, the pattern and one word per
        // translation. The exact count is what makes words[i] valid further down. A row with a
        // cell too few or too many goes to the last branch and is reported.
        if (cells[0] == QLatin1String("term") && cells.size() == 3 + kTranslations.size()) {
            // The pattern ignores case, so "\bservers?\b" finds "Server" in "Add Server". From the
            // fourth cell on, the rest are the words.
            Term term{cells[1],
                      QRegularExpression(cells[2], QRegularExpression::CaseInsensitiveOption),
                      cells.mid(3)};
            // A pattern that does not compile is reported and its term left out. Kept in the list
            // it would match nothing, and the term would look as if each text followed it.
            if (term.english.isValid())
                terms << term;
            else
                faults << where + QStringLiteral("the pattern does not compile");
        } else if (cells[0] == QLatin1String("settled") && cells.size() == 5) {
            // The row is still stored after this report. As no text is checked in an unknown
            // language, nothing can use it, and it shows up a second time as having nothing to
            // settle.
            if (!kTranslations.contains(cells[2]))
                faults << where + QStringLiteral("unknown language ") + cells[2];
            // Takes the key, the language and the term. The fifth cell, the reason, has to be
            // there for the row to count, but its text is for readers and is not looked at.
            settled.insert(cells.mid(1, 3).join(QLatin1Char(' ')));
        } else {
            // Also reached by a row with the right marker and the wrong number of cells, for
            // instance one where a tab was typed as spaces.
            faults << where + QStringLiteral("neither a term row nor a settled row");
        }
    }
    // Places are cut out because they can hide a word from the pattern. In "%1episodes" the digit
    // and the e are both word characters, so "\bepisodes?\b" finds no boundary between them. With
    // the place gone, the word starts the text and matches.
    static const QRegularExpression argument(QStringLiteral("%[0-9]+|%n"));
    // The exceptions that were needed in this run. What is in settled but not in here at the end
    // explains nothing any more.
    QSet<QString> used;
    for (const GlossaryText& m : texts) {
        QString english = m.english;
        english.remove(argument);
        for (const Term& term : terms) {
            // A text whose English does not mention the term is left alone, even if a translation
            // happens to use the term's word.
            if (!term.english.match(english).hasMatch())
                continue;
            for (qsizetype i = 0; i < kTranslations.size(); ++i) {
                // In range, because a term is stored only after its row was found to have one word
                // per translation.
                const QString& word = term.words[i];
                const QString text = m.translations.value(kTranslations[i]);
                // A dash in the glossary turns the term off for that language. Otherwise the word
                // has to occur somewhere in the text, letter for letter, also as part of a longer
                // word.
                if (word == QLatin1String("-") || text.contains(word))
                    continue;
                const QString id =
                    m.key + QLatin1Char(' ') + kTranslations[i] + QLatin1Char(' ') + term.name;
                // This is reached only when the word is missing. An exception whose text has since
                // gained the word, or whose English has lost the term, is therefore not marked as
                // used and gets reported below.
                if (settled.contains(id)) {
                    used.insert(id);
                    continue;
                }
                faults << m.key + QLatin1Char(' ') + kTranslations[i] + QStringLiteral(": ") +
                              term.name + QStringLiteral(" (") + word + QStringLiteral(") in \"") +
                              text + QLatin1Char('"');
            }
        }
    }
    // This pass has to come after the loop over the texts, when it is known which exceptions were
    // used.
    for (const QString& id : settled)
        if (!used.contains(id))
            faults << QStringLiteral("settled, but nothing to settle: ") + id;
    // A QSet gives its entries in no fixed order. Sorting makes the result the same from run to
    // run, which the exact comparison in theGlossaryCheckFindsAMissingWord depends on.
    faults.sort();
    return faults;
}

// Reads a file of the source tree at run time, relative to the directory the build put into
// ZIRV_SOURCE_DIR. A file that cannot be opened gives an empty string, just like an empty file, so
// a caller has to refuse an empty result.
QString readSource(const QString& relativePath) {
    QFile f(QStringLiteral(ZIRV_SOURCE_DIR "/") + relativePath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The message keys written as literals below root: qsTrId("…") and qtTrId("…")
// in QML and C++, and in C++ the calls .text("…") and .plural("…") whose
// literal has the shape of a message key, a feature word and at least one more
// ("commonSaved"; a column name such as "id" is none). Comments aside. Each
// unknown one as "file:line: key".
QStringList unknownKeyLiterals(const QString& root) {
    // The key may be any literal here, whatever its shape, since these functions take nothing but
    // message ids. The word boundary keeps out a longer name that merely ends in qsTrId.
    static const QRegularExpression translated(QStringLiteral("\\bq[st]TrId\\(\\s*\"([^\"]*)\""));
    // Many classes have a method named text, so the literal has to look like a key: lower-case
    // letters, a capital, then letters and digits up to the closing quote. "commonSaved" passes,
    // while "id" has no capital and "server_id" has an underscore. A bare text("…") without a dot
    // or arrow in front is not looked at.
    static const QRegularExpression looked(
        QStringLiteral("(?:\\.|->)(?:text|plural)\\(\\s*\"([a-z]+[A-Z][A-Za-z0-9]*)\""));
    QStringList unknown;
    const QDir base(root);
    // Walks the subdirectories too, in an order that depends on the file system. The findings come
    // out in that order, so a caller that compares them has to sort first.
    QDirIterator it(root,
                    {QStringLiteral("*.qml"), QStringLiteral("*.js"), QStringLiteral("*.h"),
                     QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // In QML and JavaScript files only the qsTrId and qtTrId calls count. The method calls are
        // looked for in C++ files alone.
        const bool cpp = file.endsWith(QLatin1String(".h")) || file.endsWith(QLatin1String(".cpp"));
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        // Lines are counted from 1, as editors do. The scan sees one line at a time, so a call and
        // its literal must stand on the same line to be found.
        int number = 0;
        while (!f.atEnd()) {
            QString line = QString::fromUtf8(f.readLine());
            ++number;
            // The rest of the line from the first double slash on is dropped before matching, so a
            // key mentioned in a line comment is not taken for a use.
            if (const qsizetype comment = line.indexOf(QStringLiteral("//")); comment >= 0)
                line.truncate(comment);
            QList<QRegularExpressionMatch> matches;
            // Both patterns capture the key as group 1. Their matches can therefore go into one
            // list and be handled alike below.
            for (auto m = translated.globalMatch(line); m.hasNext();)
                matches << m.next();
            if (cpp)
                for (auto m = looked.globalMatch(line); m.hasNext();)
                    matches << m.next();
            for (const QRegularExpressionMatch& m : matches) {
                // The bytes get a name of their own because the string view in the next line only
                // points at them. A view of a temporary would dangle as soon as the statement that
                // made it ended.
                const QByteArray key = m.captured(1).toUtf8();
                if (!AppLocalizations::contains(std::string_view(key.constData(), key.size())))
                    unknown << base.relativeFilePath(file) + QLatin1Char(':') +
                                   QString::number(number) + QStringLiteral(": ") + m.captured(1);
            }
        }
    }
    return unknown;
}

// Creates a sample file together with the directories above it. The text is complete on disk when
// the function returns, because the QFile closes at the end of its scope, so the scan that follows
// can read it.
void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // The check has to sit in a function that returns void. When it fails it marks the running
    // test as failed and leaves this helper, not necessarily the test slot that called it.
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(text);
}

}  // namespace

// The slots are independent of each other: each builds the catalogues it needs and keeps its
// findings in local lists. A slot with a _data partner runs once per row of that table, and the
// column names and types there must match its QFETCH lines. The tests reach the texts in two ways,
// by key through text() and plural(), and through the typed accessors such as commonSaved().
class TestMessageCatalogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A missing id would show the key itself on screen.
    void everyKeyResolvesInEveryLocale_data() {
        QTest::addColumn<QString>("locale");
        for (const QString& locale : kLocales)
            QTest::newRow(qPrintable(locale)) << locale;
    }
    void everyKeyResolvesInEveryLocale() {
        QFETCH(QString, locale);
        const AppLocalizations l10n(locale);
        // Guards the rest of the test. A locale that cannot be resolved falls back to English, and
        // then the comparisons with the English text below would succeed without having looked at
        // the language.
        QCOMPARE(l10n.localeName(), locale);
        const AppLocalizations& en = AppLocalizations::english();
        QStringList faults;
        QStringList pending;
        for (const l10n::MessageInfo& m : l10n::kMessages) {
            const QString key = toQString(m.key);
            // Without arguments, text() leaves the places in the string, which is what lets
            // placeholders() read them.
            const QString text = l10n.text(m.key);
            // Collected before the text is checked, so a waiting row is listed even when its text
            // turns out to be missing.
            if (m.pending)
                pending << key;
            // An unknown id comes back as the id itself, so a text equal to its key counts as
            // missing. The remaining checks are skipped for such a row, as they would report the
            // same cause again in other words.
            if (text.isEmpty() || text == key) {
                faults << key + QStringLiteral(": no text");
                continue;
            }
            // The translation must have the same places as the English, in whatever order. A
            // translation with "%1" alone against an English "%1 … %2" would drop an argument, and
            // an extra "%3" would be shown to the user as it stands.
            if (placeholders(text) != placeholders(en.text(m.key)))
                faults << key + QStringLiteral(": arguments ") +
                              placeholders(text).join(QLatin1Char(' ')) +
                              QStringLiteral(", English has ") +
                              placeholders(en.text(m.key)).join(QLatin1Char(' '));
            // Compares the number of places with what the table declares. The comparison above
            // cannot notice an argument that is missing from English and translation alike. A
            // place used twice counts twice, so "%1 %1" does not suit a row with one argument.
            if (placeholders(text).size() != m.argumentCount)
                faults << key + QStringLiteral(": not every argument has its place");
            // The count 1 asks for the singular, which a translation can lack even though the text
            // read above is there. Only rows marked as plural have such a form.
            if (m.plural && (l10n.plural(m.key, 1).isEmpty() || l10n.plural(m.key, 1) == key))
                faults << key + QStringLiteral(": no form for one");
            // A waiting row has to show the English text. Once a translation has been put in, the
            // mark has to go, or the row would stay out of the glossary and Traditional Chinese
            // checks, which skip waiting rows.
            if (m.pending && text != en.text(m.key))
                faults << key + QStringLiteral(": pending, but not the English text");
        }
        // Waiting rows are a note in the log, not a failure. The lists of common and screen keys
        // are stricter and do not allow them.
        if (!pending.isEmpty())
            qInfo("pending rows (English in every language): %s",
                  qPrintable(pending.join(QStringLiteral(", "))));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void theCommonMessagesAreAllTranslated() {
        // The number pins the list, so a key cannot drop out of it unnoticed. Adding or removing a
        // key means changing this number and the total of 930 in
        // theScreenMessagesAreAllTranslated.
        QCOMPARE(std::size(kCommonKeys), std::size_t(131));
        QSet<QString> same;
        for (const char* key : kCommonSameInTraditional)
            same.insert(QString::fromLatin1(key));
        // The set holds distinct keys, so 14 also shows that the list has no duplicate: a key
        // written twice would leave 13.
        QCOMPARE(same.size(), 14);
        QStringList faults;
        for (const char* key : kCommonKeys) {
            // The table is asked for each listed key, so renaming or deleting a row without
            // touching the list is reported here by name.
            const l10n::MessageInfo* m = infoOf(key);
            if (!m) {
                faults << QString::fromLatin1(key) + QStringLiteral(": not in the table");
                continue;
            }
            if (m->pending)
                faults << QString::fromLatin1(key) + QStringLiteral(": pending");
            // Table and list must agree in both directions. commonSaved is on the list, so its row
            // must be marked as same; actionOpen is not, so its row must not be. The message then
            // says which text zh_TW ought to show according to the list.
            if (m->sameInTraditional != same.contains(QString::fromLatin1(key)))
                faults << QString::fromLatin1(key) +
                              (m->sameInTraditional
                                   ? QStringLiteral(": zh_TW should have a text of its own")
                                   : QStringLiteral(": zh_TW should show the zh text"));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // "=zh" rows show the Simplified text, every other row its own.
    void traditionalChineseHasItsOwnTextUnlessTheRowSaysOtherwise() {
        const AppLocalizations zh(QStringLiteral("zh"));
        const AppLocalizations tw(QStringLiteral("zh_TW"));
        QStringList faults;
        for (const l10n::MessageInfo& m : l10n::kMessages) {
            // A waiting row shows English in both catalogues. The two texts are then equal
            // whatever the mark says, and comparing them would prove nothing.
            if (m.pending)
                continue;
            // Fails in two cases: the texts are equal without the mark, or they differ in spite of
            // it. So a Traditional text that happens to equal the Simplified one must be marked,
            // even if it was translated separately.
            if ((tw.text(m.key) == zh.text(m.key)) != m.sameInTraditional)
                faults << toQString(m.key);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // One marked and one unmarked message with their actual texts. They show that the two
        // catalogues really hold different scripts, which the comparison of texts with marks does
        // not tell.
        QCOMPARE(tw.commonSaved(), zh.commonSaved());
        QCOMPARE(zh.commonLoadFailed(), QStringLiteral("加载失败"));
        QCOMPARE(tw.commonLoadFailed(), QStringLiteral("載入失敗"));
    }

    void theSourcesUseOnlyKeysOfTheTable() {
        // Only src is scanned. The tests use made-up keys on purpose, such as "noSuchKey" and
        // "commonSavd", and would be reported if they were included.
        const QStringList unknown = unknownKeyLiterals(QStringLiteral(ZIRV_SOURCE_DIR "/src"));
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QLatin1Char('\n'))));
    }

    // The counterpart of the scan over the real sources: that one passes on an empty result, so
    // here the scanner has to show that it finds something.
    void theScanFindsAKeyTheTableLacks() {
        // The directory and the sample files in it are removed when this object goes out of scope,
        // so it has to live until the scan is done.
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // The first line uses a key the table has. The second hides the unknown one inside another
        // call, so the pattern must also find a qsTrId that does not start the expression.
        write(root.filePath(QStringLiteral("features/home/HomePage.qml")),
              "Text { text: qsTrId(\"windowClose\") }\n"
              "Text { text: L10n.fill(qsTrId(\"homeNoSuchRow\"), [1]) }\n");
        write(
            root.filePath(QStringLiteral("features/home/home_view_model.cpp")),
            "QString a = l10n.text(\"commonSaved\");\nQString b = l10n.text(\"commonSavd\", {x});\n"
            "QString c = qtTrId(\"authLogin\");\n"
            "// qsTrId(\"inAComment\")\nconst Column id = text(\"id\");\nw.text(\"server_id\", "
            "id);\n");
        QStringList found = unknownKeyLiterals(root.path());
        // Puts the findings in a fixed order, as the directory walk has none. HomePage.qml comes
        // before home_view_model.cpp because a capital H sorts before a small h.
        found.sort();
        QCOMPARE(found,
                 (QStringList{QStringLiteral("features/home/HomePage.qml:2: homeNoSuchRow"),
                              QStringLiteral("features/home/home_view_model.cpp:2: commonSavd")}));
    }

    void aKeyTheTableLacksYieldsTheKeyItself() {
        const AppLocalizations ja(QStringLiteral("ja"));
        // The key is handed back unchanged instead of an empty text or an error.
        // everyKeyResolvesInEveryLocale relies on this to recognise a missing text, while
        // contains() answers the question directly.
        QCOMPARE(ja.text("noSuchKey"), QStringLiteral("noSuchKey"));
        QVERIFY(!AppLocalizations::contains("noSuchKey"));
        QVERIFY(AppLocalizations::contains("windowClose"));
    }

    void selectedItems_data() {
        QTest::addColumn<QString>("locale");
        // The column is qint64, so the rows below wrap their numbers in qint64(). A plain literal
        // is an int, and Qt Test insists that the streamed type is that of the column.
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("expected");
        // English has no singular form here.
        QTest::newRow("en 1") << "en" << qint64(1) << "1 item(s) selected";
        QTest::newRow("en 3") << "en" << qint64(3) << "3 item(s) selected";
        QTest::newRow("zh 3") << "zh" << qint64(3) << "已选择 3 项";
        QTest::newRow("zh_TW 3") << "zh_TW" << qint64(3) << "已選擇 3 項";
        QTest::newRow("ja 3") << "ja" << qint64(3) << "3 件選択中";
        QTest::newRow("ko 3") << "ko" << qint64(3) << "3개 선택됨";
        // Counts are written as bare digits, without the thousands separators that a locale-aware
        // number format would put in.
        QTest::newRow("no grouping") << "en" << qint64(1234567) << "1234567 item(s) selected";
        // A negative count is not refused or clamped. It is written with its sign in the same
        // sentence.
        QTest::newRow("negative") << "zh" << qint64(-2) << "已选择 -2 项";
    }
    void selectedItems() {
        QFETCH(QString, locale);
        QFETCH(qint64, count);
        QFETCH(QString, expected);
        QCOMPARE(AppLocalizations(locale).commonSelectedItems(count), expected);
    }

    // English has two forms here and picks between them by the count. Japanese, Korean and Chinese
    // use one form for each count, so their rows with 1 and with another number differ in the
    // number alone.
    void resultCount_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        // Zero takes the plural in English. The singular is for exactly 1.
        QTest::newRow("en 0") << "en" << 0 << "0 results";
        QTest::newRow("en 1") << "en" << 1 << "1 result";
        QTest::newRow("en 2") << "en" << 2 << "2 results";
        // The choice looks at the whole number, not its last digit: 21 ends in 1 and still takes
        // the plural.
        QTest::newRow("en 21") << "en" << 21 << "21 results";
        QTest::newRow("en 12345") << "en" << 12345 << "12345 results";
        QTest::newRow("ja 1") << "ja" << 1 << "1 件";
        QTest::newRow("ja 2") << "ja" << 2 << "2 件";
        QTest::newRow("ko 1") << "ko" << 1 << "1개";
        QTest::newRow("ko 0") << "ko" << 0 << "0개";
        QTest::newRow("zh 1") << "zh" << 1 << "1 条";
        QTest::newRow("zh 5") << "zh" << 5 << "5 条";
        QTest::newRow("zh_TW 1") << "zh_TW" << 1 << "1 條";
        QTest::newRow("zh_TW 2") << "zh_TW" << 2 << "2 條";
    }
    void resultCount() {
        QFETCH(QString, locale);
        QFETCH(int, count);
        QFETCH(QString, expected);
        // The accessor gets the bare number and has to find the right form by itself. The caller
        // neither chooses between singular and plural nor formats the count.
        QCOMPARE(AppLocalizations(locale).searchServerResultCount(count), expected);
    }

    // Remaining time comes from three separate messages, one for hours with minutes and one for
    // each alone. All three are checked with the same 2 hours and 5 minutes, so a row shows at a
    // glance whether their wording agrees.
    void remainingTime_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("hoursMinutes");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        QTest::newRow("en") << "en"
                            << "2 hr 5 min remaining"
                            << "2 hr remaining"
                            << "5 min remaining";
        QTest::newRow("ja") << "ja"
                            << "残り 2 時間 5 分"
                            << "残り 2 時間"
                            << "残り 5 分";
        QTest::newRow("ko") << "ko"
                            << "2시간 5분 남음"
                            << "2시간 남음"
                            << "5분 남음";
        QTest::newRow("zh") << "zh"
                            << "剩余 2 小时 5 分钟"
                            << "剩余 2 小时"
                            << "剩余 5 分钟";
        QTest::newRow("zh_TW") << "zh_TW"
                               << "剩餘 2 小時 5 分鐘"
                               << "剩餘 2 小時"
                               << "剩餘 5 分鐘";
    }
    void remainingTime() {
        QFETCH(QString, locale);
        QFETCH(QString, hoursMinutes);
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        const AppLocalizations l10n(locale);
        // The hours go first. Swapped arguments would give "5 hr 2 min remaining" in the English
        // row, which is why the two values differ.
        QCOMPARE(l10n.detailRemainingHoursMinutes(2, 5), hoursMinutes);
        QCOMPARE(l10n.detailRemainingHours(2), hours);
        QCOMPARE(l10n.detailRemainingMinutes(5), minutes);
    }

    void theLibraryTotalPutsItsCountWhereItsLanguageDoes_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("total");
        // English puts the number before its word and the other four languages put it after. Code
        // that glued a number and a label together could not serve both, hence one message with a
        // place in it.
        QTest::newRow("en") << "en"
                            << "13 total";
        QTest::newRow("ja") << "ja"
                            << "メディア 13";
        QTest::newRow("ko") << "ko"
                            << "미디어 13";
        QTest::newRow("zh") << "zh"
                            << "媒体 13";
        QTest::newRow("zh_TW") << "zh_TW"
                               << "媒體 13";
    }
    void theLibraryTotalPutsItsCountWhereItsLanguageDoes() {
        QFETCH(QString, locale);
        QFETCH(QString, total);
        QCOMPARE(AppLocalizations(locale).libraryStatsTotal(13), total);
    }

    void theStatusCodeStandsBetweenItsPieces_data() {
        QTest::addColumn<QString>("locale");
        for (const QString& locale : kLocales)
            QTest::newRow(qPrintable(locale)) << locale;
    }
    void theStatusCodeStandsBetweenItsPieces() {
        QFETCH(QString, locale);
        const AppLocalizations l10n(locale);
        // Read without an argument, the text still has its place and can be cut there. Two pieces
        // mean that the place occurs exactly once: none would leave one piece, and two would give
        // three.
        const QStringList pieces =
            l10n.text("errorServerBadResponseStatus").split(QStringLiteral("%1"));
        QCOMPARE(pieces.size(), 2);
        // Both pieces must hold some text, so the code stands inside the sentence in each language
        // and not at its start or end.
        QVERIFY(!pieces[0].isEmpty() && !pieces[1].isEmpty());
        // The filled text has to be the two pieces with the code between them and nothing added.
        // Built this way, the check works in each language without spelling out the translations.
        QCOMPARE(l10n.errorServerBadResponseStatus(QStringLiteral("500")),
                 pieces[0] + QStringLiteral("500") + pieces[1]);
        // The exact wording is pinned for English alone. For the other languages the pieces above
        // are all that is checked.
        if (locale == QLatin1String("en"))
            QCOMPARE(l10n.errorServerBadResponseStatus(QStringLiteral("500")),
                     QStringLiteral("Server returned an unexpected response (status code: 500)"));
    }

    // Filled in one pass: what an argument holds is never read as a place.
    void argumentsStayAsTyped() {
        const AppLocalizations& en = AppLocalizations::english();
        // The argument itself contains "%1". If the result were scanned again after filling, that
        // piece would be taken for a place and replaced.
        QCOMPARE(en.authLoginFailed(QStringLiteral("100%1")),
                 QStringLiteral("Login failed: 100%1"));
        QCOMPARE(AppLocalizations(QStringLiteral("zh")).serverDeleted(QStringLiteral("%1%2")),
                 QStringLiteral("已删除服务器“%1%2”"));
        // The first argument contains the place of the second. Replacing one place after the other
        // would turn "100%2 / %2" into "100x / x". Reading the template once leaves the typed "%2"
        // alone.
        QCOMPARE(AppLocalizations::fill(QStringLiteral("%1 / %2"),
                                        {QStringLiteral("100%2"), QStringLiteral("x")}),
                 QStringLiteral("100%2 / x"));
        // Places are filled by number and not by position, so "%2-%1" gives "b-a". "%3" has no
        // argument and stays as it is, and "%x" is no place at all.
        QCOMPARE(AppLocalizations::fill(QStringLiteral("%2-%1-%3-%x"),
                                        {QStringLiteral("a"), QStringLiteral("b")}),
                 QStringLiteral("b-a-%3-%x"));
    }

    // The entries whose English text the table puts together by hand.
    void proseEntriesInEnglish() {
        const AppLocalizations& en = AppLocalizations::english();
        // The server name stands between quotation marks, and the warning follows on a line of its
        // own. The break is part of the message, so callers need not add one.
        QCOMPARE(en.serverConfirmDeleteMessage(QStringLiteral("Home")),
                 QStringLiteral("Are you sure you want to delete server \"Home\"?\n"
                                "This action cannot be undone."));
        QCOMPARE(en.serverDeleted(QStringLiteral("Home")),
                 QStringLiteral("Server \"Home\" deleted"));
        QCOMPARE(en.serverUpdated(QStringLiteral("Home")),
                 QStringLiteral("Server \"Home\" updated"));
        QCOMPARE(en.userSwitchedServer(QStringLiteral("Home")),
                 QStringLiteral("Switched to \"Home\""));
        QCOMPARE(en.serverNoServersHintQuick(),
                 QStringLiteral("Tap \"Add Server\" button to add your first Emby server"));
        // Checks a middle piece of the hint, not the entire text.
        QVERIFY(en.authServerAddressHint().contains(QStringLiteral(":8096 or ")));
        QCOMPARE(en.commonDelete(), QStringLiteral("Delete"));
        QCOMPARE(en.appName(), QStringLiteral("Zirv"));
        // The line break survives the translation files in every language.
        for (const QString& locale : kLocales)
            QVERIFY2(AppLocalizations(locale)
                         .serverConfirmDeleteMessage(QStringLiteral("x"))
                         .contains(QLatin1Char('\n')),
                     qPrintable(locale));
    }

    // The button's text in each language, written out. These rows would notice two catalogues with
    // swapped contents, which the comparisons of places and marks in the table-wide test would let
    // pass.
    void windowClose_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en") << "en"
                            << "Close";
        QTest::newRow("ja") << "ja"
                            << "閉じる";
        QTest::newRow("ko") << "ko"
                            << "닫기";
        QTest::newRow("zh") << "zh"
                            << "关闭";
        QTest::newRow("zh_TW") << "zh_TW"
                               << "關閉";
    }
    void windowClose() {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QCOMPARE(AppLocalizations(locale).windowClose(), expected);
    }
    void theScreenMessagesAreAllTranslated() {
        // The sum of the five group sizes noted in the list: 175 + 188 + 105 + 139 + 192 = 799. A
        // key added to a group changes the note there and this number.
        QCOMPARE(std::size(kScreenKeys), std::size_t(799));
        // Both lists together: 131 + 799 = 930.
        QCOMPARE(std::size(kCommonKeys) + std::size(kScreenKeys), std::size_t(930));
        QSet<QString> same;
        for (const char* key : kScreenSameInTraditional)
            same.insert(QString::fromLatin1(key));
        // As for the common texts, the size of the set also proves that no key is listed twice,
        // since a duplicate would make it smaller than 185.
        QCOMPARE(same.size(), 185);
        // 185 screen keys and 14 common ones make 199 that show the Simplified text in Traditional
        // Chinese.
        QCOMPARE(same.size() + int(std::size(kCommonSameInTraditional)), 199);
        QStringList faults;
        for (const char* key : kScreenKeys) {
            const l10n::MessageInfo* m = infoOf(key);
            // The flags are read through this pointer further down, so a key without a row has to
            // be reported and skipped first.
            if (!m) {
                faults << QString::fromLatin1(key) + QStringLiteral(": not in the table");
                continue;
            }
            if (m->pending)
                faults << QString::fromLatin1(key) + QStringLiteral(": pending");
            // The same two-way agreement between list and table as for the common texts. For
            // instance, colorOrange is listed and its row must be marked, while colorGreen is not
            // listed and must have a Traditional text of its own.
            if (m->sameInTraditional != same.contains(QString::fromLatin1(key)))
                faults << QString::fromLatin1(key) +
                              (m->sameInTraditional
                                   ? QStringLiteral(": zh_TW should have a text of its own")
                                   : QStringLiteral(": zh_TW should show the zh text"));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        const AppLocalizations zh(QStringLiteral("zh"));
        const AppLocalizations tw(QStringLiteral("zh_TW"));
        // The two kinds side by side, with their actual texts: orange is written alike in both
        // scripts, green is not.
        QCOMPARE(tw.colorOrange(), QStringLiteral("橙色"));
        QCOMPARE(zh.colorOrange(), QStringLiteral("橙色"));
        QCOMPARE(zh.colorGreen(), QStringLiteral("绿色"));
        QCOMPARE(tw.colorGreen(), QStringLiteral("綠色"));
    }

    // The messages whose languages put their pieces in another order than
    // English does; the arguments go in the order of the English signature.
    void reorderedMessages_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        // The arguments are text, also where they stand for numbers, because the lookup by key
        // takes a list of strings. The typed accessors that take numbers are covered by
        // typedAccessorsPutTheirArgumentsInPlace.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("detailEpisodeFormat en")
            << "en"
            << "detailEpisodeFormat" << QStringList{QStringLiteral("3")}
            << QStringLiteral("Episode 3");
        QTest::newRow("detailEpisodeFormat ja")
            << "ja"
            << "detailEpisodeFormat" << QStringList{QStringLiteral("3")}
            << QStringLiteral("第 3 話");
        QTest::newRow("detailEpisodeFormat ko")
            << "ko"
            << "detailEpisodeFormat" << QStringList{QStringLiteral("3")}
            << QStringLiteral("에피소드 3");
        QTest::newRow("detailEpisodeFormat zh")
            << "zh"
            << "detailEpisodeFormat" << QStringList{QStringLiteral("3")}
            << QStringLiteral("第 3 集");
        QTest::newRow("detailEpisodeFormat zh_TW")
            << "zh_TW"
            << "detailEpisodeFormat" << QStringList{QStringLiteral("3")}
            << QStringLiteral("第 3 集");
        // English and Korean put the number in different surroundings: English sets it between two
        // words, Korean starts with it and ties the counter directly to it.
        QTest::newRow("detailFoundEpisodes en")
            << "en"
            << "detailFoundEpisodes" << QStringList{QStringLiteral("3")}
            << QStringLiteral("Found 3 episodes");
        QTest::newRow("detailFoundEpisodes ja")
            << "ja"
            << "detailFoundEpisodes" << QStringList{QStringLiteral("3")}
            << QStringLiteral("3 エピソードが見つかりました");
        QTest::newRow("detailFoundEpisodes ko")
            << "ko"
            << "detailFoundEpisodes" << QStringList{QStringLiteral("3")}
            << QStringLiteral("3개 에피소드 찾음");
        QTest::newRow("detailFoundEpisodes zh")
            << "zh"
            << "detailFoundEpisodes" << QStringList{QStringLiteral("3")}
            << QStringLiteral("找到 3 集");
        QTest::newRow("detailFoundEpisodes zh_TW")
            << "zh_TW"
            << "detailFoundEpisodes" << QStringList{QStringLiteral("3")}
            << QStringLiteral("找到 3 集");
        // Two arguments, hours first. In Japanese and Chinese the word for "remaining" opens the
        // sentence, in English and Korean it closes it, but the list of arguments is the same for
        // all of them.
        QTest::newRow("detailRemainingHoursMinutes en")
            << "en"
            << "detailRemainingHoursMinutes"
            << QStringList{QStringLiteral("2"), QStringLiteral("5")}
            << QStringLiteral("2 hr 5 min remaining");
        QTest::newRow("detailRemainingHoursMinutes ja")
            << "ja"
            << "detailRemainingHoursMinutes"
            << QStringList{QStringLiteral("2"), QStringLiteral("5")}
            << QStringLiteral("残り 2 時間 5 分");
        QTest::newRow("detailRemainingHoursMinutes ko")
            << "ko"
            << "detailRemainingHoursMinutes"
            << QStringList{QStringLiteral("2"), QStringLiteral("5")}
            << QStringLiteral("2시간 5분 남음");
        QTest::newRow("detailRemainingHoursMinutes zh")
            << "zh"
            << "detailRemainingHoursMinutes"
            << QStringList{QStringLiteral("2"), QStringLiteral("5")}
            << QStringLiteral("剩余 2 小时 5 分钟");
        QTest::newRow("detailRemainingHoursMinutes zh_TW")
            << "zh_TW"
            << "detailRemainingHoursMinutes"
            << QStringList{QStringLiteral("2"), QStringLiteral("5")}
            << QStringLiteral("剩餘 2 小時 5 分鐘");
        // Reads like detailEpisodeFormat in English and Chinese, but it is a message of its own.
        // Japanese writes "第3話" here without the blanks, and Korean uses "3화" instead of "에피소드 3".
        // Merging the two keys would change those texts.
        QTest::newRow("episodeNumber en")
            << "en"
            << "episodeNumber" << QStringList{QStringLiteral("3")} << QStringLiteral("Episode 3");
        QTest::newRow("episodeNumber ja")
            << "ja"
            << "episodeNumber" << QStringList{QStringLiteral("3")} << QStringLiteral("第3話");
        QTest::newRow("episodeNumber ko")
            << "ko"
            << "episodeNumber" << QStringList{QStringLiteral("3")} << QStringLiteral("3화");
        QTest::newRow("episodeNumber zh")
            << "zh"
            << "episodeNumber" << QStringList{QStringLiteral("3")} << QStringLiteral("第 3 集");
        QTest::newRow("episodeNumber zh_TW")
            << "zh_TW"
            << "episodeNumber" << QStringList{QStringLiteral("3")} << QStringLiteral("第 3 集");
        QTest::newRow("homeSeasonEpisode en")
            << "en"
            << "homeSeasonEpisode" << QStringList{QStringLiteral("1"), QStringLiteral("3")}
            << QStringLiteral("Season 1 Episode 3");
        QTest::newRow("homeSeasonEpisode ja")
            << "ja"
            << "homeSeasonEpisode" << QStringList{QStringLiteral("1"), QStringLiteral("3")}
            << QStringLiteral("第1期 第3話");
        QTest::newRow("homeSeasonEpisode ko")
            << "ko"
            << "homeSeasonEpisode" << QStringList{QStringLiteral("1"), QStringLiteral("3")}
            << QStringLiteral("시즌 1 에피소드 3");
        // The blank stands before the season number and not after it, and the episode number has
        // none. The row expects precisely this spacing, and the zh_TW row the same.
        QTest::newRow("homeSeasonEpisode zh")
            << "zh"
            << "homeSeasonEpisode" << QStringList{QStringLiteral("1"), QStringLiteral("3")}
            << QStringLiteral("第 1季 第3集");
        QTest::newRow("homeSeasonEpisode zh_TW")
            << "zh_TW"
            << "homeSeasonEpisode" << QStringList{QStringLiteral("1"), QStringLiteral("3")}
            << QStringLiteral("第 1季 第3集");
        // The season part of homeSeasonEpisode as a message of its own. Its texts equal the first
        // half of that message in each language, so a change to one usually calls for the same
        // change to the other.
        QTest::newRow("homeSeasonOnly en")
            << "en"
            << "homeSeasonOnly" << QStringList{QStringLiteral("1")} << QStringLiteral("Season 1");
        QTest::newRow("homeSeasonOnly ja")
            << "ja"
            << "homeSeasonOnly" << QStringList{QStringLiteral("1")} << QStringLiteral("第1期");
        QTest::newRow("homeSeasonOnly ko")
            << "ko"
            << "homeSeasonOnly" << QStringList{QStringLiteral("1")} << QStringLiteral("시즌 1");
        QTest::newRow("homeSeasonOnly zh")
            << "zh"
            << "homeSeasonOnly" << QStringList{QStringLiteral("1")} << QStringLiteral("第 1季");
        QTest::newRow("homeSeasonOnly zh_TW")
            << "zh_TW"
            << "homeSeasonOnly" << QStringList{QStringLiteral("1")} << QStringLiteral("第 1季");
        // The name of the device goes in as it is, blank included. English and Chinese end with
        // it, Japanese and Korean begin with it and attach a particle.
        QTest::newRow("playOnDeviceConnected en")
            << "en"
            << "playOnDeviceConnected" << QStringList{QStringLiteral("Living Room")}
            << QStringLiteral("Connected to Living Room");
        QTest::newRow("playOnDeviceConnected ja")
            << "ja"
            << "playOnDeviceConnected" << QStringList{QStringLiteral("Living Room")}
            << QStringLiteral("Living Room に接続しました");
        QTest::newRow("playOnDeviceConnected ko")
            << "ko"
            << "playOnDeviceConnected" << QStringList{QStringLiteral("Living Room")}
            << QStringLiteral("Living Room에 연결됨");
        QTest::newRow("playOnDeviceConnected zh")
            << "zh"
            << "playOnDeviceConnected" << QStringList{QStringLiteral("Living Room")}
            << QStringLiteral("已连接到 Living Room");
        QTest::newRow("playOnDeviceConnected zh_TW")
            << "zh_TW"
            << "playOnDeviceConnected" << QStringList{QStringLiteral("Living Room")}
            << QStringLiteral("已連接到 Living Room");
        QTest::newRow("playOnDeviceSentTo en")
            << "en"
            << "playOnDeviceSentTo" << QStringList{QStringLiteral("Living Room")}
            << QStringLiteral("Sent to Living Room");
        QTest::newRow("playOnDeviceSentTo ja")
            << "ja"
            << "playOnDeviceSentTo" << QStringList{QStringLiteral("Living Room")}
            << QStringLiteral("Living Room に送信しました");
        // The particle after the name depends on the sound the name ends in, which is not known
        // beforehand. The text therefore shows both forms, with the optional part in parentheses.
        QTest::newRow("playOnDeviceSentTo ko")
            << "ko"
            << "playOnDeviceSentTo" << QStringList{QStringLiteral("Living Room")}
            << QStringLiteral("Living Room(으)로 전송됨");
        // The Chinese sentence goes on after the name, so the place stands in the middle. It could
        // not be built by appending the name to a fixed text.
        QTest::newRow("playOnDeviceSentTo zh")
            << "zh"
            << "playOnDeviceSentTo" << QStringList{QStringLiteral("Living Room")}
            << QStringLiteral("已发送到 Living Room 播放");
        QTest::newRow("playOnDeviceSentTo zh_TW")
            << "zh_TW"
            << "playOnDeviceSentTo" << QStringList{QStringLiteral("Living Room")}
            << QStringLiteral("已發送到 Living Room 播放");
        // A third message that reads "Episode 3" in English. Korean has "제3화" here, where
        // episodeNumber has "3화", and Chinese leaves out the blanks round the number.
        QTest::newRow("playerEpisodeN en")
            << "en"
            << "playerEpisodeN" << QStringList{QStringLiteral("3")} << QStringLiteral("Episode 3");
        QTest::newRow("playerEpisodeN ja")
            << "ja"
            << "playerEpisodeN" << QStringList{QStringLiteral("3")} << QStringLiteral("第3話");
        QTest::newRow("playerEpisodeN ko")
            << "ko"
            << "playerEpisodeN" << QStringList{QStringLiteral("3")} << QStringLiteral("제3화");
        QTest::newRow("playerEpisodeN zh")
            << "zh"
            << "playerEpisodeN" << QStringList{QStringLiteral("3")} << QStringLiteral("第3集");
        QTest::newRow("playerEpisodeN zh_TW")
            << "zh_TW"
            << "playerEpisodeN" << QStringList{QStringLiteral("3")} << QStringLiteral("第3集");
        // The English text is nothing but the argument. The other languages add their word for
        // year, so the number still has to go through the message and cannot be shown directly.
        QTest::newRow("playerYear en")
            << "en"
            << "playerYear" << QStringList{QStringLiteral("2020")} << QStringLiteral("2020");
        QTest::newRow("playerYear ja")
            << "ja"
            << "playerYear" << QStringList{QStringLiteral("2020")} << QStringLiteral("2020年");
        QTest::newRow("playerYear ko")
            << "ko"
            << "playerYear" << QStringList{QStringLiteral("2020")} << QStringLiteral("2020년");
        QTest::newRow("playerYear zh")
            << "zh"
            << "playerYear" << QStringList{QStringLiteral("2020")} << QStringLiteral("2020年");
        QTest::newRow("playerYear zh_TW")
            << "zh_TW"
            << "playerYear" << QStringList{QStringLiteral("2020")} << QStringLiteral("2020年");
        QTest::newRow("subtitleDownloadCount en")
            << "en"
            << "subtitleDownloadCount" << QStringList{QStringLiteral("3")}
            << QStringLiteral("3 downloads");
        QTest::newRow("subtitleDownloadCount ja")
            << "ja"
            << "subtitleDownloadCount" << QStringList{QStringLiteral("3")}
            << QStringLiteral("3 件のダウンロード");
        QTest::newRow("subtitleDownloadCount ko")
            << "ko"
            << "subtitleDownloadCount" << QStringList{QStringLiteral("3")}
            << QStringLiteral("다운로드 3회");
        QTest::newRow("subtitleDownloadCount zh")
            << "zh"
            << "subtitleDownloadCount" << QStringList{QStringLiteral("3")}
            << QStringLiteral("3 次下载");
        QTest::newRow("subtitleDownloadCount zh_TW")
            << "zh_TW"
            << "subtitleDownloadCount" << QStringList{QStringLiteral("3")}
            << QStringLiteral("3 次下載");
        // zh and zh_TW expect the same sentence here. The key is on the list of texts that
        // Traditional Chinese takes from the Simplified one.
        QTest::newRow("danmakuRefreshIntervalHint en")
            << "en"
            << "danmakuRefreshIntervalHint" << QStringList{QStringLiteral("30")}
            << QStringLiteral("Refresh every 30 seconds");
        QTest::newRow("danmakuRefreshIntervalHint ja")
            << "ja"
            << "danmakuRefreshIntervalHint" << QStringList{QStringLiteral("30")}
            << QStringLiteral("30秒ごとに更新");
        QTest::newRow("danmakuRefreshIntervalHint ko")
            << "ko"
            << "danmakuRefreshIntervalHint" << QStringList{QStringLiteral("30")}
            << QStringLiteral("30초마다 새로고침");
        QTest::newRow("danmakuRefreshIntervalHint zh")
            << "zh"
            << "danmakuRefreshIntervalHint" << QStringList{QStringLiteral("30")}
            << QStringLiteral("每 30 秒刷新一次");
        QTest::newRow("danmakuRefreshIntervalHint zh_TW")
            << "zh_TW"
            << "danmakuRefreshIntervalHint" << QStringList{QStringLiteral("30")}
            << QStringLiteral("每 30 秒刷新一次");
        // Close to the refresh hint above, but here zh_TW has a text of its own, because several
        // of the characters differ between the scripts.
        QTest::newRow("danmakuTimeGranularityHint en")
            << "en"
            << "danmakuTimeGranularityHint" << QStringList{QStringLiteral("30")}
            << QStringLiteral("Count danmaku density every 30 seconds");
        QTest::newRow("danmakuTimeGranularityHint ja")
            << "ja"
            << "danmakuTimeGranularityHint" << QStringList{QStringLiteral("30")}
            << QStringLiteral("30秒ごとに弾幕密度を集計");
        QTest::newRow("danmakuTimeGranularityHint ko")
            << "ko"
            << "danmakuTimeGranularityHint" << QStringList{QStringLiteral("30")}
            << QStringLiteral("30초마다 탄막 밀도 집계");
        QTest::newRow("danmakuTimeGranularityHint zh")
            << "zh"
            << "danmakuTimeGranularityHint" << QStringList{QStringLiteral("30")}
            << QStringLiteral("每 30 秒统计一次弹幕密度");
        QTest::newRow("danmakuTimeGranularityHint zh_TW")
            << "zh_TW"
            << "danmakuTimeGranularityHint" << QStringList{QStringLiteral("30")}
            << QStringLiteral("每 30 秒統計一次彈幕密度");
    }
    void reorderedMessages() {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        // Keeps the bytes of the key alive while the string view in the next statement points at
        // them. The keys are plain ASCII, so Latin-1 loses nothing.
        const QByteArray id = key.toLatin1();
        // Goes through the lookup by key with a list of arguments, the generic way in, so one test
        // body can serve messages with one and with two arguments.
        QCOMPARE(AppLocalizations(locale).text(std::string_view(id.constData(), id.size()), args),
                 expected);
    }

    // The same messages as in the table above and some more, this time through their typed
    // accessors with numbers. An accessor that used the wrong key or swapped its arguments would
    // pass the lookup by key and be noticed here.
    void typedAccessorsPutTheirArgumentsInPlace() {
        QCOMPARE(AppLocalizations(QStringLiteral("zh")).detailRemainingHoursMinutes(2, 5),
                 QStringLiteral("剩余 2 小时 5 分钟"));
        QCOMPARE(AppLocalizations(QStringLiteral("ja")).homeSeasonEpisode(1, 3),
                 QStringLiteral("第1期 第3話"));
        // A year is written as 2020, without a separator between the thousands. English shows the
        // bare number, Korean adds its word for year.
        QCOMPARE(AppLocalizations(QStringLiteral("ko")).playerYear(2020), QStringLiteral("2020년"));
        QCOMPARE(AppLocalizations(QStringLiteral("zh_TW")).danmakuRefreshIntervalHint(30),
                 QStringLiteral("每 30 秒刷新一次"));
        QCOMPARE(AppLocalizations::english().playerYear(2020), QStringLiteral("2020"));
        // The sign belongs to the message and not to the number: both accessors get a positive 10
        // and differ in the sign that their texts put in front.
        QCOMPARE(AppLocalizations::english().playerSeekForward(10), QStringLiteral("+10s"));
        QCOMPARE(AppLocalizations::english().playerSeekBack(10), QStringLiteral("-10s"));
        QCOMPARE(AppLocalizations(QStringLiteral("ja")).playerSeekForward(10),
                 QStringLiteral("+10秒"));
        QCOMPARE(AppLocalizations(QStringLiteral("zh")).playerSeekForward(10),
                 QStringLiteral("+10秒"));
        // Keywords come first and sources second. The values 4 and 2 differ, so swapped arguments
        // would be visible.
        QCOMPARE(AppLocalizations::english().danmakuBlockCount(4, 2),
                 QStringLiteral("4 keywords, 2 sources"));
        QCOMPARE(AppLocalizations(QStringLiteral("ja")).danmakuBlockCount(4, 2),
                 QStringLiteral("4件のキーワード, 2件のソース"));
        QCOMPARE(AppLocalizations::english().homescreenModule(2),
                 QStringLiteral("Home Screen Module 2"));
        // English and Traditional Chinese are expected to show the same text for this label, so
        // the row's English text is a Chinese one as well.
        QCOMPARE(AppLocalizations::english().metadataVotesLabel(12), QStringLiteral("共12票"));
        QCOMPARE(AppLocalizations(QStringLiteral("zh_TW")).metadataVotesLabel(12),
                 QStringLiteral("共12票"));
    }

    // The messages of two arguments, in every language: both land in their
    // place, and what the first holds is never read as a place.
    void twoArgumentsFillInOnePass_data() {
        QTest::addColumn<QString>("locale");
        for (const QString& locale : kLocales)
            QTest::newRow(qPrintable(locale)) << locale;
    }
    void twoArgumentsFillInOnePass() {
        QFETCH(QString, locale);
        const AppLocalizations l10n(locale);
        int twoArgumentMessages = 0;
        // Adds up a truth value per row, which counts the rows that declare exactly two arguments.
        for (const l10n::MessageInfo& m : l10n::kMessages)
            twoArgumentMessages += m.argumentCount == 2;
        // The seven messages are the ones called below: the image search title, the failed device
        // command and the five in the list. A new message with two arguments makes this fail, as a
        // reminder to add a call for it here before raising the number.
        QCOMPARE(twoArgumentMessages, 7);
        // The title is the same in each language, so it can be compared exactly. Its first
        // argument ends in "%1", which has to come through as typed.
        QCOMPARE(l10n.metadataImageRemoteSearchTitle(QStringLiteral("100%1"), QStringLiteral("x")),
                 QStringLiteral("100%1 - x"));
        const QString failed =
            l10n.playOnDeviceCommandFailed(QStringLiteral("TV %1"), QStringLiteral("timeout"));
        // The wording around the two pieces differs by language, so only their presence and order
        // are checked. indexOf gives -1 for a missing piece, which the first condition rules out
        // before the positions are compared.
        QVERIFY2(
            failed.indexOf(QStringLiteral("TV %1")) >= 0 &&
                failed.indexOf(QStringLiteral("timeout")) > failed.indexOf(QStringLiteral("TV %1")),
            qPrintable(failed));
        // The five messages that take two numbers. 7 and 8 are single, distinct digits, so each
        // can be found again by one character, as in "S7:E8".
        const QStringList filled = {l10n.detailRemainingHoursMinutes(7, 8),
                                    l10n.durationHoursMinutes(7, 8), l10n.episodeSxEy(7, 8),
                                    l10n.homeSeasonEpisode(7, 8), l10n.danmakuBlockCount(7, 8)};
        for (const QString& text : filled) {
            // Both digits must be there, and the 7 before the 8. A translation that swaps its
            // places fails here, so in these messages the larger unit or the season must come
            // first in each language.
            QVERIFY2(text.indexOf(QLatin1Char('7')) >= 0 &&
                         text.indexOf(QLatin1Char('8')) > text.indexOf(QLatin1Char('7')),
                     qPrintable(text));
            // A percent sign left over would be a place that was not filled, as none of these five
            // texts has one of its own.
            QVERIFY2(!text.contains(QLatin1Char('%')), qPrintable(text));
        }
        QCOMPARE(l10n.episodeSxEy(1, 3), QStringLiteral("S1:E3"));
    }

    // The entries whose English text is put together by hand, and the texts
    // that keep their punctuation as written.
    void handAssembledTextsInEnglish() {
        const AppLocalizations& en = AppLocalizations::english();
        QCOMPARE(en.danmakuSearchSelectAll(), QStringLiteral("Select All"));
        QCOMPARE(en.aboutLogShare(), QStringLiteral("Share"));
        // The hint is checked by its shape, a host followed by a fixed path, so the example host
        // can change without touching the test. The anchors make the pattern cover the entire
        // text.
        QVERIFY2(QRegularExpression(QStringLiteral("^https://[a-z0-9.-]+/dav$"))
                     .match(en.syncWebdavUrlHint())
                     .hasMatch(),
                 qPrintable(en.syncWebdavUrlHint()));
        // The sentence is fixed and only the example address in the parentheses is left open. Full
        // stops and parentheses of the text are escaped, since they would have a meaning of their
        // own in the pattern.
        QVERIFY2(
            QRegularExpression(
                QStringLiteral("^Leave blank to use official API\\. For custom API, enter full "
                               "URL \\(e\\.g\\., https://[a-z0-9./-]+\\)$"))
                .match(en.danmakuCustomApiHint())
                .hasMatch(),
            qPrintable(en.danmakuCustomApiHint()));
        // The two newlines in a row leave an empty line between the question and the warning.
        QCOMPARE(en.syncBackupExportConfirm(),
                 QStringLiteral("Export your settings and server credentials?\n\n"
                                "The backup file contains access tokens. Keep it safe."));
        QCOMPARE(
            en.syncBackupImportConfirm(),
            QStringLiteral("Import backup?\nThis will overwrite current settings and servers."));
        QCOMPARE(en.searchNoResults(QStringLiteral("Dune")),
                 QStringLiteral("No results found for \"Dune\""));
        // The caller passes the name of the placeholder in, and the message puts quotation marks
        // round it. Braces mean nothing to the filling, which looks for percent signs, so "{url}"
        // arrives unchanged.
        QCOMPARE(en.externalPlayerArgumentTemplateHint(QStringLiteral("{url}")),
                 QStringLiteral("e.g. \"{url}\""));
        QCOMPARE(en.externalPlayerArgumentTemplateHelper(QStringLiteral("{url}")),
                 QStringLiteral("Use {url} as the video stream URL"));
        // The percent sign here is text. A full stop follows it, so it is not read as the start of
        // a place.
        QCOMPARE(en.playbackNextEpisodePromptDesc(),
                 QStringLiteral("Show confirmation prompt when playback reaches 90%."));
        // The text ends in the single ellipsis character, not in three full stops.
        QCOMPARE(en.updateInstalling(), QStringLiteral("Installing…"));
        // The backslashes are doubled for the C++ literal. The text shown has one at each point.
        QCOMPARE(en.externalPlayerExecutablePathHint(),
                 QStringLiteral("e.g. C:\\Program Files\\VLC\\vlc.exe"));
        QCOMPARE(en.playbackStillWatchingPromptDesc(),
                 QStringLiteral("Pauses and asks if you're still watching after 3 hours of "
                                "playback without interaction, saving bandwidth when no one is "
                                "watching."));
        // The two blank lines and the line break survive every language.
        for (const QString& locale : kLocales) {
            const AppLocalizations l10n(locale);
            // Looks for the breaks alone and not the words, so it holds for translations of any
            // wording. A translation that lost its empty line would run the question and the
            // warning together.
            QVERIFY2(l10n.syncBackupExportConfirm().contains(QStringLiteral("\n\n")),
                     qPrintable(locale));
            // Exactly one break, unlike the export question above: a second one would open an
            // empty line in the dialog's text.
            QVERIFY2(l10n.syncBackupImportConfirm().count(QLatin1Char('\n')) == 1,
                     qPrintable(locale));
            // The path is an example to copy and must not be translated or lose its backslashes,
            // while the words around it may differ.
            QVERIFY2(l10n.externalPlayerExecutablePathHint().contains(
                         QStringLiteral("C:\\Program Files\\VLC\\vlc.exe")),
                     qPrintable(locale));
            // The figure must keep its percent sign directly behind it. In a translation, a digit
            // or an n right after that sign would turn it into a place.
            QVERIFY2(l10n.playbackNextEpisodePromptDesc().contains(QStringLiteral("90%")),
                     qPrintable(locale));
            // The straight quotation marks are required in each language. Replacing them with the
            // typographic ones of a language would fail here.
            QVERIFY2(l10n.externalPlayerArgumentTemplateHint(QStringLiteral("{url}"))
                         .contains(QStringLiteral("\"{url}\"")),
                     qPrintable(locale));
        }
    }

    void sameInAllFiveLanguages_data() {
        QTest::addColumn<QString>("locale");
        for (const QString& locale : kLocales)
            QTest::newRow(qPrintable(locale)) << locale;
    }
    // Names, labels and bare formats that read the same everywhere. They still have their rows in
    // the table, and a translation of one of them would be noticed here.
    void sameInAllFiveLanguages() {
        QFETCH(QString, locale);
        const AppLocalizations l10n(locale);
        QCOMPARE(l10n.appName(), QStringLiteral("Zirv"));
        QCOMPARE(l10n.accentEmby(), QStringLiteral("Emby"));
        QCOMPARE(l10n.libraryImageTypeLogo(), QStringLiteral("Logo"));
        // Numbers are written without padding: season 2 is "S2" and not "S02", and episode 10
        // keeps both digits.
        QCOMPARE(l10n.episodeSxEy(2, 10), QStringLiteral("S2:E10"));
        QCOMPARE(l10n.metadataImageBackdropCount(4), QStringLiteral("(4)"));
        // The separator between the two arguments is part of the message and the same in each
        // language.
        QCOMPARE(
            l10n.metadataImageRemoteSearchTitle(QStringLiteral("Dune"), QStringLiteral("Logo")),
            QStringLiteral("Dune - Logo"));
    }

    // Every text follows the glossary, or the glossary says why it does not.
    void theCatalogueFollowsItsGlossary() {
        const QString glossary = readSource(QStringLiteral("src/core/utils/l10n/glossary.tsv"));
        // Without this the test could pass without checking anything: an empty glossary has no
        // terms and hence no faults, and that is what readSource gives when the file cannot be
        // read.
        QVERIFY(!glossary.isEmpty());
        // Built once, in the order of kTranslations, so that the index i below picks the language
        // and its catalogue together. Building them inside the loop would repeat the work for each
        // message.
        QList<AppLocalizations> catalogues;
        for (const QString& locale : kTranslations)
            catalogues.append(AppLocalizations(locale));
        QList<GlossaryText> texts;
        for (const l10n::MessageInfo& m : l10n::kMessages) {
            // A pending row shows English everywhere and is listed as such.
            if (m.pending)
                continue;
            // The English text is taken with its places in it, and so are the translations. The
            // hash starts out empty and gets one entry per translated language in the next lines.
            GlossaryText t{toQString(m.key), AppLocalizations::english().text(m.key), {}};
            for (qsizetype i = 0; i < kTranslations.size(); ++i)
                t.translations.insert(kTranslations[i], catalogues[i].text(m.key));
            texts << t;
        }
        // One run over all texts, not one per message. A settled row counts as unused when no text
        // of the run needed it, so checking the messages singly would report the exceptions of the
        // others.
        const QStringList faults = glossaryFaults(glossary, texts);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Shows on a small sample that the checker finds what it should. On the real catalogue it
    // passes with an empty result, which a checker that looked at nothing would give as well.
    void theGlossaryCheckFindsAMissingWord() {
        // Two terms and two exceptions. The dash switches the episode term off for Korean. The
        // first exception is needed by a text below, while the second names a key that does not
        // occur there.
        const QString glossary = QStringLiteral(
            "# a comment\n"
            "term\tserver\t\\bservers?\\b\tサーバー\t서버\t服务器\t伺服器\n"
            "term\tepisode\t\\bepisodes?\\b\tエピソード\t-\t集\t集\n"
            "settled\tepisodeN\tja\tepisode\tcounted\n"
            "settled\tgone\tko\tserver\tits text changed\n");
        // Keeps the sample rows short. The translations go in as ja, ko, zh and zh_TW, the order
        // of the glossary's columns.
        auto text = [](const char* key, const char* en, const char* ja, const char* ko,
                       const char* zh, const char* tw) {
            return GlossaryText{QString::fromUtf8(key),
                                QString::fromUtf8(en),
                                {{QStringLiteral("ja"), QString::fromUtf8(ja)},
                                 {QStringLiteral("ko"), QString::fromUtf8(ko)},
                                 {QStringLiteral("zh"), QString::fromUtf8(zh)},
                                 {QStringLiteral("zh_TW"), QString::fromUtf8(tw)}}};
        };
        // serverAdd lacks the glossary word in Simplified Chinese only. episodeN lacks it in
        // Japanese, where the exception covers it, and in Korean, where the dash does. played has
        // neither term in its English, so its translations are not looked at.
        const QList<GlossaryText> texts = {
            text("serverAdd", "Add Server", "サーバーを追加", "서버 추가", "添加主机",
                 "新增伺服器"),
            text("episodeN", "Episode %1", "第%1話", "%1화", "第 %1 集", "第 %1 集"),
            text("played", "Played", "視聴済み", "시청 완료", "已播放", "已播放")};
        // Two faults remain: the missing word and the exception for "gone", which no text used.
        // The report comes back sorted, so serverAdd stands before settled.
        QCOMPARE(glossaryFaults(glossary, texts),
                 (QStringList{QStringLiteral("serverAdd zh: server (服务器) in \"添加主机\""),
                              QStringLiteral("settled, but nothing to settle: gone ko server")}));
        // The faults of the glossary itself need no texts to be found. The first row has its seven
        // cells, but the pattern "(" does not compile. The second has no tab and so is a single
        // cell. The empty string after the last newline is not reported.
        QCOMPARE(
            glossaryFaults(QStringLiteral("term\tbroken\t(\ta\tb\tc\td\nsomething else\n"), {}),
            (QStringList{QStringLiteral("line 1: the pattern does not compile"),
                         QStringLiteral("line 2: neither a term row nor a settled row")}));
    }
};

// As the class is defined in this source file, its moc output has to be compiled along with it,
// which the include below takes care of.
ZIRV_TEST_MAIN(TestMessageCatalogue)
#include "tst_message_catalogue.moc"
